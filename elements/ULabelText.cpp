/*
 * Lays out, draws and sizes the text element. DrawSelf and Print_com both reach DrawInBox, which
 * converts the font to dots and lets LayoutInBox split and lay out the lines, shrinking them when
 * AutoSmall is set on its own. DrawInBox then moves overhanging centred or end-aligned lines back
 * and optionally inverts the box. ChangeSizeByFontSize runs the same layout at rounded metrics to
 * fit the element to its text along the automatic axes, and property setters call it after font
 * and layout changes. Sizing with the mouse scales the metrics saved at its start, and
 * ConvertToCmd writes the text as printer commands.
 */
#include "elements/ULabelText.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "model/UDrawHelper.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"

namespace {

constexpr TLength KDefaultFontHeight = TLength::FromRaw(49200); // 4.92 mm
const QString KDefaultFontName = QStringLiteral("微软雅黑");
const QString KDefaultText = QStringLiteral("1234567890");
constexpr int KBoldWeight = 800;
constexpr int KNormalWeight = 400;
constexpr int KDefaultFontSizeIndex = 10;
// The automatic size never makes the element thinner than this along either axis.
constexpr double KMinFitMM = 2.0;
// The font handles keep at least these sizes.
constexpr TLength KMinFontHeight = 1_mm;
constexpr TLength KMinFontWidth = TLength::FromRaw(5000); // 0.5 mm
// Each step of the automatic shrinking keeps this share of every metric.
constexpr double KShrinkStep = 0.95;
// The hit test's angle uses this value of pi, so that its corners match the stored labels'.
constexpr double KHitTestPi = 3.1415;

// For example, 20 dots become 19, 19 become 18, and 1 becomes 0, which ends the shrinking.
int Shrunk(int dots)
{
  return TruncDots(dots * KShrinkStep);
}

// A fitted extent in millimetres, at least the smallest size the element takes.
TLength FitLength(int dots, double d)
{
  // For example, at 8 dots per mm, 10 dots is 1.25 mm and is raised to 2 mm, while 40 dots stays
  // at 5 mm.
  return TLength::FromMM(std::max(dots / d, KMinFitMM));
}

TDotRect BoxOf(const TLabelItem& item, TLength xOff, TLength yOff, double dx, double dy)
{
  // Each edge is rounded on its own, so the width in dots can differ by one dot from the rounded
  // width.
  return {RoundDots(dx * (item.Left() + xOff).ToMM()), RoundDots(dy * (item.Top() + yOff).ToMM()),
          RoundDots(dx * (item.Right() + xOff).ToMM()), RoundDots(dy * (item.Bottom() + yOff).ToMM())};
}

// Black and white swap inside the rectangle, whatever drew there before.
void InvertRect(QPainter* Canvas, const TDotRect& rect)
{
  Canvas->save();
  // RasterOp_NotDestination ignores the fill colour and inverts each destination pixel.
  Canvas->setCompositionMode(QPainter::RasterOp_NotDestination);
  Canvas->fillRect(rect.ToQRect(), Qt::black);
  Canvas->restore();
}

QPoint HundredthsOfMM(double x, double y)
{
  return {RoundDots(x * 100), RoundDots(y * 100)};
}

// The printer's Chinese fonts by cell height in dots: a magnification and a font number.
struct TCJKFont {
  int MinHeight;
  const char* Mag;
  int Font;
};

// Entries run from the largest cell height down, and CJKFontOf takes the first one that the height
// reaches, so this order is required. The last entry, at 0, takes every non-negative height.
constexpr TCJKFont KCJKFonts[] = {
  {48, "SETMAG 3 3\r\n", 55}, {32, "SETMAG 2 2\r\n", 55}, {24, "SETMAG 1 1\r\n", 8}, {0, "SETMAG 1 1\r\n", 55}};

const TCJKFont& CJKFontOf(int h)
{
  for (const TCJKFont& f : KCJKFonts)
    if (h >= f.MinHeight)
      return f;
  // Only a negative height comes here, and it gets the smallest entry.
  return KCJKFonts[std::size(KCJKFonts) - 1];
}

int LatinSizeOf(int h)
{
  // For example, 25 dots give 5, 12 dots give 2 and 9 dots give 0.
  if (h >= 19)
    return 5;
  return h >= 10 ? 2 : 0;
}

} // namespace

