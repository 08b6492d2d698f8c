#include "barcode/ULinearBarcodeDraw.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "barcode/ULinearBarcode.h"

namespace {

// A bitmap edge at whole target dots, so that a raster canvas and a printer's page get the same bars.
int MapEdge(int start, int targetLength, int bitmapLength, int edge)
{
  return start + static_cast<int>(std::nearbyint(static_cast<double>(edge) * targetLength / bitmapLength));
}

bool IsQuarterTurn(double angle)
{
  return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

// A bar's pixels in the bitmap (its corners are pixel centres, edges included) onto the target.
QRect BarRect(const TBarPolygon& polygon, QSize bitmap, const QRect& target)
{
  int x0 = bitmap.width();
  int y0 = bitmap.height();
  int x1 = -1;
  int y1 = -1;
  for (const QPoint& p : polygon.Corners) {
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, bitmap.width() - 1);
  y1 = std::min(y1, bitmap.height() - 1);
  if (x1 < x0 || y1 < y0)
    return {};
  const int left = MapEdge(target.left(), target.width(), bitmap.width(), x0);
  const int right = MapEdge(target.left(), target.width(), bitmap.width(), x1 + 1);
  const int top = MapEdge(target.top(), target.height(), bitmap.height(), y0);
  const int bottom = MapEdge(target.top(), target.height(), bitmap.height(), y1 + 1);
  return QRect(left, top, right - left, bottom - top);
}

} // namespace

void TLinearBarcodeDraw::DrawBarcode(TfrxBarcode& barcode, QPainter& Canvas, const QRect& ARect, bool ShowText)
{
  const TBarcodeBitmap bitmap = barcode.PrepareBitmap(ARect.size(), ShowText);
  if (bitmap.Size.isEmpty())
    return;
  const QColor space = QColor::fromRgb(barcode.Color());
  const QColor bar = QColor::fromRgb(barcode.ColorBar());
  // Pixels that no bar covers (above short bars, in a text band) take the space colour.
  Canvas.fillRect(ARect, space);
  const std::vector<TBarPolygon> polygons = barcode.DoLines(bitmap.Data);
  Canvas.save();
  Canvas.setPen(Qt::NoPen);
  Canvas.setBrush(bar);
  if (IsQuarterTurn(barcode.Angle())) {
    // All bars in one fill: a printer page gets a rectangle per bar and nothing more.
    std::vector<QRect> bars;
    bars.reserve(polygons.size());
    for (const TBarPolygon& polygon : polygons)
      if (polygon.LineType != TfrxBarLineType::white)
        bars.push_back(BarRect(polygon, bitmap.Size, ARect));
    Canvas.drawRects(bars.data(), static_cast<int>(bars.size()));
    Canvas.restore();
    return;
  }
  Canvas.setClipRect(ARect, Qt::IntersectClip);
  Canvas.translate(ARect.topLeft());
  Canvas.scale(static_cast<double>(ARect.width()) / bitmap.Size.width(),
               static_cast<double>(ARect.height()) / bitmap.Size.height());
  for (const TBarPolygon& polygon : polygons)
    if (polygon.LineType != TfrxBarLineType::white)
      Canvas.drawPolygon(polygon.Corners.data(), static_cast<int>(polygon.Corners.size()));
  Canvas.restore();
}
