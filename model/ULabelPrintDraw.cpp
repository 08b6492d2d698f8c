/*
 * Paints the label for the designer, into a plain bitmap or into an SVG file, and keeps the
 * automatic label size in step with the elements. DrawSelf fills the label's white rounded
 * background at the given millimetre offset and has each element draw itself under its own saved
 * painter state. It then resizes the label when automatic width or height is on and sets
 * IsNeedRedraw if a size changed. DrawSelectRect lays handles and a dotted frame over the selected
 * elements. The remaining methods regenerate the element bitmaps for the design or print
 * resolution, or hand a 2D barcode element its metafile.
 */
#include "model/ULabelPrint.h"

#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace {

const QColor KSelectColor(0, 51, 204);
// The background's corner size in millimetres; FillWhite takes half of it in dots as the rounding
// radius.
constexpr double KCornerMM = 3.0;
// The automatic label size leaves this margin after the elements and ignores smaller changes.
constexpr double KAutoMarginMM = 5.0;
// A gap this small between the current size and the wanted one is left alone, so the label does
// not change by rounding alone on every paint.
constexpr double KAutoToleranceMM = 0.2;

// Saves the painter's state and gives it back however the drawing ends.
class TPainterState {
public:
  explicit TPainterState(QPainter* painter) : FPainter(painter) { FPainter->save(); }
  ~TPainterState() { FPainter->restore(); }
  TPainterState(const TPainterState&) = delete;
  TPainterState& operator=(const TPainterState&) = delete;

private:
  QPainter* FPainter;
};

// A corner of zero or less gives a plain rectangle.
void FillWhite(QPainter* canvas, const QRect& rect, int corner)
{
  canvas->setPen(Qt::NoPen);
  canvas->setBrush(Qt::white);
  if (corner > 0)
    canvas->drawRoundedRect(rect, corner / 2.0, corner / 2.0);
  else
    canvas->drawRect(rect);
}

void DrawSelectFrame(QPainter* canvas, int l, int t, int r, int b, int handle)
{
  canvas->setPen(QPen(KSelectColor, 1, Qt::SolidLine));
  canvas->setBrush(KSelectColor);
  // Each handle is a filled circle of radius handle centred on one corner, so a handle of 3 fills
  // a 6 × 6 box.
  for (const QPoint& corner : {QPoint(l, t), QPoint(r, b), QPoint(l, b), QPoint(r, t)})
    canvas->drawEllipse(QRect(corner.x() - handle, corner.y() - handle, 2 * handle, 2 * handle));
  canvas->setPen(QPen(KSelectColor, 1, Qt::DotLine));
  canvas->setBrush(Qt::NoBrush);
  // A line may run leftwards or upwards; its frame is the normalised rectangle. A stroked QRect
  // covers one pixel more than its size, so the frame keeps to the columns left .. right - 1.
  const QRect frame = QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r), std::max(t, b)));
  canvas->drawRect(frame.adjusted(0, 0, -2, -2));
}

} // namespace

void TLabelPrint::DrawSelf(QPainter* Canvas, double zoom, double xOff, double yOff)
{
  // Cleared first, so that after this call the flag is true only when ApplyAutoSize changed a size
  // during this paint.
  IsNeedRedraw = false;
  {
    // The inner block restores the painter before ApplyAutoSize runs, so the resize works on a
    // painter in its caller's state.
    TPainterState state(Canvas);
    const double s = DotsPerMM();
    const int l = RoundDots(xOff * s);
    const int t = RoundDots(yOff * s);
    const int r = RoundDots((xOff + FWidth.ToMM()) * s);
    const int b = RoundDots((yOff + FHeight.ToMM()) * s);
    // The background is scaled by DotsPerMM alone, without zoom, while the elements receive zoom
    // themselves.
    FillWhite(Canvas, QRect(l, t, r - l, b - t), RoundDots(KCornerMM * s));
    const TLength x = TLength::FromMM(xOff);
    const TLength y = TLength::FromMM(yOff);
    for (const auto& it : FItems) {
      // Each element gets a fresh saved state, so pens, brushes or transforms one element sets
      // never reach the next.
      TPainterState itemState(Canvas);
      it->DrawSelf(Canvas, x, y, zoom, true);
    }
  }
  // The new size shows only on the next paint; IsNeedRedraw tells the caller one is due.
  ApplyAutoSize();
}

