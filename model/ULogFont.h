#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// A font described the way label texts ask for it: height and average width in device dots, an
// escapement in tenths of a degree counter-clockwise, weight 400 or 800. Qt has no such description,
// so it becomes a QFont (pixel size and stretch) plus a rotation of the painter.
struct TLogFont {
  static constexpr int KFaceNameMax = 31;
  static constexpr int KDefaultCharSet = 1;

  int lfHeight{0};     // > 0 cell height (ascent + descent), < 0 character height, 0 the device's choice
  int lfWidth{0};      // average character width; 0 keeps the font's own proportions
  int lfEscapement{0};
  int lfOrientation{0};
  int lfWeight{400};
  bool lfItalic{false};
  bool lfUnderline{false};
  bool lfStrikeOut{false};
  int lfCharSet{KDefaultCharSet};
  QString lfFaceName;
};

TLogFont MakeRotatedLogFont(const QString& faceName, int height, int width, bool italic, bool underline,
                            bool strikeOut, int turn, int weight);

// The QFont whose metrics in pixels match the description (heights and widths are device dots).
QFont LogFontToQFont(const TLogFont& logFont);

// Turns the painter about the text origin so that text drawn at (0, 0) runs along the escapement.
void ApplyEscapement(QPainter& painter, QPointF origin, int escapement);
