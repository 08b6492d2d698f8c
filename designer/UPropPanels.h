#pragma once

class QStackedWidget;
class TLabelDesign;

// Makes the property panel of every element class, one of each, into the dock's stack, and registers
// each with the design surface under its element's class name; the page under "" shows while nothing
// is selected. A new panel registers with one line in the table of UPropPanels.cpp.
void CreatePropPanels(TLabelDesign* designer, QStackedWidget* holder);