TLabelText::TLabelText(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FFontName = KDefaultFontName;
  FFontHeight = KDefaultFontHeight;
  SetText(KDefaultText);
  // For example, 4.92 mm times ten characters plus three is 63.96 mm, halved to 31.98 mm.
  SetWidth((FFontHeight * (FText.size() + 3)).DivRound(2));
  SetHeight(FFontHeight);
  FAutoWidth = true;
  FAutoHeight = true;
  IsRegularRect = true;
}

QStringList TLabelText::SplitLines(const QString& text)
{
  // CR LF is tried first, so a CR LF pair makes one break, not two breaks with an empty line
  // between them.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  return text.split(breaks);
}

bool TLabelText::HasCJKChar(const QString& text)
{
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    // These ranges are the CJK Unified Ideographs block and its Extension A. Characters outside
    // the basic plane arrive as surrogate pairs and never match.
    if ((u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF))
      return true;
  }
  return false;
}

TRotatedTextFont TLabelText::FontInDots(double d, bool rounded, int direction) const
{
  const auto dots = [d, rounded](TLength value) {
    // Drawing asks for truncated metrics and fitting asks for rounded ones. At 8 dots per mm, 4.92
    // mm is 39.36 dots and gives 39 either way, but 4.98 mm gives 39 truncated and 40 rounded.
    return rounded ? RoundDots(value.ToMM() * d) : TruncDots(value.ToMM() * d);
  };
  TRotatedTextFont font;
  font.FaceName = FFontName;
  font.FontWidth = dots(FFontWidth);
  font.FontHeight = dots(FFontHeight);
  font.Weight = FFontWeight;
  font.Direction = direction;
  font.Italic = FItalic;
  font.UnderLine = FUnderLine;
  font.CharSpace = dots(FCharSpace);
  font.LineSpace = dots(FLineSpace);
  return font;
}

void TLabelText::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  const double d = FOwner->DotsPerMM();
  DrawInBox(Canvas, BoxOf(*this, xOff, yOff, d, d), d, FCharFace);
}

// Vertical edges take the vertical resolution, so that the box stays where the page puts it on
// printers whose dots are not square.
void TLabelText::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  const TDotRect box = RotateRectInPaper(BoxOf(*this, xOff, yOff, dx, dy), RoundDots(dx * FOwner->FPaperWidth.ToMM()),
                                         RoundDots(dy * FOwner->FPaperHeight.ToMM()), Angle);
  DrawInBox(Canvas, box, dx, AddQuarterTurns(FCharFace, Angle));
}

void TLabelText::DrawInBox(QPainter* Canvas, const TDotRect& box, double d, int direction) const
{
  TRotatedTextFont font = FontInDots(d, false, direction);
  const TRotatedTextLayout layout = LayoutInBox(box, font);
  // Only when the laid-out rectangle overhangs the box does ShiftOverhang place it; otherwise the
  // box itself is drawn and inverted.
  const TDotRect rect = layout.Overhang ? ShiftOverhang(layout.Rect, box, direction) : box;
  // A height of no dots would let the device pick its default size: such a text is not drawn.
  if (font.FontHeight > 0)
    DrawRotatedText(Canvas, layout.Lines, rect, font, FHAlign, FVAlign);
  if (FIsConvert)
    InvertRect(Canvas, rect);
}

// Shrinking takes 5 % off every metric per step until the text fits; it stops at the smallest height
// that still draws rather than reach a height of no dots. Lines that cannot show in the box are not
// measured: past the first that do not fit while shrinking, and below the box when the block starts
// at its top; a block centred or at the end is measured as far as its placing is kept exact.
TRotatedTextLayout TLabelText::LayoutInBox(const TDotRect& box, TRotatedTextFont& font) const
{
  const QStringList lines = SplitLines(FTextValue);
  // Shrinking applies only when both axes are fixed, because an automatic side grows instead.
  const bool shrinking = FAutoSmall && !FAutoWidth && !FAutoHeight;
  const bool fromTop = FVAlign != 1 && FVAlign != 2;
  // A block that starts at the top needs only its shown lines measured, while a centred or
  // end-aligned block needs enough lines measured for its placing.
  const TLinesLaidOut placed = fromTop ? TLinesLaidOut::Shown : TLinesLaidOut::Placed;
  const auto layOut = [&](TLinesLaidOut laidOut) {
    return LayoutRotatedText(lines, box, font, FAutoWidth, FAutoHeight, FWordWrap, laidOut);
  };
  TRotatedTextLayout layout = layOut(shrinking ? TLinesLaidOut::Shown : placed);
  while (shrinking && (box.Width() < layout.NeedWidth || box.Height() < layout.NeedHeight)) {
    const int height = Shrunk(font.FontHeight);
    if (height < 1)
      break;
    font.FontHeight = height;
    font.FontWidth = Shrunk(font.FontWidth);
    font.CharSpace = Shrunk(font.CharSpace);
    font.LineSpace = Shrunk(font.LineSpace);
    layout = layOut(TLinesLaidOut::Shown);
  }
  // After shrinking, a truncated centred or end-aligned block is measured once more in placing
  // mode at the final, smaller font.
  return shrinking && layout.Truncated && !fromTop ? layOut(placed) : layout;
}

