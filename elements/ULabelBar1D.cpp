/*
 * Implements the linear barcode element around one TfrxBarcode engine. Before every width query or
 * drawing, the engine is loaded with the current value, type, checksum and angle. ContentError
 * validates the value and leaves it loaded for PrintFitError. DrawSelf and Print_com draw the
 * bars, then Print_text_com draws the human-readable line, split into digit zones for EAN and UPC.
 * Save2Node and Load4Node store the element's properties.
 */
#include "elements/ULabelBar1D.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "barcode/ULinearBarcodeDraw.h"
#include "elements/UTextLayout.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

const TLength KMinFontHeight = 1_mm;
const TLength KMinFontWidth = TLength::FromRaw(5000);
const char16_t KDefaultFontName[] = u"微软雅黑";
const char16_t KContentError[] = u"内容错误:";

int ShrinkDots(int value)
{
  // Keeps 95 % and truncates, so 100 gives 95 and 20 gives 19. Small values reach 0 after a few
  // steps.
  return TruncDots(value * 0.95);
}

bool IsGS1Type(TfrxBarcodeType type)
{
  const int t = static_cast<int>(type);
  // Barcode type values 5 to 8 and 21 to 24 set FIsGS1.
  return (t >= 5 && t <= 8) || (t >= 21 && t <= 24);
}

bool IsEan128Type(TfrxBarcodeType type)
{
  const int t = static_cast<int>(type);
  // For these types the readable line shows FTextValueGS1 instead of the engine's text.
  return t >= 21 && t <= 24;
}

int AlongLength(const TDotRect& r, int s)
{
  // An even turn runs the text along the width, an odd turn along the height.
  return s % 2 == 0 ? r.Width() : r.Height();
}

// A span [p1, p2] along the text direction of a band, measured from where its lines start: from the
// left edge (s = 0), upwards from the bottom (1), leftwards from the right (2), downwards from the top (3).
TDotRect AlongSpan(const TDotRect& band, int s, int p1, int p2)
{
  switch (s) {
  // With the band from top 0 to bottom 100, p1 = 10 and p2 = 30 give top 70 and bottom 90.
  case 1: return {band.Left, band.Bottom - p2, band.Right, band.Bottom - p1};
  case 2: return {band.Right - p2, band.Top, band.Right - p1, band.Bottom};
  case 3: return {band.Left, band.Top + p1, band.Right, band.Top + p2};
  default: return {band.Left + p1, band.Top, band.Left + p2, band.Bottom};
  }
}

// Shrinks the font until the lines fit the rectangle; a step that would reach a zero width or height
// keeps the last fitting try.
TRotatedTextLayout FitTextToRect(const QStringList& lines, const TDotRect& rect, TRotatedTextFont& font)
{
  // Each round shrinks every dimension by 5 % until the needed width and height fit the rectangle.
  TRotatedTextLayout layout = LayoutRotatedText(lines, rect, font, false, false, false);
  while (rect.Width() < layout.NeedWidth || rect.Height() < layout.NeedHeight) {
    TRotatedTextFont next = font;
    next.FontWidth = ShrinkDots(font.FontWidth);
    next.FontHeight = ShrinkDots(font.FontHeight);
    next.CharSpace = ShrinkDots(font.CharSpace);
    next.LineSpace = ShrinkDots(font.LineSpace);
    // The loop stops with the last font tried, which may still not fit.
    if (next.FontWidth == 0 || next.FontHeight == 0)
      break;
    font = next;
    layout = LayoutRotatedText(lines, rect, font, false, false, false);
  }
  return layout;
}

// The laid-out text rectangle cut to h + 2 dots from its outer edge, the side where the line's foot is.
TDotRect TextBand(TDotRect r, int s, int h)
{
  switch (s) {
  case 1: r.Left = r.Right - h - 2; break;
  case 2: r.Bottom = r.Top + h + 2; break;
  case 3: r.Right = r.Left + h + 2; break;
  // The band keeps only the strip of height h plus 2 dots along the foot of the lines.
  default: r.Top = r.Bottom - h - 2; break;
  }
  return r;
}

// Moves a band towards the start of its lines.
TDotRect ShiftToStart(TDotRect r, int s, int by)
{
  switch (s) {
  case 1: r.Top += by; r.Bottom += by; break;
  case 2: r.Left += by; r.Right += by; break;
  case 3: r.Top -= by; r.Bottom -= by; break;
  default: r.Left -= by; r.Right -= by; break;
  }
  return r;
}

