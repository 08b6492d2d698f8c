#include "model/ULabelRender.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/ULabelPrint.h"

namespace {

int RoundDots(double value)
{
  return static_cast<int>(std::nearbyint(value));
}

void PrintTurned(TLabelItem* item, QPainter* canvas, int turn, TLength x, TLength y, double dx, double dy)
{
  switch (turn) {
  case 1:
    item->PrintSelf90(canvas, x, y, dx, dy);
    break;
  case 2:
    item->PrintSelf180(canvas, x, y, dx, dy);
    break;
  case 3:
    item->PrintSelf270(canvas, x, y, dx, dy);
    break;
  default:
    item->PrintSelf(canvas, x, y, dx, dy);
    break;
  }
}

} // namespace

QImage TLabelRender::NewImage(QSize size, const QColor& fill)
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage TLabelRender::ToOneBit(const QImage& image)
{
  return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither);
}

TLength TLabelRender::CellX(int column) const
{
  return (FDoc.FColumnMargin + FDoc.FWidth) * column + FDoc.FLeft;
}

TLength TLabelRender::CellY(int row) const
{
  return (FDoc.FRowMargin + FDoc.FHeight) * row + FDoc.FTop;
}

TDotRect TLabelRender::CellRect(int row, int column, double dx, double dy) const
{
  const double x = CellX(column).ToMM();
  const double y = CellY(row).ToMM();
  const TDotRect flat{RoundDots(dx * x), RoundDots(dy * y), RoundDots(dx * (x + FDoc.FWidth.ToMM())),
                      RoundDots(dy * (y + FDoc.FHeight.ToMM()))};
  return RotateRectInPaper(flat, RoundDots(dx * FDoc.FPaperWidth.ToMM()), RoundDots(dy * FDoc.FPaperHeight.ToMM()),
                           FDoc.FRotateAngle);
}

void TLabelRender::PaintCell(QPainter* canvas, int row, int column, double dx, double dy,
                            const TCellUnderlay& underlay) const
{
  const TLength x = CellX(column);
  const TLength y = CellY(row);
  if (underlay)
    underlay(canvas, x, y, dx, dy);
  for (const auto& it : FDoc.Items()) {
    canvas->save();
    PrintTurned(it.get(), canvas, FDoc.FRotateAngle, x, y, dx, dy);
    canvas->restore();
  }
}

QImage TLabelRender::RenderCell(int row, int column, double dx, double dy, const TCellUnderlay& underlay) const
{
  const TDotRect cell = CellRect(row, column, dx, dy);
  QImage image = NewImage(QSize(cell.Width(), cell.Height()), Qt::white);
  if (image.isNull())
    return image;
  QPainter canvas(&image);
  canvas.translate(-cell.Left, -cell.Top);
  PaintCell(&canvas, row, column, dx, dy, underlay);
  return image;
}

void TLabelRender::DrawCell(QPainter* page, int row, int column, double dx, double dy,
                            const TCellUnderlay& underlay)
{
  const TDotRect cell = CellRect(row, column, dx, dy);
  const QSize size(cell.Width(), cell.Height());
  if (FCell.size() != size)
    FCell = NewImage(size, Qt::white);
  else
    FCell.fill(Qt::white);
  if (FCell.isNull())
    return;
  {
    QPainter canvas(&FCell);
    canvas.translate(-cell.Left, -cell.Top);
    PaintCell(&canvas, row, column, dx, dy, underlay);
  }
  page->save();
  page->setRenderHint(QPainter::LosslessImageRendering);
  page->drawImage(QPoint(cell.Left, cell.Top), FCell);
  page->restore();
}

void TLabelRender::PrintCell(QPainter* page, int row, int column, double dx, double dy,
                             const TCellUnderlay& underlay)
{
  if (NeedsRasterCell()) {
    DrawCell(page, row, column, dx, dy, underlay);
    return;
  }
  page->save();
  page->setClipRect(CellRect(row, column, dx, dy).ToQRect());
  PaintCell(page, row, column, dx, dy, underlay);
  page->restore();
}

bool TLabelRender::NeedsRasterCell() const
{
  return std::any_of(FDoc.Items().begin(), FDoc.Items().end(), [](const auto& it) { return it->NeedsRasterCell(); });
}

QImage TLabelRender::RenderDesign(QSize size, double xOff, double yOff, const QColor& background) const
{
  QImage image = NewImage(size, background);
  if (image.isNull())
    return image;
  QPainter canvas(&image);
  FDoc.DrawSelf(&canvas, 1.0, xOff, yOff);
  return image;
}

QImage TLabelRender::RenderLabel(double zoom) const
{
  const double s = FDoc.DotsPerMM();
  QImage image =
    NewImage(QSize(RoundDots(s * FDoc.FWidth.ToMM()), RoundDots(s * FDoc.FHeight.ToMM())), Qt::white);
  if (image.isNull())
    return image;
  QPainter canvas(&image);
  FDoc.DrawSelf2Bit(&canvas, zoom);
  return image;
}