// A centred or end-aligned line whose punctuation overhangs moves back by half or all of the excess.
TDotRect TLabelText::ShiftOverhang(const TDotRect& laidOut, const TDotRect& box, int direction) const
{
  if (FHAlign != 1 && FHAlign != 2)
    return laidOut;
  // Even directions run the text across the page and odd ones down it, so the excess is measured
  // along the text.
  const bool along = direction % 2 == 0;
  const int excess = along ? laidOut.Width() - box.Width() : laidOut.Height() - box.Height();
  if (excess <= 0)
    return laidOut;
  // For example, a centred line laid out at 105 dots in a 100-dot box has an excess of 5 and moves
  // by 2.
  const int shift = FHAlign == 1 ? excess / 2 : excess;
  TDotRect r = laidOut;
  // Each direction moves the rectangle along its own axis with its own sign and leaves the other
  // axis as it is.
  switch (direction) {
  case 1:
    r.Top += shift;
    r.Bottom += shift;
    break;
  case 2:
    r.Left += shift;
    r.Right += shift;
    break;
  case 3:
    r.Top -= shift;
    r.Bottom -= shift;
    break;
  default:
    r.Left -= shift;
    r.Right -= shift;
    break;
  }
  return r;
}

void TLabelText::ChangeSizeByFontSize()
{
  const double d = FOwner->DotsPerMM();
  // The layout is made at the origin with rounded metrics, and only its size is used.
  const TDotRect box = BoxOf(*this, TLength(), TLength(), d, d);
  const TRotatedTextLayout layout =
    LayoutRotatedText(SplitLines(FTextValue), box, FontInDots(d, true, FCharFace), FAutoWidth, FAutoHeight, FWordWrap);
  const TLength W = FitLength(layout.Rect.Width(), d);
  const TLength H = FitLength(layout.Rect.Height(), d);
  // Along each automatic axis one edge stays and the opposite edge follows the text. Face 0 keeps
  // the left and top edges, face 1 the left and bottom, face 2 the right and top, and face 3 the
  // right and bottom. For faces 1 and 3, the width flag drives the vertical side.
  switch (FCharFace) {
  case 1:
    if (FAutoWidth)
      FTop = FBottom - H;
    if (FAutoHeight)
      FRight = FLeft + W;
    break;
  case 2:
    if (FAutoWidth)
      FLeft = FRight - W;
    if (FAutoHeight)
      FBottom = FTop + H;
    break;
  case 3:
    if (FAutoWidth)
      FTop = FBottom - H;
    if (FAutoHeight)
      FLeft = FRight - W;
    break;
  default:
    if (FAutoWidth)
      FRight = FLeft + W;
    if (FAutoHeight)
      FBottom = FTop + H;
    break;
  }
}

void TLabelText::ChangeFontSizeBySize()
{
  const TLength sw = startRight - startLeft;
  const TLength sh = startBottom - startTop;
  // A start side of zero or an empty text leaves the font unchanged, which also keeps the ratio
  // from dividing by zero.
  if (sw == TLength() || sh == TLength() || FTextValue.isEmpty())
    return;
  // Faces 0 and 2 scale with the width and faces 1 and 3 with the height. For example, a start
  // width of 20 mm now at 30 mm gives 1.5, so a start height of 4.92 mm becomes 7.38 mm.
  const double ratio = FCharFace == 0 || FCharFace == 2 ? static_cast<double>(Width().Raw()) / sw.Raw()
                                                        : static_cast<double>(Height().Raw()) / sh.Raw();
  const auto scaled = [ratio](TLength start) {
    return TLength::FromRaw(static_cast<int64_t>(std::nearbyint(start.Raw() * ratio)));
  };
  FFontHeight = scaled(startFontHeight);
  FFontWidth = scaled(startFontWidth);
  FCharSpace = scaled(startCharSpace);
  FLineSpace = scaled(startLineSpace);
}