// The band grown by a dot on each side except its inner edge.
TDotRect ClearArea(TDotRect r, int s)
{
  // Grown one dot on every side, then the inner edge is moved back.
  r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
  switch (s) {
  case 1: ++r.Left; break;
  case 2: --r.Bottom; break;
  case 3: --r.Right; break;
  default: ++r.Top; break;
  }
  return r;
}

// A digit zone of EAN and UPC: characters [First, First + Count) of the text between the fractions
// From / Den and To / Den of the band; Den 0 marks a zone h dots wide before (From -1) or after
// (From 1) the band.
struct TDigitZone {
  int First;
  int Count;
  int From;
  int To;
  int Den;
};

std::vector<TDigitZone> DigitZones(TfrxBarcodeType type)
{
  using T = TfrxBarcodeType;
  switch (type) {
  // With a band 134 dots long, the first EAN-8 zone runs from 134·4/67 = 8 to 134·31/67 = 62 and
  // holds characters 0 to 3.
  case T::bcCodeEAN8: return {{0, 4, 4, 31, 67}, {4, 4, 36, 63, 67}};
  case T::bcCodeEAN13: return {{0, 1, -1, 0, 0}, {1, 6, 3, 45, 95}, {7, 6, 49, 91, 95}};
  // The first and last UPC-A digits sit in h-wide zones outside the band.
  case T::bcCodeUPC_A: return {{0, 1, -1, 0, 0}, {1, 5, 10, 45, 95}, {6, 5, 49, 84, 95}, {11, 1, 1, 0, 0}};
  case T::bcCodeUPC_E0:
  case T::bcCodeUPC_E1: return {{0, 6, 3, 45, 51}, {6, 1, 1, 0, 0}};
  default: return {};
  }
}

TDotRect ZoneRect(const TDigitZone& z, const TDotRect& band, int s, int h)
{
  const int len = AlongLength(band, s);
  if (z.Den == 0)
    return z.From < 0 ? AlongSpan(band, s, -h, 0) : AlongSpan(band, s, len, len + h);
  return AlongSpan(band, s, RoundDots(static_cast<double>(len) * z.From / z.Den),
                   RoundDots(static_cast<double>(len) * z.To / z.Den));
}

} // namespace

// The constructor loads the engine with the default text so that BarWidth holds a real width from
// the start.
TLabelBar1D::TLabelBar1D(TLabelPrint* _Owner)
  : TLabelItem(_Owner), ObjBarcode(std::make_unique<TfrxBarcode>())
{
  FLeft = 10_mm;
  FTop = 10_mm;
  SetWidth(20_mm);
  SetHeight(10_mm);
  IsRegularRect = true;
  SetBarcodeType(TfrxBarcodeType::bcCode128);
  SetText(QStringLiteral("1234567890"));
  ObjBarcode->SetText(FText.toLocal8Bit());
  ObjBarcode->SetTyp(FBarcodeType);
  ObjBarcode->SetChecksum(true);
  ObjBarcode->SetAngle(FRotation * 90);
  BarWidth = ObjBarcode->GetWidth();
}

TLabelBar1D::~TLabelBar1D() = default;

void TLabelBar1D::SetBarcodeType(TfrxBarcodeType value)
{
  FBarcodeType = value;
  // FIsGS1 always follows the type set through this method.
  FIsGS1 = IsGS1Type(value);
}

void TLabelBar1D::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  case TItemProp::BarcodeType:
    SetBarcodeType(static_cast<TfrxBarcodeType>(PropInt(value)));
    UpdateTextValue();
    break;
  case TItemProp::Rotation:
    // When TurnsBox holds for the old and new rotation, width and height swap before the new
    // rotation is stored.
    if (TurnsBox(FRotation, PropInt(value)))
      SwapWidthHeight();
    FRotation = PropInt(value);
    break;
  case TItemProp::PrintBetter:
    FPrintBetter = PropBool(value);
    break;
  case TItemProp::ShowText:
    FShowText = PropBool(value);
    break;
  case TItemProp::FontName:
    FFontName = PropText(value);
    break;
  case TItemProp::FontSize:
    // A size index is applied only when FontSizeHeight accepts it. The width is then reset to
    // zero; otherwise nothing changes.
    if (FontSizeHeight(PropInt(value), FFontHeight)) {
      FFontWidth = TLength();
      FFontSizeIndex = PropInt(value);
    }
    break;
  case TItemProp::FontHeight:
    FFontHeight = PropLength(value);
    break;
  case TItemProp::FontWidth:
    FFontWidth = PropLength(value);
    break;
  case TItemProp::CharSpace:
    FCharSpace = PropLength(value);
    break;
  case TItemProp::HAlign:
    FHAlign = PropInt(value);
    break;
  case TItemProp::FontWeight:
    // Bold is stored as weight 800 and normal as 400.
    FFontWeight = PropBool(value) ? 800 : 400;
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

