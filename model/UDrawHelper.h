#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <vector>

class QImage;
class QPainter;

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

// A small picture (a symbol at one pixel per module) as filled rectangles: its white ground and runs of
// equal colour, the runs of equal rows joined. Drawn stretched onto whole dots of the target, a raster
// canvas and a printer's vector page get exactly the same dots, and nothing the target's size is
// allocated.
class TImageRects {
public:
  void Assign(const QImage& image);
  // A picture of the given size, black where the rectangles lie and white elsewhere.
  void Assign(QSize size, const std::vector<QRect>& black);
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  void Draw(QPainter* canvas, const QRect& target) const;

private:
  // Runs of equal colour row by row; Pixel(x, y) gives a pixel's colour.
  template <class TPixel> void Scan(int width, int height, TPixel Pixel);

  struct TRun {
    int Left;
    int Top;
    int Right;
    int Bottom;
    QRgb Color;
  };

  std::vector<TRun> FRuns;
  mutable std::vector<QRect> FBatch;
  std::vector<TRun> FRow;
  std::vector<uint8_t> FMask;
  int FWidth{0};
  int FHeight{0};
};
