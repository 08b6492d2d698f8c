/*
 * Base behaviour shared by every label element. The four print entry points all funnel into
 * Print_com with a quarter-turn count of 0 to 3. Moving and the absolute sizing calls work from a
 * start rectangle and pointer position that StartMoving records, so that call must come first. The
 * _d sizing calls instead add a step to the current edge. UpdateTextValue resolves the template
 * text through the owning document and turns its too-long errors into a message naming the
 * element. Saving and loading write the shared keys, storing width and height rather than the
 * right and bottom edges.
 */
#include "model/ULabelItem.h"

#include "model/UDrawHelper.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/UTagEngine.h"
#include "model/UXmlNode.h"

namespace {

// The smallest width or height an element with IsRegularRect can be sized down to; every sizing
// call clamps against it.
constexpr TLength KMinSize = 1_mm;

// Millimetres from left, top to right, bottom in dots at d per millimetre, turned in the paper.
TDotRect TurnedDots(const TLabelPrint& doc, TLength left, TLength top, TLength right, TLength bottom, double dx,
                    double dy, int Angle)
{
  // Only dx converts the four edges, so both axes use the horizontal density. Example: at 8 dots
  // per millimetre a left edge of 2.5 mm becomes 20 dots.
  const TDotRect flat{RoundDots(dx * left.ToMM()), RoundDots(dx * top.ToMM()), RoundDots(dx * right.ToMM()),
                      RoundDots(dx * bottom.ToMM())};
  if (Angle == 0)
    return flat;
  // The paper's size in dots, its width at dx and its height at dy, is the frame the rectangle is
  // turned inside, by Angle quarter turns.
  return RotateRectInPaper(flat, RoundDots(dx * doc.FPaperWidth.ToMM()), RoundDots(dy * doc.FPaperHeight.ToMM()),
                           Angle);
}

} // namespace

TLabelItem::TLabelItem(TLabelPrint* _Owner) : FOwner(_Owner) {}

TLabelItem::~TLabelItem() = default;

void TLabelItem::DrawSelf(QPainter*, TLength, TLength, double, bool) {}
void TLabelItem::PrintSelf(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  // Turn 0 here; the 90, 180 and 270 variants pass 1, 2 and 3.
  Print_com(Canvas, xOff, yOff, dx, dy, 0);
}

void TLabelItem::PrintSelf90(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 1);
}

void TLabelItem::PrintSelf180(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 2);
}

void TLabelItem::PrintSelf270(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy)
{
  Print_com(Canvas, xOff, yOff, dx, dy, 3);
}

void TLabelItem::Print_com(QPainter*, TLength, TLength, double, double, int) {}

std::unique_ptr<TLabelItem> TLabelItem::Copy()
{
  // A null result makes TLabelPrint::CopyItem add nothing.
  return nullptr;
}

void TLabelItem::CopyPlacementTo(TLabelItem& copy) const
{
  // Only the order, the name and the rectangle are set here; flags, text and selection are left to
  // the caller. All four edges shift, so the size is kept: an element at 10..30 mm lands at 15..35
  // mm.
  const TLength shift = TLength::FromMM(5);
  copy.FOrder = FOrder;
  copy.FName = FName;
  copy.FLeft = FLeft + shift;
  copy.FTop = FTop + shift;
  copy.FRight = FRight + shift;
  copy.FBottom = FBottom + shift;
}

void TLabelItem::StartMoving(TLength X, TLength Y)
{
  // DoingMoving and SizingLeft/Top/Right/Bottom compute from these fields, so without this call
  // they work from the previous drag's start.
  startX = X;
  startY = Y;
  startLeft = FLeft;
  startTop = FTop;
  startRight = FRight;
  startBottom = FBottom;
}

bool TLabelItem::IsMatch(TLength X, TLength Y) const
{
  // The comparisons are strict, so a point exactly on an edge misses. Min and Max let a rectangle
  // whose right lies left of its left, such as a line drawn backwards, still match.
  return Min(FLeft, FRight) < X && X < Max(FLeft, FRight) && Min(FTop, FBottom) < Y && Y < Max(FTop, FBottom);
}

void TLabelItem::StartSizing(TLength X, TLength Y)
{
  StartMoving(X, Y);
  IsSizing = true;
}

void TLabelItem::StopSizing()
{
  // Lets a derived class re-fit once the drag ends, width first and then height.
  WidthChange();
  HeightChange();
  IsSizing = false;
}

void TLabelItem::SizingRight_d(TLength X, TLength)
{
  // The step is added to the current edge instead of being measured from the drag start, so X must
  // be the travel since the previous call. Example: left 10 mm, right 10.5 mm and X 0 clamps the
  // right edge to 11 mm when IsRegularRect is set.
  FRight += X;
  if (IsRegularRect && FRight <= FLeft + KMinSize)
    FRight = FLeft + KMinSize;
}