bool TLabelBar1D::CheckBarcodeStr(TfrxBarcodeType tp, const QByteArray& data)
{
  return TfrxBarcode::CheckBarcodeStr(tp, data);
}

bool TLabelBar1D::CheckContent() const
{
  return CheckBarcodeStr(FBarcodeType, FTextValue.toLocal8Bit());
}

QString TLabelBar1D::ContentError() const
{
  if (FTextValue.isEmpty())
    return LangMsg(&TGLang::sMsgBarcodeValueEmpty);
  if (!CheckContent())
    return TLabelItem::ContentError();
  // The engine keeps this encoding, so the print that follows does not encode again.
  ObjBarcode->SetText(FTextValue.toLocal8Bit());
  ObjBarcode->SetTyp(FBarcodeType);
  ObjBarcode->SetChecksum(true);
  try {
    // A width of 0 is reported as an empty value.
    if (ObjBarcode->GetWidth() == 0)
      return LangMsg(&TGLang::sMsgBarcodeValueEmpty);
  } catch (const EVantrelError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
  return QString();
}

void TLabelBar1D::ApplyPrintBetter(TDotRect& rect, int s, int n)
{
  // With no module count, the rectangle is kept as it is.
  if (n <= 0)
    return;
  switch (s) {
  case 1:
    rect.Top += rect.Height() % n;
    if (rect.Height() == 0)
      rect.Top = rect.Bottom - n;
    break;
  case 2:
    rect.Left += rect.Width() % n;
    if (rect.Width() == 0)
      rect.Left = rect.Right - n;
    break;
  case 3:
    rect.Bottom -= rect.Height() % n;
    if (rect.Height() == 0)
      rect.Bottom = rect.Top + n;
    break;
  default:
    // Trims the end opposite the start so the length is a multiple of n. Width 205 with n = 67
    // loses 4 dots, leaving 3 × 67. A width below n trims to 0 and is then set to exactly n.
    rect.Right -= rect.Width() % n;
    if (rect.Width() == 0)
      rect.Right = rect.Left + n;
    break;
  }
}

QString TLabelBar1D::PrintFitError(TLength xOff, TLength yOff, double dx, double dy, int Angle) const
{
  // A content error is reported by ContentError itself, so this check adds nothing.
  if (!ContentError().isEmpty())
    return QString();
  // Combines the print angle with the element's own rotation into quarter turns.
  const int turn = AddQuarterTurns(Angle, FRotation);
  TDotRect rect = PrintRect(xOff, yOff, dx, dy, Angle);
  // ContentError left the value in the engine: its length is known without encoding again.
  const int n = ObjBarcode->GetWidth();
  // Fitted to whole dots, a module is at least one dot, and a symbol longer than its rectangle grows.
  if (FPrintBetter)
    ApplyPrintBetter(rect, turn, n);
  else if (AlongLength(rect, turn) < n)
    return LangMsg(&TGLang::sMsgSymbolModuleBelowDot);
  // The fitted rectangle must also lie on the label cell.
  return OnLabelCell(rect, xOff, yOff, dx, dy, Angle) ? QString() : LangMsg(&TGLang::sMsgSymbolPastLabel);
}

void TLabelBar1D::FitRect(TDotRect& rect, int s) const
{
  if (FPrintBetter)
    ApplyPrintBetter(rect, s, ObjBarcode->GetWidth());
}

void TLabelBar1D::PrepareEngine(int turn, TDotRect& rect)
{
  // Loads the engine again for each drawing, because the value may have changed since the last
  // encoding.
  ObjBarcode->SetText(FTextValue.toLocal8Bit());
  ObjBarcode->SetTyp(FBarcodeType);
  ObjBarcode->SetChecksum(true);
  ObjBarcode->SetAngle(turn * 90);
  FitRect(rect, turn);
}

void TLabelBar1D::DrawBars(QPainter* Canvas, int turn, TDotRect rect)
{
  PrepareEngine(turn, rect);
  TLinearBarcodeDraw::DrawBarcode(*ObjBarcode, *Canvas, rect.ToQRect(), false);
}

void TLabelBar1D::DrawContentError(QPainter* Canvas, const TDotRect& rect, double d) const
{
  Canvas->save();
  QFont font(FFontName);
  // The pixel size is the font height in dots, at least 1.
  font.setPixelSize(qMax(1, TruncDots(d * FFontHeight.ToMM())));
  Canvas->setFont(font);
  Canvas->setPen(Qt::black);
  Canvas->drawText(rect.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromUtf16(KContentError) + FTextValue);
  Canvas->restore();
}

void TLabelBar1D::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  // On screen both axes use the owner's dots per mm and there is no extra angle.
  const double d = FOwner->DotsPerMM();
  const TDotRect rect = PrintRect(xOff, yOff, d, d, 0);
  if (CheckContent()) {
    // A value the encoder refuses (it would print another one) shows as one of unsuitable characters.
    try {
      DrawBars(Canvas, AddQuarterTurns(FRotation, 0), rect);
      // BarWidth is updated only after a successful draw.
      BarWidth = ObjBarcode->GetWidth();
    } catch (const std::exception&) {
      DrawContentError(Canvas, rect, d);
    }
  } else if (!FTextValue.isEmpty()) {
    // An invalid value that is not empty shows the error text; an empty one draws nothing.
    DrawContentError(Canvas, rect, d);
  }
  if (FShowText)
    Print_text_com(Canvas, xOff, yOff, d, d, 0);
}