void TLabelText::WidthChange()
{
  // Only an automatic width makes resizing rescale the font.
  if (FAutoWidth)
    ChangeFontSizeBySize();
}

void TLabelText::SaveStartMetrics()
{
  // ChangeFontSizeBySize scales from these metrics, so a drag scales from its start rather than
  // compounding each step.
  startFontHeight = FFontHeight;
  startFontWidth = FFontWidth;
  startCharSpace = FCharSpace;
  startLineSpace = FLineSpace;
}

void TLabelText::StartMoving(TLength X, TLength Y)
{
  TLabelItem::StartMoving(X, Y);
  SaveStartMetrics();
}

void TLabelText::StartSizing(TLength X, TLength Y)
{
  TLabelItem::StartSizing(X, Y);
  SaveStartMetrics();
}

void TLabelText::StopSizing()
{
  TLabelItem::StopSizing();
  ChangeSizeByFontSize();
}

void TLabelText::SizingBottomFont_d(TLength, TLength Y)
{
  // Only a positive height moves. After the step, any height under 1 mm, including zero or a
  // negative height, becomes 1 mm.
  if (FFontHeight > TLength())
    FFontHeight += Y;
  if (FFontHeight < KMinFontHeight)
    FFontHeight = KMinFontHeight;
}

void TLabelText::SizingRightFont_d(TLength X, TLength)
{
  // A width of zero or below does not move. A positive width is held at 0.5 mm or more only while
  // the step leaves it positive.
  if (FFontWidth > TLength())
    FFontWidth += X;
  if (FFontWidth > TLength() && FFontWidth < KMinFontWidth)
    FFontWidth = KMinFontWidth;
}

bool TLabelText::IsMatch(TLength X, TLength Y) const
{
  const double a = FEscapement * KHitTestPi / 180;
  const double w = Width().ToMM();
  const double h = Height().ToMM();
  const double L = FLeft.ToMM();
  const double T = FTop.ToMM();
  // The box turns about its anchor by FEscapement degrees. At 0 degrees, down is (0, h) and along
  // is (w, 0), which gives an upright rectangle from (L, T).
  const QPointF down(h * std::sin(a), h * std::cos(a));
  const QPointF along(w * std::cos(a), -w * std::sin(a));
  // For right-aligned text, (L, T) is the top-right corner, so the box reaches back along the
  // text.
  const QPointF p0 = FRightAlign ? QPointF(L, T) - along : QPointF(L, T);
  const QPointF p1 = p0 + along;
  QPolygon polygon;
  // Corners and the tested point are compared in whole hundredths of a millimetre, so a point
  // within a hundredth of an edge may fall on either side.
  for (const QPointF& p : {p0, p1, p1 + down, p0 + down})
    polygon << HundredthsOfMM(p.x(), p.y());
  return QRegion(polygon, Qt::OddEvenFill).contains(HundredthsOfMM(X.ToMM(), Y.ToMM()));
}

std::unique_ptr<TLabelItem> TLabelText::Copy()
{
  // The copy starts from the constructor's defaults, including its automatic flags, and the copied
  // values then overwrite them.
  auto copy = std::make_unique<TLabelText>(FOwner);
  CopyPlacementTo(*copy);
  copy->FFontName = FFontName;
  copy->FFontHeight = FFontHeight;
  copy->FFontWidth = FFontWidth;
  copy->FFontSizeIndex = FFontSizeIndex;
  copy->FFontWeight = FFontWeight;
  copy->FEscapement = FEscapement;
  copy->FItalic = FItalic;
  copy->FUnderLine = FUnderLine;
  copy->FRightAlign = FRightAlign;
  copy->FHAlign = FHAlign;
  copy->FVAlign = FVAlign;
  copy->FWordWrap = FWordWrap;
  copy->FAutoWidth = FAutoWidth;
  copy->FAutoHeight = FAutoHeight;
  copy->FAutoSmall = FAutoSmall;
  copy->FCharSpace = FCharSpace;
  copy->FLineSpace = FLineSpace;
  copy->FCharFace = FCharFace;
  copy->SetText(FText);
  return copy;
}

