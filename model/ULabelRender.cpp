/*
 * Draws a label document's cells into images and onto printer pages at a given number of dots per
 * millimetre. CellX and CellY give a cell's origin on the sheet, and CellRect gives its rectangle
 * in dots, turned with the sheet's quarter turn. PaintCell draws the underlay and then each
 * element through the print operation that PrintTurned picks for that turn. When any element needs
 * raster operations, PrintCell hands the cell to DrawCell, which paints it band by band into the
 * reused FBand picture; PrepareRasterCells sizes that picture before a job. Pictures too large to
 * make raise EVantrelError with the TooLarge message.
 */
#include "model/ULabelRender.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

// Turns 1, 2 and 3 pick the 90, 180 and 270 degree operations; any other value, 0 included, prints
// unturned.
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
  // Cells step by their width plus the column margin from the sheet's left edge: left 5 mm, width
  // 40 mm and margin 2 mm put column 2 at 5 + 42 × 2 = 89 mm.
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
  // Each edge is rounded on its own from its scaled position, so one cell's width in dots can
  // differ by one from another's.
  const TDotRect flat{RoundDots(dx * x), RoundDots(dy * y), RoundDots(dx * (x + FDoc.FWidth.ToMM())),
                      RoundDots(dy * (y + FDoc.FHeight.ToMM()))};
  // The rectangle is turned within the paper's size in dots, by the same angle that selects the
  // elements' print operations.
  return RotateRectInPaper(flat, RoundDots(dx * FDoc.FPaperWidth.ToMM()), RoundDots(dy * FDoc.FPaperHeight.ToMM()),
                           FDoc.FRotateAngle);
}

void TLabelRender::PaintCell(QPainter* canvas, int row, int column, double dx, double dy,
                            const TCellUnderlay& underlay) const
{
  const TLength x = CellX(column);
  const TLength y = CellY(row);
  // An empty std::function draws nothing.
  if (underlay)
    underlay(canvas, x, y, dx, dy);
  for (const auto& it : FDoc.Items()) {
    // Saving and restoring around each element keeps the pen, brush, transform or clip that one
    // element sets from reaching the next.
    canvas->save();
    PrintTurned(it.get(), canvas, FDoc.FRotateAngle, x, y, dx, dy);
    canvas->restore();
  }
}

QImage TLabelRender::RenderCell(int row, int column, double dx, double dy, const TCellUnderlay& underlay) const
{
  const TDotRect cell = CellRect(row, column, dx, dy);
  QImage image = NewImage(QSize(cell.Width(), cell.Height()), Qt::white);
  // A null image, from a cell too large or empty, is returned without drawing; callers check
  // isNull.
  if (image.isNull())
    return image;
  QPainter canvas(&image);
  canvas.translate(-cell.Left, -cell.Top);
  PaintCell(&canvas, row, column, dx, dy, underlay);
  return image;
}

// Every band gets the whole drawing, clipped to it: inverted blocks invert what lies below them within
// the band as they would within the whole cell. One band picture serves every band and cell.
void TLabelRender::DrawCell(QPainter* page, int row, int column, double dx, double dy,
                            const TCellUnderlay& underlay)
{
  const TDotRect cell = CellRect(row, column, dx, dy);
  const int width = cell.Width();
  const int height = cell.Height();
  // A cell with no area, or with its edges crossed, draws nothing.
  if (width <= 0 || height <= 0)
    return;
  const int bandRows = BandRows(width, height);
  // The band picture is only remade when it is too narrow or too short for this cell, so the cells
  // of a sheet reuse it.
  if (FBand.width() < width || FBand.height() < bandRows) {
    FBand = NewImage(QSize(width, bandRows), Qt::white);
    if (FBand.isNull())
      throw EVantrelError(TooLarge(QSize(width, bandRows)));
  }
  page->save();
  page->setRenderHint(QPainter::LosslessImageRendering);
  for (int top = 0; top < height; top += bandRows) {
    FBand.fill(Qt::white);
    {
      QPainter canvas(&FBand);
      // The whole cell is painted each time, shifted so that cell row top lands on the band's
      // first row; whatever lies outside the band falls off the image.
      canvas.translate(-cell.Left, -(cell.Top + top));
      PaintCell(&canvas, row, column, dx, dy, underlay);
    }
    // The last band may be shorter: height 1000 with 300 band rows gives bands at 0, 300, 600 and
    // 900, the last copying 100 rows.
    page->drawImage(QPoint(cell.Left, cell.Top + top), FBand, QRect(0, 0, width, std::min(bandRows, height - top)));
  }
  page->restore();
}

void TLabelRender::PrepareRasterCells(double dx, double dy)
{
  if (!NeedsRasterCell())
    return;
  const TDotRect cell = CellRect(0, 0, dx, dy);
  // Cells of a sheet differ by a dot at most, as their edges round.
  const QSize size(cell.Width() + 1, cell.Height() + 1);
  // The product is taken in 64 bits so that width times height cannot overflow int.
  if (qint64(size.width()) * size.height() > KMaxRasterCellPixels)
    throw EVantrelError(TooLarge(size));
  const QSize band(size.width(), BandRows(size.width(), size.height()));
  FBand = NewImage(band, Qt::white);
  if (FBand.isNull())
    throw EVantrelError(TooLarge(band));
}

int TLabelRender::BandRows(int width, int height)
{
  // A width below 1 counts as 1. Width 4096 gives 16 Mi / 4096 = 4096 rows, clamped to 1000 for a
  // cell 1000 dots high.
  return static_cast<int>(std::clamp<qint64>(KMaxBandPixels / std::max(width, 1), 1, std::max(height, 1)));
}

void TLabelRender::PrintCell(QPainter* page, int row, int column, double dx, double dy,
                             const TCellUnderlay& underlay)
{
  if (NeedsRasterCell()) {
    DrawCell(page, row, column, dx, dy, underlay);
    return;
  }
  page->save();
  // Elements that reach past the cell's edge are cut off there, instead of drawing onto
  // neighbouring cells.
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
  const QSize size(RoundDots(s * FDoc.FWidth.ToMM()), RoundDots(s * FDoc.FHeight.ToMM()));
  // The size is checked before the image is made; a null image from a failed allocation raises the
  // same message.
  CheckRasterSize(size);
  QImage image = NewImage(size, Qt::white);
  if (image.isNull())
    throw EVantrelError(TooLarge(size));
  QPainter canvas(&image);
  FDoc.DrawSelf2Bit(&canvas, zoom);
  return image;
}

void TLabelRender::CheckRasterSize(QSize size)
{
  if (qint64(size.width()) * size.height() > KMaxRasterPixels)
    throw EVantrelError(TooLarge(size));
}

QString TLabelRender::TooLarge(QSize size)
{
  return LangMsg(&TGLang::sMsgImageTooLarge).arg(size.width()).arg(size.height());
}