void TLabelBar1D::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  const TDotRect rect = PrintRect(xOff, yOff, dx, dy, Angle);
  if (CheckContent()) {
    // A check field records the printed value in its owner.
    if (FIsCheckField)
      FOwner->FCheckItemStr = FTextValue;
    try {
      DrawBars(Canvas, AddQuarterTurns(Angle, FRotation), rect);
    } catch (const std::exception&) {
    }
  }
  if (FShowText)
    Print_text_com(Canvas, xOff, yOff, dx, dy, Angle);
}

QString TLabelBar1D::HumanReadableText() const
{
  return IsEan128Type(FBarcodeType) ? FTextValueGS1 : QString::fromLocal8Bit(ObjBarcode->TextReal());
}

void TLabelBar1D::Print_text_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  if (FTextValue.isEmpty())
    return;
  const QStringList lines = HumanReadableText().split(QStringLiteral("\r\n"));
  const int s = AddQuarterTurns(FRotation, Angle);
  TRotatedTextFont font;
  font.FaceName = FFontName;
  // Every font dimension converts with dx, including the height.
  font.FontWidth = TruncDots(dx * FFontWidth.ToMM());
  font.FontHeight = TruncDots(dx * FFontHeight.ToMM());
  font.Weight = FFontWeight;
  font.Direction = s;
  font.CharSpace = TruncDots(dx * FCharSpace.ToMM());
  TDotRect rect = PrintRect(xOff, yOff, dx, dy, Angle);
  try {
    FitRect(rect, s);
  } catch (const std::exception&) {
    // The engine holds a value it cannot encode: the line keeps the unfitted rectangle.
  }
  // FitTextToRect shrinks the font in place, so h is read after fitting.
  const TRotatedTextLayout layout = FitTextToRect(lines, rect, font);
  const int h = font.FontHeight;
  const TDotRect band = TextBand(layout.Rect, s, h);
  Canvas->save();
  const std::vector<TDigitZone> zones = DigitZones(FBarcodeType);
  if (!zones.empty()) {
    // The lines are joined so that zone positions count characters across the whole text.
    const QString text = lines.join(QString());
    for (const TDigitZone& z : zones) {
      const TDotRect zone = ZoneRect(z, band, s, h);
      // Each zone is cleared to white before its digits are drawn over the bars.
      Canvas->fillRect(zone.ToQRect(), Qt::white);
      DrawRotatedText(Canvas, {text.mid(z.First, z.Count)}, zone, font, FHAlign, 2);
    }
  } else {
    // When the band is longer than the rectangle, HAlign 1 centres it and 2 aligns it to the end.
    // A surplus of 10 dots with HAlign 1 moves it by 5.
    const int diff = AlongLength(band, s) - AlongLength(rect, s);
    int shift = 0;
    if (diff > 0 && FHAlign == 1)
      shift = RoundDots(diff / 2.0);
    else if (diff > 0 && FHAlign == 2)
      shift = diff;
    const TDotRect shifted = ShiftToStart(band, s, shift);
    Canvas->fillRect(ClearArea(shifted, s).ToQRect(), Qt::white);
    DrawRotatedText(Canvas, layout.Lines, shifted, font, FHAlign, 2);
  }
  Canvas->restore();
}