void TLabelText::SetProp(TItemProp prop, const TPropValue& value)
{
  // Every font or layout change refits the element to its text before returning.
  if (SetFontProp(prop, value) || SetLayoutProp(prop, value)) {
    ChangeSizeByFontSize();
    return;
  }
  switch (prop) {
  case TItemProp::Width:
    // An automatic width follows the text; an automatic height follows the new width.
    if (FAutoWidth)
      return;
    SetWidth(PropLength(value));
    if (FAutoHeight)
      ChangeSizeByFontSize();
    break;
  case TItemProp::Height:
    if (!FAutoHeight)
      SetHeight(PropLength(value));
    break;
  case TItemProp::GS1Template:
    TLabelItem::SetProp(prop, value);
    ChangeSizeByFontSize();
    break;
  case TItemProp::CharFace:
    // Setting the same face again does nothing, so width and height are not swapped a second time.
    if (PropInt(value) == FCharFace)
      return;
    // TurnsBox decides whether moving between the two faces exchanges width and height.
    if (TurnsBox(FCharFace, PropInt(value)))
      SwapWidthHeight();
    FCharFace = PropInt(value);
    break;
  case TItemProp::VAlign:
    FVAlign = PropInt(value);
    break;
  case TItemProp::Italic:
    FItalic = PropBool(value);
    break;
  case TItemProp::UnderLine:
    FUnderLine = PropBool(value);
    break;
  case TItemProp::AutoSmall:
    // Shrinking the font to the box and fitting the box to the font exclude each other.
    FAutoSmall = PropBool(value);
    if (FAutoSmall) {
      FAutoWidth = false;
      FAutoHeight = false;
    }
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

bool TLabelText::SetFontProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::FontName:
    FFontName = PropText(value);
    return true;
  case TItemProp::FontSize:
    // A size index that FontSizeHeight rejects returns false, so the property falls through to the
    // base class's handling in SetProp.
    if (!FontSizeHeight(PropInt(value), FFontHeight))
      return false;
    // A size chosen from the list clears the font width.
    FFontWidth = TLength();
    FFontSizeIndex = PropInt(value);
    return true;
  case TItemProp::FontHeight:
    FFontHeight = PropLength(value);
    return true;
  case TItemProp::FontWidth:
    FFontWidth = PropLength(value);
    return true;
  case TItemProp::CharSpace:
    FCharSpace = PropLength(value);
    return true;
  case TItemProp::LineSpace:
    FLineSpace = PropLength(value);
    return true;
  case TItemProp::FontWeight:
    // A true value gives bold at 800 and false gives normal at 400, the only two weights that
    // Load4Node keeps.
    FFontWeight = PropBool(value) ? 800 : 400;
    return true;
  default:
    return false;
  }
}

bool TLabelText::SetLayoutProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::HAlign:
    FHAlign = PropInt(value);
    return true;
  case TItemProp::WordWrap:
    // Wrapping needs a fixed width.
    FWordWrap = PropBool(value);
    if (FWordWrap)
      FAutoWidth = false;
    return true;
  case TItemProp::AutoWidth:
    FAutoWidth = PropBool(value);
    if (FAutoWidth)
      FWordWrap = false;
    return true;
  case TItemProp::AutoHeight:
    FAutoHeight = PropBool(value);
    return true;
  default:
    return false;
  }
}

bool TLabelText::SameFontAs(const TLabelItem* anchor)
{
  // Any element that is not a text is refused and left unchanged.
  const auto* source = dynamic_cast<const TLabelText*>(anchor);
  if (!source)
    return false;
  // The automatic flags, face, size index and text are not taken, and the element is refitted
  // afterwards.
  FFontName = source->FFontName;
  FFontHeight = source->FFontHeight;
  FFontWidth = source->FFontWidth;
  FFontWeight = source->FFontWeight;
  FEscapement = source->FEscapement;
  FItalic = source->FItalic;
  FUnderLine = source->FUnderLine;
  FRightAlign = source->FRightAlign;
  FHAlign = source->FHAlign;
  FVAlign = source->FVAlign;
  FWordWrap = source->FWordWrap;
  FCharSpace = source->FCharSpace;
  FLineSpace = source->FLineSpace;
  ChangeSizeByFontSize();
  return true;
}

void TLabelText::UpdateTextValue()
{
  TLabelItem::UpdateTextValue();
  // The shown value is the GS1 form, so every draw and fit uses the GS1-processed text.
  FTextValue = FTextValueGS1;
}

