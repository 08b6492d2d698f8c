#include "elements/ULabelConvert.h"

#include <QPainter>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/ULabelPrint.h"

namespace {

int RoundDots(double value)
{
  return static_cast<int>(std::nearbyint(value));
}

} // namespace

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
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas->fillRect(rect.ToQRect().normalized(), Qt::black);
  Canvas->restore();
}

void TLabelConvert::PrintSelf(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 0);
}

void TLabelConvert::PrintSelf90(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 1);
}

void TLabelConvert::PrintSelf180(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 2);
}

void TLabelConvert::PrintSelf270(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 3);
}

std::unique_ptr<TLabelItem> TLabelConvert::Copy()
{
  auto copy = std::make_unique<TLabelConvert>(FOwner);
  CopyPlacementTo(*copy);
  return copy;
}
