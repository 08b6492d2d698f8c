#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>

// Quarter turns 0..3 stand for 0, 90, 180 and 270 degrees; an element's turn and the page's add up.
int AddQuarterTurns(int a, int b);

// A rectangle of device dots given by its four edges, right and bottom exclusive as the printer's
// rectangles are, so that turning it in a paper keeps its size exactly.
struct TDotRect {
  int Left{0};
  int Top{0};
  int Right{0};
  int Bottom{0};

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  bool operator==(const TDotRect&) const = default;
};

// Turning within a paper of width W and height H: the turned paper is H wide and W high for the odd
// turns, and a point keeps its place on the paper.
QPoint RotatePointInPaper(QPoint point, int W, int H, int turn);
TDotRect RotateRectInPaper(const TDotRect& rect, int W, int H, int turn);
QRectF RotateRectFInPaper(const QRectF& rect, int turn, double W, double H);
void RotateEdgesInPaper(double& left, double& right, double& top, double& bottom, int turn, double W, double H);
