/*
 * Draws, prints, saves and exports the line element, whose ends are the item's (Left, Top) and
 * (Right, Bottom) corners. Screen drawing goes through Print_com at the owner's dots per
 * millimetre with no turn, and PenAt builds the pen from the stored width, style and caps.
 * SetProp, Copy, Save2Node and Load4Node each handle the same five line fields and leave the rest
 * to TLabelItem.
 */
#include "elements/ULabelLine.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"

namespace {

constexpr TLength KHitMargin = 1_mm;

} // namespace

TLabelLine::TLabelLine(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FRight = 20_mm;
  FBottom = 20_mm;
  CanSizingLeftBottom = false;
  CanSizingRightTop = false;
}

TLinePen TLabelLine::PenAt(double d) const
{
  TLinePen pen;
  // At 8 dots/mm a 0.05 mm width gives 0.4, which rounds to 0 and is raised to 1.
  pen.Width = std::max(1, RoundDots(d * FLineWidth.ToMM()));
  pen.Style = FPenStyle;
  pen.CapStart = FCapStart;
  pen.CapEnd = FCapEnd;
  pen.CapDash = fCapDash;
  return pen;
}

void TLabelLine::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  // Zoom and the selection flag are ignored; the screen uses the same path as printing, unturned.
  Print_com(Canvas, xOff, yOff, FOwner->DotsPerMM(), FOwner->DotsPerMM(), 0);
}

void TLabelLine::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double, int Angle)
{
  // Both ends at dx per millimetre, as the ends of a line are one figure.
  const TDotRect ends = ItemDots(*this, xOff, yOff, dx, dx);
  DrawPenLine(Canvas, QPoint(ends.Left, ends.Top), QPoint(ends.Right, ends.Bottom), PenAt(dx),
              ItemPaperTurn(*this, dx, dx, Angle));
}

void TLabelLine::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::LineWidth:
    FLineWidth = PropLength(value);
    break;
  case TItemProp::PenStyle:
    FPenStyle = PropInt(value);
    break;
  case TItemProp::CapStart:
    FCapStart = PropInt(value);
    break;
  case TItemProp::CapEnd:
    FCapEnd = PropInt(value);
    break;
  case TItemProp::CapDash:
    fCapDash = PropInt(value);
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

std::unique_ptr<TLabelItem> TLabelLine::Copy()
{
  auto copy = std::make_unique<TLabelLine>(FOwner);
  CopyPlacementTo(*copy);
  copy->FLineWidth = FLineWidth;
  copy->FPenStyle = FPenStyle;
  copy->FCapStart = FCapStart;
  copy->FCapEnd = FCapEnd;
  copy->fCapDash = fCapDash;
  return copy;
}

bool TLabelLine::IsMatch(TLength X, TLength Y) const
{
  // The comparisons are strict. For a horizontal line at Top = Bottom = 10 mm, Y = 10.5 mm matches
  // because 9 < 10.5 < 11.
  return Min(FLeft, FRight) - KHitMargin < X && X < Max(FLeft, FRight) + KHitMargin &&
         Min(FTop, FBottom) - KHitMargin < Y && Y < Max(FTop, FBottom) + KHitMargin;
}

void TLabelLine::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.SetSonLength("LineWidth", FLineWidth);
  node.SetSonInt("PenStyle", FPenStyle);
  node.SetSonInt("CapStart", FCapStart);
  node.SetSonInt("CapEnd", FCapEnd);
  node.SetSonInt("CapDash", fCapDash);
}

void TLabelLine::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  FLineWidth = node.GetSonLength("LineWidth", KDefaultLineWidth);
  FPenStyle = node.GetSonInt("PenStyle", 0);
  FCapStart = node.GetSonInt("CapStart", 0);
  FCapEnd = node.GetSonInt("CapEnd", 0);
  fCapDash = node.GetSonInt("CapDash", 0);
}

void TLabelLine::ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const
{
  const double d = dx;
  const int x1 = RoundDots(d * (FLeft + xOff).ToMM());
  // Only the y values are raised to 0; x values may stay negative.
  const int y1 = std::max(0, RoundDots(d * (FTop + yOff).ToMM()));
  const int x2 = RoundDots(d * (FRight + xOff).ToMM());
  const int y2 = std::max(0, RoundDots(d * (FBottom + yOff).ToMM()));
  int width = RoundDots(d * FLineWidth.ToMM());
  // A rounded width of 0 or 1 is sent as 1.
  if (width < 2)
    width = 1;
  sb += QStringLiteral("LINE %1 %2 %3 %4 %5\r\n").arg(x1).arg(y1).arg(x2).arg(y2).arg(width);
}