std::unique_ptr<TLabelItem> TLabelBar1D::Copy()
{
  // The copy is shifted 5 mm right and down, and it is never a check field.
  auto copy = std::make_unique<TLabelBar1D>(FOwner);
  copy->FOrder = FOrder;
  copy->FName = FName;
  copy->FRotation = FRotation;
  copy->FShowText = FShowText;
  copy->SetBarcodeType(FBarcodeType);
  copy->SetText(FText);
  copy->FPrintBetter = FPrintBetter;
  copy->FFontName = FFontName;
  copy->FFontHeight = FFontHeight;
  copy->FFontWidth = FFontWidth;
  copy->FFontSizeIndex = FFontSizeIndex;
  copy->FFontWeight = FFontWeight;
  copy->FHAlign = FHAlign;
  copy->FCharSpace = FCharSpace;
  copy->FLeft = FLeft + 5_mm;
  copy->FTop = FTop + 5_mm;
  copy->FRight = FRight + 5_mm;
  copy->FBottom = FBottom + 5_mm;
  copy->FIsCheckField = false;
  return copy;
}

void TLabelBar1D::SizingRightFont_d(TLength X, TLength)
{
  // Only a positive width follows the drag, and it is kept at least KMinFontWidth. Zero or a
  // negative width stays as it is.
  if (FFontWidth > TLength())
    FFontWidth += X;
  if (FFontWidth > TLength() && FFontWidth < KMinFontWidth)
    FFontWidth = KMinFontWidth;
}

void TLabelBar1D::SizingBottomFont_d(TLength, TLength Y)
{
  if (FFontHeight > TLength())
    FFontHeight += Y;
  // A height that is zero or negative is also raised to 1 mm.
  if (FFontHeight < KMinFontHeight)
    FFontHeight = KMinFontHeight;
}

// "Left", "Top", "Width" and "Height" come with the base keys.
void TLabelBar1D::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.SetSonInt("BarcodeType", static_cast<int>(FBarcodeType));
  node.SetSonBool("ShowText", FShowText);
  node.SetSonBool("PrintBetter", FPrintBetter);
  node.SetSonInt("Rotation", FRotation);
  node.vecSetSonValue("Text", FText);
  node.SetSonBool("IsCheckField", FIsCheckField);
  node.vecSetSonValue("FontName", FFontName);
  node.SetSonLength("FontHeight", FFontHeight);
  node.SetSonLength("FontWidth", FFontWidth);
  node.SetSonInt("FontSizeIndex", FFontSizeIndex);
  node.SetSonInt("FontWeight", FFontWeight);
  node.SetSonInt("HAlign", FHAlign);
  node.SetSonLength("CharSpace", FCharSpace);
}

void TLabelBar1D::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  // A missing type loads as 0.
  SetBarcodeType(static_cast<TfrxBarcodeType>(node.GetSonInt("BarcodeType", 0)));
  FShowText = node.GetSonBool("ShowText", false);
  // A missing PrintBetter flag loads as true.
  FPrintBetter = node.GetSonBool("PrintBetter", true);
  FRotation = node.GetSonInt("Rotation", 0);
  SetText(node.vecGetSonValue("Text"));
  FIsCheckField = node.GetSonBool("IsCheckField", false);
  FFontName = node.vecGetSonValue("FontName", QString::fromUtf16(KDefaultFontName));
  // The value is clamped to ±KMaxFontLength, and a zero height falls back to KDefaultFontHeight.
  FFontHeight = std::clamp(node.GetSonLength("FontHeight"), -KMaxFontLength, KMaxFontLength);
  if (FFontHeight == TLength())
    FFontHeight = KDefaultFontHeight;
  FFontWidth = std::clamp(node.GetSonLength("FontWidth"), -KMaxFontLength, KMaxFontLength);
  FFontSizeIndex = node.GetSonInt("FontSizeIndex", 13);
  // Any weight other than 800 loads as 400.
  FFontWeight = node.GetSonInt("FontWeight", 400) == 800 ? 800 : 400;
  FHAlign = node.GetSonInt("HAlign", 0);
  FCharSpace = std::clamp(node.GetSonLength("CharSpace"), -KMaxFontLength, KMaxFontLength);
}

void TLabelBar1D::ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const
{
  const double d = dx;
  // When text is shown, the font height is subtracted from the bar height. All values are rounded
  // to dots at dx per mm.
  const TLength height = FShowText ? Height() - FFontHeight : Height();
  sb += QStringLiteral("BARCODE 128 1 1 %1 %2 %3 %4\r\n")
          .arg(RoundDots(d * height.ToMM()))
          .arg(RoundDots(d * (FLeft + xOff).ToMM()))
          .arg(RoundDots(d * (FTop + yOff).ToMM()))
          .arg(QString::fromLocal8Bit(ObjBarcode->TextReal()));
}
