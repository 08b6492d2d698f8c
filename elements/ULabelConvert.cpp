/*
 * Inverts the block's rectangle, turned onto the page, with a not-destination raster operation, so
 * whatever is already painted there flips between black and white. On screen it uses the
 * document's dots per millimetre unturned, and printing goes through the same path.
 */
#include "elements/ULabelConvert.h"

#include <QPainter>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/ULabelPrint.h"

TLabelConvert::TLabelConvert(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FRight = 40_mm;
  FBottom = 30_mm;
  IsRegularRect = true;
}

void TLabelConvert::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  Print_com(Canvas, xOff, yOff, FOwner->DotsPerMM(), FOwner->DotsPerMM(), 0);
}

void TLabelConvert::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  const TDotRect rect = RotateRectInPaper(ItemDots(*this, xOff, yOff, dx, dy),
                                          RoundDots(dx * FOwner->FPaperWidth.ToMM()),
                                          RoundDots(dy * FOwner->FPaperHeight.ToMM()), Angle);
  Canvas->save();
  // This mode ignores the black fill colour and inverts each pixel underneath; save and restore
  // keep the mode from reaching later elements.
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  // A turned rectangle can come back with swapped corners, and normalized gives it a positive size
  // so that the fill still covers it.
  Canvas->fillRect(rect.ToQRect().normalized(), Qt::black);
  Canvas->restore();
}

std::unique_ptr<TLabelItem> TLabelConvert::Copy()
{
  auto copy = std::make_unique<TLabelConvert>(FOwner);
  CopyPlacementTo(*copy);
  return copy;
}