void TLabelItem::SizingBottom_d(TLength, TLength Y)
{
  FBottom += Y;
  if (IsRegularRect && FBottom <= FTop + KMinSize)
    FBottom = FTop + KMinSize;
}

void TLabelItem::Save2Node(TXmlNode node) const
{
  SaveBaseKeys(node, true);
}

void TLabelItem::Load4Node(TXmlNode node)
{
  LoadBaseKeys(node, true);
}

void TLabelItem::UpdateTextValue()
{
  try {
    // The GS1 form is resolved a second time, with the template, only when the text uses
    // application-identifier characters.
    FTextValue = FOwner->GetTextValue(FText, FIsGS1);
    // The two forms differ only in how application identifiers are written: a text without them is
    // expanded (and counted against the label's budget) once.
    FTextValueGS1 = FOwner->IsUseAiChar(FText) ? FOwner->GetTextValue(FText, FIsGS1, FGS1Template) : FTextValue;
  } catch (const ETagValueTooLong&) {
    // Both values are cleared so no half-updated pair remains. The element is named by its class
    // when it has no name.
    ClearTextValue();
    throw EVantrelError(QStringLiteral("The value of the element \"%1\" is longer than %2 characters")
                          .arg(FName.isEmpty() ? ClassName() : FName)
                          .arg(KMaxElementValue));
  } catch (const ELabelValueTooLong&) {
    // A label-wide overflow passes on unchanged once the element's values are dropped.
    ClearTextValue();
    throw;
  }
  // Reached only when both values resolved; the owner then checks the label's total against its
  // limit.
  FOwner->CheckLabelValue();
}

void TLabelItem::ClearTextValue()
{
  FTextValue.clear();
  FTextValueGS1.clear();
}

QString TLabelItem::ContentError() const
{
  // The base CheckContent is always true, so the base returns an empty message.
  return CheckContent() ? QString() : LangMsg(&TGLang::sMsgBarcodeValueInvalid);
}

QString TLabelItem::PrintFitError(TLength, TLength, double, double, int) const
{
  return QString();
}

TDotRect TLabelItem::PrintRect(TLength xOff, TLength yOff, double dx, double dy, int Angle) const
{
  // The offset is added in millimetres before conversion, so it is rounded together with the edge.
  return TurnedDots(*FOwner, FLeft + xOff, FTop + yOff, FRight + xOff, FBottom + yOff, dx, dy, Angle);
}

bool TLabelItem::OnLabelCell(const TDotRect& rect, TLength xOff, TLength yOff, double dx, double dy, int Angle) const
{
  // The cell is turned exactly like PrintRect so both rectangles are in the same dots. Containment
  // includes the edges: for a cell ending at 400 dots, a right edge of 400 passes and 401 fails.
  const TDotRect cell =
    TurnedDots(*FOwner, xOff, yOff, xOff + FOwner->FWidth, yOff + FOwner->FHeight, dx, dy, Angle);
  return rect.Left >= cell.Left && rect.Top >= cell.Top && rect.Right <= cell.Right && rect.Bottom <= cell.Bottom;
}

void TLabelItem::ConvertToCmd(QString&, float, TLength, TLength) const {}

void TLabelItem::SetText(const QString& value)
{
  FText = value;
  // FText is replaced before resolving, so on a throw the new text stays while the values are
  // cleared.
  UpdateTextValue();
}

QRectF TLabelItem::ItemRect() const
{
  // Built from two corners without normalising, so a reversed element gives a negative width.
  return QRectF(QPointF(FLeft.ToMM(), FTop.ToMM()), QPointF(FRight.ToMM(), FBottom.ToMM()));
}

void TLabelItem::DoingMoving(TLength X, TLength Y)
{
  // Each pointer event is measured from the drag start rather than added to the last one. Example:
  // start left 10 mm, startX 20 mm, X 23 mm gives left 13 mm.
  FLeft = startLeft + (X - startX);
  FRight = startRight + (X - startX);
  FTop = startTop + (Y - startY);
  FBottom = startBottom + (Y - startY);
}

void TLabelItem::Offset(TLength offsetX, TLength offsetY)
{
  FLeft += offsetX;
  FRight += offsetX;
  FTop += offsetY;
  FBottom += offsetY;
}

void TLabelItem::OffsetTo(TLength X, TLength Y)
{
  // Offset moves all four edges, so the size is kept.
  Offset(X - FLeft, Y - FTop);
}

void TLabelItem::SwapWidthHeight()
{
  // SetWidth and SetHeight move only the right and bottom edges, which keeps the left-top corner.
  const TLength w = Width();
  SetWidth(Height());
  SetHeight(w);
}

