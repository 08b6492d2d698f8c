#pragma once

#include <QIcon>
#include <QString>

// The glyphs of the panels' buttons, drawn here by their icon names ("左对齐", "粗体", "字体90", ...);
// an unknown name gives an empty icon.
QIcon PanelGlyph(const QString& name);
