/*
 * Draws the shape element as filled paths rather than pen strokes. Print_com scales pen and corner
 * sizes to dots, and DrawShape builds the outline inside the flat rectangle. DrawShape fills the
 * outline when asked, then turns it into a stroke with QPainterPathStroker and fills that as well,
 * each time through FillFlat with the turn that places it on the page. Design drawing is the print
 * path at the screen's resolution with no page turn.
 */
#include "elements/ULabelRect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"

namespace {

// The order of these values gives the stored PenStyle and RectShape numbers.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TRectShape { rsRectangle, rsRoundRect, rsEllipse };

// Where the outline's centre runs inside the rectangle: an inside frame keeps the whole pen within
// it; otherwise an odd width is centred on the edge dots so that it covers whole dots.
double OutlineInset(int penStyle, int w)
{
  // For example, a 3-dot pen has an inset of 1.5 inside a frame and 0.5 otherwise, a 2-dot pen has
  // 0, and no outline needs no inset.
  if (penStyle == psInsideFrame)
    return w / 2.0;
  if (penStyle == psClear)
    return 0;
  return w % 2 == 1 ? 0.5 : 0;
}

} // namespace

TLabelRect::TLabelRect(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FRight = 20_mm;
  FBottom = 20_mm;
  IsRegularRect = true;
}

void TLabelRect::DrawShape(QPainter* Canvas, const TDotRect& rect, int w, int r, const QTransform& turn) const
{
  const double inset = OutlineInset(FPenStyle, w);
  const QRectF box = QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom))
                       .normalized()
                       .adjusted(inset, inset, -inset, -inset);
  QPainterPath outline;
  // addRoundedRect takes radii, so halving r makes r the width and height of the corner's ellipse.
  // A rounded rectangle with a corner size of zero draws as a plain rectangle.
  if (FRectShape == rsRoundRect && r > 0)
    outline.addRoundedRect(box, r / 2.0, r / 2.0);
  else if (FRectShape == rsEllipse)
    outline.addEllipse(box);
  else
    outline.addRect(box);
  // The fill is laid first so that the outline covers its edge.
  if (FIsFill)
    FillFlat(Canvas, outline, turn);
  if (FPenStyle == psClear)
    return;
  QPainterPathStroker stroker;
  stroker.setWidth(w);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  const QVector<qreal> pattern = PenDashPattern(FPenStyle);
  if (!pattern.isEmpty()) {
    stroker.setDashPattern(pattern);
    // A dashed rectangle starts its pattern at every corner, each corner being the start of a dash,
    // rather than running it round and ending in a fragment at the first corner.
    if (outline.elementCount() == 5 && FRectShape != rsEllipse)
      outline = CornerSides(box, w / 2.0);
  }
  FillFlat(Canvas, stroker.createStroke(outline), turn);
}

// Each side starts halfPen before its corner, along its own line, so its flat cap covers the
// corner square. For example, the top side of (10,10)-(50,30) with a 2-dot pen runs from x 9 to x
// 50.
QPainterPath TLabelRect::CornerSides(const QRectF& box, double halfPen)
{
  QPainterPath sides;
  sides.moveTo(box.left() - halfPen, box.top());
  sides.lineTo(box.right(), box.top());
  sides.moveTo(box.right(), box.top() - halfPen);
  sides.lineTo(box.right(), box.bottom());
  sides.moveTo(box.right() + halfPen, box.bottom());
  sides.lineTo(box.left(), box.bottom());
  sides.moveTo(box.left(), box.bottom() + halfPen);
  sides.lineTo(box.left(), box.top());
  return sides;
}

void TLabelRect::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  Print_com(Canvas, xOff, yOff, FOwner->DotsPerMM(), FOwner->DotsPerMM(), 0);
}

void TLabelRect::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  // The pen is at least one dot however thin it is set; at 8 dots per mm a 0.5 mm line is 4 dots.
  const int w = std::max(1, RoundDots(dx * FLineWidth.ToMM()));
  const int r = RoundDots(dx * FRadius.ToMM());
  DrawShape(Canvas, ItemDots(*this, xOff, yOff, dx, dy), w, r, ItemPaperTurn(*this, dx, dy, Angle));
}

void TLabelRect::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::LineWidth:
    FLineWidth = PropLength(value);
    break;
  case TItemProp::PenStyle:
    FPenStyle = PropInt(value);
    break;
  case TItemProp::RectShape:
    FRectShape = PropInt(value);
    break;
  case TItemProp::Radius:
    FRadius = PropLength(value);
    break;
  case TItemProp::IsFill:
    FIsFill = PropBool(value);
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

std::unique_ptr<TLabelItem> TLabelRect::Copy()
{
  auto copy = std::make_unique<TLabelRect>(FOwner);
  CopyPlacementTo(*copy);
  copy->FLineWidth = FLineWidth;
  copy->FPenStyle = FPenStyle;
  copy->FRectShape = FRectShape;
  copy->FRadius = FRadius;
  copy->FIsFill = FIsFill;
  return copy;
}

void TLabelRect::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.SetSonLength("LineWidth", FLineWidth);
  node.SetSonInt("PenStyle", FPenStyle);
  node.SetSonInt("RectShape", FRectShape);
  node.SetSonLength("Radius", FRadius);
  node.SetSonBool("IsFill", FIsFill);
}

// A file entry without "Radius" reads a corner size of 0, unlike a new element.
void TLabelRect::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  FLineWidth = node.GetSonLength("LineWidth", KDefaultLineWidth);
  FPenStyle = node.GetSonInt("PenStyle", 0);
  FRectShape = node.GetSonInt("RectShape", 0);
  FRadius = node.GetSonLength("Radius");
  FIsFill = node.GetSonBool("IsFill", false);
}