void TLabelItem::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::Left:
    // Left and Top move the whole element at its size instead of moving one edge.
    OffsetTo(PropLength(value), FTop);
    break;
  case TItemProp::Top:
    OffsetTo(FLeft, PropLength(value));
    break;
  case TItemProp::Width:
    SetWidth(PropLength(value));
    // The hook lets a derived class re-fit to the new width.
    WidthChange();
    break;
  case TItemProp::Height:
    SetHeight(PropLength(value));
    HeightChange();
    break;
  case TItemProp::IsLock:
    FIsLock = PropBool(value);
    break;
  case TItemProp::IsConvert:
    FIsConvert = PropBool(value);
    break;
  case TItemProp::GS1Template:
    FGS1Template = PropInt(value);
    // The GS1 form depends on the template, so values are resolved again; this can throw like
    // SetText.
    UpdateTextValue();
    break;
  // Properties of derived classes change nothing in the base.
  default:
    break;
  }
}

void TLabelItem::SizingLeft(TLength X, TLength)
{
  // With IsRegularRect the left edge stays at least 1 mm left of the right one: right 30 mm
  // dragged to 29.5 mm stops at 29 mm.
  FLeft = startLeft + (X - startX);
  if (IsRegularRect && FLeft >= FRight - KMinSize)
    FLeft = FRight - KMinSize;
}

void TLabelItem::SizingTop(TLength, TLength Y)
{
  FTop = startTop + (Y - startY);
  if (IsRegularRect && FTop >= FBottom - KMinSize)
    FTop = FBottom - KMinSize;
}

void TLabelItem::SizingRight(TLength X, TLength)
{
  FRight = startRight + (X - startX);
  if (IsRegularRect && FRight <= FLeft + KMinSize)
    FRight = FLeft + KMinSize;
}

void TLabelItem::SizingBottom(TLength, TLength Y)
{
  FBottom = startBottom + (Y - startY);
  if (IsRegularRect && FBottom <= FTop + KMinSize)
    FBottom = FTop + KMinSize;
}

void TLabelItem::SizingLeftTop(TLength X, TLength Y)
{
  // Each edge clamps on its own, so a corner drag keeps the minimum on both axes.
  SizingLeft(X, Y);
  SizingTop(X, Y);
}

void TLabelItem::SizingLeftBottom(TLength X, TLength Y)
{
  SizingLeft(X, Y);
  SizingBottom(X, Y);
}

void TLabelItem::SizingRightTop(TLength X, TLength Y)
{
  SizingRight(X, Y);
  SizingTop(X, Y);
}

void TLabelItem::SizingRightBottom(TLength X, TLength Y)
{
  SizingRight(X, Y);
  SizingBottom(X, Y);
}

void TLabelItem::Save2NodeRoot(TXmlNode node) const
{
  SaveBaseKeys(node, false);
}

void TLabelItem::Load4NodeRoot(TXmlNode node)
{
  LoadBaseKeys(node, false);
}

void TLabelItem::SaveBaseKeys(TXmlNode node, bool withSelected) const
{
  // Width and Height are stored instead of Right and Bottom; loading rebuilds those edges from
  // Left and Top.
  node.vecSetSonValue("Name", FName);
  node.SetSonLength("Left", FLeft);
  node.SetSonLength("Top", FTop);
  node.SetSonLength("Width", Width());
  node.SetSonLength("Height", Height());
  node.SetSonInt("Order", FOrder);
  if (withSelected)
    node.SetSonBool("Selected", FSelected);
  node.SetSonBool("IsLock", FIsLock);
  node.SetSonBool("IsConvert", FIsConvert);
  node.SetSonBool("IsGS1", FIsGS1);
  node.SetSonInt("GS1Template", FGS1Template);
}

void TLabelItem::LoadBaseKeys(TXmlNode node, bool withSelected)
{
  FName = node.vecGetSonValue("Name");
  FLeft = node.GetSonLength("Left");
  FTop = node.GetSonLength("Top");
  // Left and Top must be loaded first because SetWidth and SetHeight place the far edges relative
  // to them.
  SetWidth(node.GetSonLength("Width"));
  SetHeight(node.GetSonLength("Height"));
  // A file without Order or GS1Template loads 0 for them.
  FOrder = node.GetSonInt("Order", 0);
  if (withSelected)
    FSelected = node.GetSonBool("Selected");
  FIsLock = node.GetSonBool("IsLock");
  FIsConvert = node.GetSonBool("IsConvert");
  FIsGS1 = node.GetSonBool("IsGS1");
  FGS1Template = node.GetSonInt("GS1Template", 0);
}