void TLabelPrint::ApplyAutoSize()
{
  if (!FAutoWidth && !FAutoHeight)
    return;
  const QRectF box = MaxItemRect();
  if (FAutoWidth && std::fabs(FWidth.ToMM() - (box.right() + KAutoMarginMM)) > KAutoToleranceMM) {
    FWidth = TLength::FromMM(box.right() + KAutoMarginMM);
    FPaperWidth = FWidth * FColumnCount + FColumnMargin * (FColumnCount - 1);
    IsNeedRedraw = true;
  }
  if (FAutoHeight && std::fabs(FHeight.ToMM() - (box.bottom() + KAutoMarginMM)) > KAutoToleranceMM) {
    FHeight = TLength::FromMM(box.bottom() + KAutoMarginMM);
    FPaperHeight = FHeight * FRowCount + FRowMargin * (FRowCount - 1);
    IsNeedRedraw = true;
  }
}

void TLabelPrint::DrawSelectRect(QPainter* Canvas, double zoom, double xOff, double yOff) const
{
  TPainterState state(Canvas);
  // Unlike the background in DrawSelf, the frames include zoom, so they follow elements drawn at
  // that zoom.
  const double scale = zoom * DotsPerMM();
  for (const auto& it : FItems) {
    if (!it->Selected())
      continue;
    const QRectF mm = it->ItemRect();
    DrawSelectFrame(Canvas, RoundDots((mm.left() + xOff) * scale), RoundDots((mm.top() + yOff) * scale),
                    RoundDots((mm.right() + xOff) * scale), RoundDots((mm.bottom() + yOff) * scale),
                    KSelectHandleSize);
  }
}

// The white fill follows the scale the elements draw at, so the picture is the whole label on white.
void TLabelPrint::DrawSelf2Bit(QPainter* Canvas, double zoom)
{
  TPainterState state(Canvas);
  const double s = DotsPerMM();
  FillWhite(Canvas, QRect(0, 0, RoundDots(s * FWidth.ToMM()), RoundDots(s * FHeight.ToMM())), 0);
  for (const auto& it : FItems) {
    TPainterState itemState(Canvas);
    it->DrawSelf(Canvas, TLength(), TLength(), zoom, false);
  }
}

// Returns false when the painter cannot open the SVG generator; otherwise the result of end(),
// which reports whether the painter could finish.
bool TLabelPrint::DrawSelf2Svg(const QString& sFile, double zoom)
{
  const double s = DotsPerMM();
  const QSize size(RoundDots(s * FWidth.ToMM()), RoundDots(s * FHeight.ToMM()));
  QSvgGenerator svg;
  svg.setFileName(sFile);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(FDPI);
  QPainter painter;
  if (!painter.begin(&svg))
    return false;
  DrawSelf2Bit(&painter, zoom);
  return painter.end();
}

// Only the first element whose class name is TLabelBar2D writes the metafile; with none, nothing
// is written.
void TLabelPrint::Draw2D2Meta(const QString& sFile) const
{
  for (const auto& it : FItems)
    if (it->ClassName() == QLatin1String("TLabelBar2D")) {
      it->CreateMetaFile(sFile);
      return;
    }
}

void TLabelPrint::UpdateTextSize()
{
  // Values are refreshed first, so each element resizes to the text it will now show.
  UpdateItemValues();
  for (const auto& it : FItems)
    it->ChangeSizeByFontSize();
}

void TLabelPrint::UpdatePicBits()
{
  for (const auto& it : FItems)
    it->GenDesignBits(DotsPerMM());
}

// Print bitmaps take the label rotation as well as the printer's dot density; the design bitmaps
// take the screen density only.
void TLabelPrint::UpdatePicBitsP(double printerDotsPerMM)
{
  for (const auto& it : FItems)
    it->GenPrintBits(FRotateAngle, printerDotsPerMM);
}
