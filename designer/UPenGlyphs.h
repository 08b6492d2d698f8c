#pragma once

#include <QIcon>

// The pictures of the line and shape panels' lists, drawn with the elements' own pen so that a list
// shows what the label will print: the five dash styles and the three shapes.
QIcon PenStyleGlyph(int style);
QIcon ShapeGlyph(int shape);