void TLabelText::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.vecSetSonValue("FontName", FFontName);
  node.SetSonLength("FontHeight", FFontHeight);
  node.SetSonLength("FontWidth", FFontWidth);
  node.SetSonInt("FontSizeIndex", FFontSizeIndex);
  node.SetSonInt("FontWeight", FFontWeight);
  node.SetSonInt("Escapement", FEscapement);
  node.SetSonBool("Italic", FItalic);
  node.SetSonBool("UnderLine", FUnderLine);
  node.SetSonBool("RightAlign", FRightAlign);
  node.SetSonInt("HAlign", FHAlign);
  node.SetSonInt("VAlign", FVAlign);
  node.SetSonLength("CharSpace", FCharSpace);
  node.SetSonLength("LineSpace", FLineSpace);
  node.SetSonBool("WordWrap", FWordWrap);
  node.SetSonBool("AutoWidth", FAutoWidth);
  node.SetSonBool("AutoHeight", FAutoHeight);
  node.SetSonBool("AutoSmall", FAutoSmall);
  node.SetSonInt("CharFace", FCharFace);
  // Only CR LF separates stored lines; a lone CR or LF stays inside its line.
  node.vecSetSonStrList("Text", FText.split(QStringLiteral("\r\n")));
}

void TLabelText::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  FFontName = node.vecGetSonValue("FontName");
  // Lengths are clamped to plus or minus KMaxFontLength, and a zero or missing height becomes 4.92
  // mm.
  FFontHeight = std::clamp(node.GetSonLength("FontHeight"), -KMaxFontLength, KMaxFontLength);
  if (FFontHeight == TLength())
    FFontHeight = KDefaultFontHeight;
  FFontWidth = std::clamp(node.GetSonLength("FontWidth"), -KMaxFontLength, KMaxFontLength);
  FFontSizeIndex = node.GetSonInt("FontSizeIndex", KDefaultFontSizeIndex);
  // Any weight other than 800, including a missing one, loads as 400.
  FFontWeight = node.GetSonInt("FontWeight", 0) == KBoldWeight ? KBoldWeight : KNormalWeight;
  FEscapement = node.GetSonInt("Escapement", 0);
  FItalic = node.GetSonBool("Italic");
  FUnderLine = node.GetSonBool("UnderLine");
  FRightAlign = node.GetSonBool("RightAlign");
  FHAlign = node.GetSonInt("HAlign", 0);
  FVAlign = node.GetSonInt("VAlign", 0);
  FCharSpace = std::clamp(node.GetSonLength("CharSpace"), -KMaxFontLength, KMaxFontLength);
  FLineSpace = std::clamp(node.GetSonLength("LineSpace"), -KMaxFontLength, KMaxFontLength);
  FWordWrap = node.GetSonBool("WordWrap");
  FAutoWidth = node.GetSonBool("AutoWidth");
  FAutoHeight = node.GetSonBool("AutoHeight");
  FAutoSmall = node.GetSonBool("AutoSmall");
  // Screen and printer turn the face alike only for 0..3.
  FCharFace = AddQuarterTurns(node.GetSonInt("CharFace", 0), 0);
  QStringList lines;
  node.vecGetSonStrList("Text", lines);
  // Stored lines are joined with CR LF, matching the way Save2Node split them.
  SetText(lines.join(QStringLiteral("\r\n")));
}

void TLabelText::ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const
{
  const double s = dx;
  // The height in dots picks the font. For example, 4.92 mm at 8 dots per mm is 39 dots, which
  // gives SETMAG 2 2 and font 55 for CJK text, or size 5 otherwise.
  const int h = RoundDots(FFontHeight.ToMM() * s);
  const QString x = QString::number(RoundDots(s * (FLeft + xOff).ToMM()));
  const QString y = QString::number(RoundDots(s * (FTop + yOff).ToMM()));
  // A single CJK character anywhere in the value selects the CJK table for the whole text.
  if (HasCJKChar(FTextValue)) {
    const TCJKFont& f = CJKFontOf(h);
    sb += QLatin1String(f.Mag);
    // The text goes into the command unchanged after x and y in dots; arg with several strings
    // fills %1 to %4 in order.
    sb += QStringLiteral("TEXT %1 0 %2 %3 %4\r\n").arg(QString::number(f.Font), x, y, FTextValue);
  } else {
    sb += QStringLiteral("SETMAG 1 1\r\n");
    sb += QStringLiteral("TEXT 0 %1 %2 %3 %4\r\n").arg(QString::number(LatinSizeOf(h)), x, y, FTextValue);
  }
}
