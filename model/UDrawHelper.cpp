/*
 * Turns points and rectangles by quarter turns within a paper. TImageRects stores a small picture
 * as coloured rectangles and draws it stretched onto a target. Assign scans the picture row by row
 * into runs of equal non-white colour, merging a row into the block above when it repeats that
 * block exactly. Draw then paints the white ground and each run with edges rounded to whole dots.
 * Draw does nothing while the picture is empty, so an Assign must come first.
 */
#include "model/UDrawHelper.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// A picture's edge at whole target dots.
int MapEdge(int start, int targetLength, int imageLength, int edge)
{
  // Edges, not widths, are scaled, so neighbouring runs share an edge with no gap or overlap:
  // start 10, target 100, image 21 and edge 7 give 10 + round(33.33) = 43.
  return start + static_cast<int>(std::nearbyint(static_cast<double>(edge) * targetLength / imageLength));
}

// ORed into each pixel so the alpha byte is always full and colours compare equal to KWhite.
constexpr QRgb KOpaque = 0xFF000000u;
constexpr QRgb KWhite = 0xFFFFFFFFu;
constexpr QRgb KBlack = 0xFF000000u;

} // namespace

int AddQuarterTurns(int a, int b)
{
  // The double modulo keeps negative sums in range: 3 + 2 gives 1, and 0 + -1 gives 3.
  return ((a + b) % 4 + 4) % 4;
}

QPoint RotatePointInPaper(QPoint point, int W, int H, int turn)
{
  switch (turn) {
  case 1:
    // With W 100, point (10, 20) turns to (20, 90) on the turned paper, which is H wide and W
    // high.
    return QPoint(point.y(), W - point.x());
  case 2:
    return QPoint(W - point.x(), H - point.y());
  case 3:
    return QPoint(H - point.y(), point.x());
  default:
    return point;
  }
}

TDotRect RotateRectInPaper(const TDotRect& r, int W, int H, int turn)
{
  switch (turn) {
  case 1:
    // Because Right and Bottom are exclusive, W - Right is the new first dot: {10, 20, 30, 25}
    // with W 100 becomes {20, 70, 25, 90}, so 20 by 5 turns to 5 by 20.
    return {r.Top, W - r.Right, r.Bottom, W - r.Left};
  case 2:
    return {W - r.Right, H - r.Bottom, W - r.Left, H - r.Top};
  case 3:
    return {H - r.Bottom, r.Left, H - r.Top, r.Right};
  default:
    return r;
  }
}

QRectF RotateRectFInPaper(const QRectF& rect, int turn, double W, double H)
{
  double left = rect.left();
  double right = rect.right();
  double top = rect.top();
  double bottom = rect.bottom();
  RotateEdgesInPaper(left, right, top, bottom, turn, W, H);
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void RotateEdgesInPaper(double& left, double& right, double& top, double& bottom, int turn, double W, double H)
{
  // The old edges are copied first because each new edge is built from old edges of the other
  // axis.
  const double l = left;
  const double r = right;
  const double t = top;
  const double b = bottom;
  switch (turn) {
  case 1:
    left = t;
    right = b;
    top = W - r;
    bottom = W - l;
    break;
  case 2:
    left = W - r;
    right = W - l;
    top = H - b;
    bottom = H - t;
    break;
  case 3:
    left = H - b;
    right = H - t;
    top = l;
    bottom = r;
    break;
  default:
    break;
  }
}

template <class TPixel> void TImageRects::Scan(int width, int height, TPixel Pixel)
{
  FRuns.clear();
  FWidth = width;
  FHeight = height;
  // Runs of the previous row that the current row repeats are grown downwards instead of added.
  size_t rowStart = 0;
  for (int y = 0; y < FHeight; ++y) {
    FRow.clear();
    for (int x = 0; x < FWidth;) {
      const QRgb color = Pixel(x, y);
      int end = x + 1;
      while (end < FWidth && Pixel(end, y) == color)
        ++end;
      if (color != KWhite)
        FRow.push_back({x, y, end, y + 1, color});
      x = end;
    }
    // A row joins the block above only when it has the same number of runs, each with the same
    // ends and colour, and that block reaches exactly down to this row; an all-white row matches
    // an all-white row above and grows nothing.
    bool same = y > 0 && FRuns.size() - rowStart == FRow.size();
    for (size_t i = 0; same && i < FRow.size(); ++i) {
      const TRun& above = FRuns[rowStart + i];
      same = above.Left == FRow[i].Left && above.Right == FRow[i].Right && above.Color == FRow[i].Color &&
             above.Bottom == y;
    }
    if (same) {
      for (size_t i = rowStart; i < FRuns.size(); ++i)
        FRuns[i].Bottom = y + 1;
    } else {
      // A new block starts here, so the next row is compared with this one.
      rowStart = FRuns.size();
      FRuns.insert(FRuns.end(), FRow.begin(), FRow.end());
    }
  }
}

void TImageRects::Assign(const QImage& image)
{
  // Format_RGB32 lets the scan read each row as QRgb words.
  const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  Scan(rgb.width(), rgb.height(), [&rgb](int x, int y) {
    return reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x] | KOpaque;
  });
}

void TImageRects::Assign(QSize size, const std::vector<QRect>& black)
{
  const QRect all(QPoint(0, 0), size);
  // One byte per pixel, set to 1 where any black rectangle covers it; rectangles are clipped to
  // the picture first.
  FMask.assign(static_cast<size_t>(all.width()) * all.height(), 0);
  for (const QRect& r : black) {
    const QRect in = r.intersected(all);
    for (int y = in.top(); y <= in.bottom(); ++y)
      std::fill_n(FMask.begin() + static_cast<ptrdiff_t>(y) * all.width() + in.left(), in.width(), 1);
  }
  Scan(all.width(), all.height(), [this, w = all.width()](int x, int y) {
    return FMask[static_cast<size_t>(y) * w + x] ? KBlack : KWhite;
  });
}

void TImageRects::Draw(QPainter* canvas, const QRect& target) const
{
  if (IsEmpty())
    return;
  canvas->save();
  canvas->setPen(Qt::NoPen);
  // White runs are never stored, so the ground is filled once beneath all runs.
  canvas->fillRect(target, Qt::white);
  // Runs of one colour go to the canvas together: a printer gets one fill of many rectangles.
  FBatch.clear();
  QRgb color = 0;
  for (const TRun& run : FRuns) {
    // Runs are batched in their stored order, so a batch is drawn and a new one started whenever
    // the colour changes.
    if (!FBatch.empty() && run.Color != color) {
      canvas->setBrush(QColor::fromRgb(color));
      canvas->drawRects(FBatch.data(), static_cast<int>(FBatch.size()));
      FBatch.clear();
    }
    color = run.Color;
    const int left = MapEdge(target.left(), target.width(), FWidth, run.Left);
    const int top = MapEdge(target.top(), target.height(), FHeight, run.Top);
    const int right = MapEdge(target.left(), target.width(), FWidth, run.Right);
    const int bottom = MapEdge(target.top(), target.height(), FHeight, run.Bottom);
    FBatch.emplace_back(left, top, right - left, bottom - top);
  }
  if (!FBatch.empty()) {
    canvas->setBrush(QColor::fromRgb(color));
    canvas->drawRects(FBatch.data(), static_cast<int>(FBatch.size()));
  }
  canvas->restore();
}
