/*
 * The two-dimensional barcode element (QR, Data Matrix, PDF417) keeps each symbology's options as
 * plain integers and hands them to the view's property object through SetBarProp before every
 * encoding. PrepareView encodes the resolved value at a quarter turn and returns the view's
 * bounds. DrawSymbol rebuilds its cached picture only when the encoder's output changes.
 * SymbolSize feeds the sizing and Adjust methods, which keep the element's rectangle to the
 * symbol's aspect in whole millimetres. Ordinals read from a file are clamped only when SetBarProp
 * passes them on.
 */
#include "elements/ULabelBar2D.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <exception>

#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UDataMatrixProperties.h"
#include "barcode/UPDF417Properties.h"
#include "barcode/UQRProperties.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

// Rounded half to even to whole millimetres.
TLength WholeMM(double mm)
{
  // Under the default rounding mode 12.5 gives 12 mm and 13.5 gives 14 mm.
  return TLength::FromWholeMM(static_cast<int64_t>(std::nearbyint(mm)));
}

// Option ordinals read from a file stay within what the encoders know.
template <class E> E Ordinal(int value, E last)
{
  // A negative value becomes the first ordinal and anything past last becomes last, so -1 maps to
  // 0.
  return static_cast<E>(std::clamp(value, 0, static_cast<int>(last)));
}

// Aspect ratios are written in the user's number form and read with either separator.
QString RatioToStr(double value)
{
  QLocale locale;
  // Group separators are left out because StrToRatio could not read them back.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

double StrToRatio(const QString& text, double Default)
{
  bool ok = false;
  // Commas become dots before a C-locale parse, so "0,5" and "0.5" both read 0.5; empty or
  // unreadable text gives Default.
  const double value = QLocale::c().toDouble(QString(text.trimmed()).replace(',', '.'), &ok);
  return ok ? value : Default;
}

// The QR encoding of GS1 data.
constexpr int KQREncodingGS1 = 7;

} // namespace

TLabelBar2D::TLabelBar2D(TLabelPrint* _Owner)
  : TLabelItem(_Owner), ObjBarcode(std::make_unique<TfrxBarcode2DView>())
{
  FLeft = 10_mm;
  FTop = 10_mm;
  FRight = 20_mm;
  FBottom = 20_mm;
  IsRegularRect = true;
  SetText(QStringLiteral("1234567890"));
  // The type and options reach the view before its first text is set.
  SetBarProp();
  ObjBarcode->SetText(FText);
  ObjBarcode->SetShowText(false);
  // FRotation counts quarter turns; the view takes degrees.
  ObjBarcode->SetRotation(FRotation * 90);
}

TLabelBar2D::~TLabelBar2D() = default;

void TLabelBar2D::SetBarProp() const
{
  // The properties object is fetched after the type is set, and the casts pick the option set that
  // matches it, so one symbology's fields are applied per call.
  ObjBarcode->SetBarType(FBarcodeType);
  TfrxBarcode2DProperties* prop = ObjBarcode->BarProperties();
  if (auto* qr = dynamic_cast<TfrxQRProperties*>(prop)) {
    qr->SetEncoding(Ordinal(FQREncoding, TQRCodeEncoding::qrGS1QR));
    // A negative quiet zone is passed on as 0.
    qr->SetQuietZone(qMax(0, FQRQuietZone));
    qr->SetErrorLevels(Ordinal(FQRErrorLevels, TQRErrorLevels::ecH));
    qr->SetPixelSize(FQRPixelSize);
  } else if (auto* dm = dynamic_cast<TfrxDataMatrixProperties*>(prop)) {
    dm->SetCodePage(FDMCodePage);
    dm->SetPixelSize(FDMPixelSize);
    dm->SetSymbolSize(Ordinal(FDMSymbolSize, DatamatrixSymbolSize::Size144x144));
    dm->SetEncoding(Ordinal(FDMEncoding, DatamatrixEncoding::Edifact));
  } else if (auto* pdf = dynamic_cast<TfrxPDF417Properties*>(prop)) {
    pdf->SetAspectRatio(FPDFAspectRatio);
    pdf->SetColumns(FPDFColumns);
    pdf->SetRows(FPDFRows);
    pdf->SetErrorCorrection(Ordinal(FPDFErrorCorrection, PDF417ErrorCorrection::Level8));
    pdf->SetCodePage(FPDFCodePage);
    pdf->SetCompactionMode(Ordinal(FPDFCompactionMode, PDF417CompactionMode::Binary));
    pdf->SetPixelWidth(FPDFPixelWidth);
    pdf->SetPixelHeight(FPDFPixelHeight);
  }
}

void TLabelBar2D::EncodeValue(const QString& v) const
{
  SetBarProp();
  // Only Data Matrix rewrites the text for GS1; for QR the GS1 switch works through FQREncoding in
  // SetProp.
  const bool gs1DataMatrix = FIsGS1 && FBarcodeType == TfrxBarcode2DType::bcCodeDataMatrix;
  ObjBarcode->SetText(gs1DataMatrix ? TfrxBarcodeDataMatrix::GS1Text(v) : v);
}

QString TLabelBar2D::ContentError() const
{
  if (FTextValue.isEmpty())
    return LangMsg(&TGLang::sMsgBarcodeValueEmpty);
  // The encoder keeps the message of a value it refuses; the view may change encoders on the way.
  QString raised;
  try {
    // Both kinds of exception are caught so that a refused value becomes a message, not a failure
    // of the check.
    EncodeValue(FTextValue);
  } catch (const EVantrelError& e) {
    raised = e.Message();
  } catch (const std::exception& e) {
    raised = QString::fromLocal8Bit(e.what());
  }
  const TfrxBarcode2DBase& code = ObjBarcode->BarCode();
  // The encoder's own error text comes before the caught message; a value with zero module size
  // counts as empty.
  if (!code.ErrorText().isEmpty())
    return code.ErrorText();
  if (!raised.isEmpty())
    return raised;
  if (code.ModuleWidth() == 0 || code.ModuleHeight() == 0)
    return LangMsg(&TGLang::sMsgBarcodeValueEmpty);
  return QString();
}

QSizeF TLabelBar2D::PrepareView(const QString& v, int degrees) const
{
  // An encoder that raises leaves no symbol and keeps its message, which the view draws like the other
  // encoders' error texts; without a message nothing is drawn.
  try {
    EncodeValue(v);
  } catch (const std::exception&) {
    if (ObjBarcode->ErrorText().isEmpty())
      return {};
  }
  // Show text is turned off again after each encoding, as SetOption does after each type change.
  ObjBarcode->SetShowText(false);
  ObjBarcode->SetRotation(degrees);
  // The size is that of the symbol already turned by degrees.
  return ObjBarcode->GetRealBounds().size();
}

void TLabelBar2D::DrawSymbol(QPainter* Canvas, const TDotRect& rect, QSizeF bounds)
{
  const TfrxBarcode2DBase& code = ObjBarcode->BarCode();
  // The key holds everything that shapes the picture, so an unchanged symbol is not repainted.
  const TSymbolKey key{code.Image().Bytes(), code.ModuleWidth(), code.ModuleHeight(), code.PixelWidth(),
                       code.PixelHeight(),   code.QuietZone(),   code.Rotation(),     bounds,
                       code.ErrorText()};
  if (!(key == FSymbolKey) || FSymbol.IsEmpty()) {
    // Bounds are rounded to dots with at least one dot each way.
    const QSize size(qMax(1, RoundDots(bounds.width())), qMax(1, RoundDots(bounds.height())));
    // Without error text or human-readable text and at zoom 1 or more, the dark module rectangles
    // are assigned directly.
    if (code.ErrorText().isEmpty() && !code.ShowText() && code.Zoom() >= 1) {
      // Just the modules: no picture needs painting.
      code.DarkModuleRects(FModules);
      FSymbol.Assign(size, FModules);
    } else {
      // The image is reused and reallocated only when its size changes; it is filled white before
      // the view paints on it.
      if (bit.size() != size)
        bit = QImage(size, QImage::Format_RGB32);
      bit.fill(Qt::white);
      {
        // The painter is scoped so it has finished before Assign reads the image.
        QPainter painter(&bit);
        ObjBarcode->Draw(painter, 1, 1, 0, 0);
      }
      FSymbol.Assign(bit);
    }
    FSymbolKey = key;
  }
  // The cached symbol is stretched over the rectangle.
  FSymbol.Draw(Canvas, rect.ToQRect());
}

QSizeF TLabelBar2D::SymbolSize() const
{
  // Only the element's own turn is used here, so the aspect matches the element as placed on the
  // label.
  if (FTextValue.isEmpty() || PrepareView(FTextValue, AddQuarterTurns(FRotation, 0) * 90).isEmpty())
    return {};
  const TfrxBarcode2DBase& code = ObjBarcode->BarCode();
  // An empty size tells the sizing code to size freely.
  if (code.ModuleWidth() == 0 || code.ModuleHeight() == 0 || !code.ErrorText().isEmpty())
    return {};
  return ObjBarcode->GetRealBounds().size();
}

void TLabelBar2D::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool)
{
  // Drawn at printer resolution with no page turn; zoom and selection are not used.
  const double d = FOwner->DotsPerMM();
  const TDotRect rect = PrintRect(xOff, yOff, d, d, 0);
  if (FTextValue.isEmpty())
    return;
  const QSizeF bounds = PrepareView(FTextValue, AddQuarterTurns(FRotation, 0) * 90);
  if (bounds.isEmpty())
    return;
  DrawSymbol(Canvas, rect, bounds);
}

QString TLabelBar2D::PrintFitError(TLength xOff, TLength yOff, double dx, double dy, int Angle) const
{
  // A content error is reported elsewhere, so no fit error is returned for it.
  if (!ContentError().isEmpty())
    return QString();
  const int turn = AddQuarterTurns(Angle, FRotation);
  const QSizeF bounds = PrepareView(FTextValue, turn * 90);
  if (bounds.isEmpty())
    return QString();
  const TDotRect rect = PrintRect(xOff, yOff, dx, dy, Angle);
  // The symbol is stretched over the rectangle; at an odd turn its module heights run along the width.
  const TfrxBarcode2DBase& code = ObjBarcode->BarCode();
  const int acrossWidth = turn % 2 ? code.PixelHeight() : code.PixelWidth();
  const int acrossHeight = turn % 2 ? code.PixelWidth() : code.PixelHeight();
  // For example, a rectangle 100 dots wide with 2 pixels per module and bounds 250 wide gives 200
  // < 250, less than one dot per module.
  if (rect.Width() * acrossWidth < bounds.width() || rect.Height() * acrossHeight < bounds.height())
    return LangMsg(&TGLang::sMsgSymbolModuleBelowDot);
  return OnLabelCell(rect, xOff, yOff, dx, dy, Angle) ? QString() : LangMsg(&TGLang::sMsgSymbolPastLabel);
}

void TLabelBar2D::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle)
{
  const TDotRect rect = PrintRect(xOff, yOff, dx, dy, Angle);
  if (FTextValue.isEmpty())
    return;
  if (FIsCheckField)
    FOwner->FCheckItemStr = FTextValue;
  const QSizeF bounds = PrepareView(FTextValue, AddQuarterTurns(Angle, FRotation) * 90);
  if (!bounds.isEmpty())
    DrawSymbol(Canvas, rect, bounds);
}

// Without a symbol (no value, a failed encoding) the element sizes freely.
void TLabelBar2D::SizingRight_d(TLength X, TLength Y)
{
  TLabelItem::SizingRight_d(X, Y);
  // For example, a width of 30 mm and a symbol of 200 by 100 give a height of 15 mm.
  const QSizeF s = SymbolSize();
  if (!s.isEmpty())
    SetHeight(WholeMM(Width().ToMM() / (s.width() / s.height())));
}

void TLabelBar2D::SizingBottom_d(TLength X, TLength Y)
{
  TLabelItem::SizingBottom_d(X, Y);
  const QSizeF s = SymbolSize();
  if (!s.isEmpty())
    SetWidth(WholeMM(Height().ToMM() * (s.width() / s.height())));
}

void TLabelBar2D::StopSizing()
{
  // The rectangle is fitted to the symbol before sizing is marked finished.
  AdjustWH();
  IsSizing = false;
}

void TLabelBar2D::AdjustWH()
{
  const QSizeF s = SymbolSize();
  if (s.isEmpty())
    return;
  // The side with the larger scale shrinks: 40 by 30 mm over a 100 by 100 symbol gives sx 0.4 and
  // sy 0.3, so the width becomes 30 mm.
  const double sx = Width().ToMM() / s.width();
  const double sy = Height().ToMM() / s.height();
  if (sy > sx)
    SetHeight(WholeMM(s.height() * sx));
  else if (sy < sx)
    SetWidth(WholeMM(s.width() * sy));
}

void TLabelBar2D::AdjustHeight()
{
  const QSizeF s = SymbolSize();
  if (!s.isEmpty())
    SetHeight(WholeMM(s.height() * Width().ToMM() / s.width()));
}

void TLabelBar2D::AdjustWidth()
{
  const QSizeF s = SymbolSize();
  if (!s.isEmpty())
    SetWidth(WholeMM(s.width() * Height().ToMM() / s.height()));
}

void TLabelBar2D::SetProp(TItemProp prop, const TPropValue& value)
{
  // Integer values go to SetOption first; an accepted option is pushed to the view and the width
  // is refitted to the height.
  if (std::holds_alternative<int>(value) && SetOption(prop, PropInt(value))) {
    SetBarProp();
    AdjustWidth();
    return;
  }
  switch (prop) {
  case TItemProp::Width:
    // Setting one side derives the other from the symbol's aspect.
    SetWidth(PropLength(value));
    AdjustHeight();
    break;
  case TItemProp::Height:
    SetHeight(PropLength(value));
    AdjustWidth();
    break;
  case TItemProp::Rotation2D:
    // The turn is stored without refitting the rectangle.
    FRotation = PropInt(value);
    break;
  case TItemProp::IsGS1:
    FIsGS1 = PropBool(value);
    if (FBarcodeType == TfrxBarcode2DType::bcCodeQR)
      FQREncoding = FIsGS1 ? KQREncodingGS1 : 0;
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

bool TLabelBar2D::SetOption(TItemProp prop, int value)
{
  switch (prop) {
  case TItemProp::BarcodeType2D:
    FBarcodeType = static_cast<TfrxBarcode2DType>(value);
    ObjBarcode->SetBarType(FBarcodeType);
    // The view's text is turned off after each type change.
    ObjBarcode->SetShowText(false);
    return true;
  case TItemProp::PDFErrorCorrection:
    FPDFErrorCorrection = value;
    return true;
  case TItemProp::PDFCodePage:
    FPDFCodePage = value;
    return true;
  case TItemProp::PDFCompactionMode:
    FPDFCompactionMode = value;
    return true;
  case TItemProp::DMCodePage:
    FDMCodePage = value;
    return true;
  case TItemProp::DMSymbolSize:
    FDMSymbolSize = value;
    return true;
  case TItemProp::DMEncoding:
    FDMEncoding = value;
    return true;
  case TItemProp::QRErrorLevels:
    FQRErrorLevels = value;
    return true;
  case TItemProp::QREncoding:
    // GS1 mode belongs to the GS1 switch alone.
    if (FIsGS1 || value == KQREncodingGS1)
      return false;
    FQREncoding = value;
    return true;
  default:
    return false;
  }
}

void TLabelBar2D::CopyOptions(TLabelBar2D& to) const
{
  // Copies the symbology options that Copy does not set itself.
  to.FQREncoding = FQREncoding;
  to.FQRQuietZone = FQRQuietZone;
  to.FQRErrorLevels = FQRErrorLevels;
  to.FQRPixelSize = FQRPixelSize;
  to.FDMPixelSize = FDMPixelSize;
  to.FDMSymbolSize = FDMSymbolSize;
  to.FDMEncoding = FDMEncoding;
  to.FDMCodePage = FDMCodePage;
  to.FPDFErrorCorrection = FPDFErrorCorrection;
  to.FPDFColumns = FPDFColumns;
  to.FPDFAspectRatio = FPDFAspectRatio;
  to.FPDFPixelHeight = FPDFPixelHeight;
  to.FPDFCodePage = FPDFCodePage;
  to.FPDFPixelWidth = FPDFPixelWidth;
  to.FPDFCompactionMode = FPDFCompactionMode;
  to.FPDFRows = FPDFRows;
}

std::unique_ptr<TLabelItem> TLabelBar2D::Copy()
{
  auto copy = std::make_unique<TLabelBar2D>(FOwner);
  copy->FOrder = FOrder;
  copy->FName = FName;
  // The copy is moved 5 mm right and down.
  copy->FLeft = FLeft + 5_mm;
  copy->FTop = FTop + 5_mm;
  copy->FRight = FRight + 5_mm;
  copy->FBottom = FBottom + 5_mm;
  copy->FRotation = FRotation;
  copy->FBarcodeType = FBarcodeType;
  copy->SetText(FText);
  // The copy does not write FCheckItemStr in Print_com.
  copy->FIsCheckField = false;
  CopyOptions(*copy);
  return copy;
}

void TLabelBar2D::Save2Node(TXmlNode node) const
{
  TLabelItem::Save2Node(node);
  node.vecSetSonValue("Text", FText);
  node.SetSonInt("Rotation", FRotation);
  node.SetSonInt("BarcodeType", static_cast<int>(FBarcodeType));
  node.SetSonBool("IsCheckField", FIsCheckField);
  node.SetSonInt("QREncoding", FQREncoding);
  node.SetSonInt("QRQuietZone", FQRQuietZone);
  node.SetSonInt("QRErrorLevels", FQRErrorLevels);
  node.SetSonInt("QRPixelSize", FQRPixelSize);
  node.SetSonInt("DMCodePage", FDMCodePage);
  node.SetSonInt("DMPixelSize", FDMPixelSize);
  node.SetSonInt("DMSymbolSize", FDMSymbolSize);
  node.SetSonInt("DMEncoding", FDMEncoding);
  // The ratio is written as locale text and read by StrToRatio.
  node.vecSetSonValue("PDFAspectRatio", RatioToStr(FPDFAspectRatio));
  node.SetSonInt("PDFColumns", FPDFColumns);
  node.SetSonInt("PDFRows", FPDFRows);
  node.SetSonInt("PDFErrorCorrection", FPDFErrorCorrection);
  node.SetSonInt("PDFCodePage", FPDFCodePage);
  node.SetSonInt("PDFCompactionMode", FPDFCompactionMode);
  node.SetSonInt("PDFPixelWidth", FPDFPixelWidth);
  node.SetSonInt("PDFPixelHeight", FPDFPixelHeight);
}

// An entry without "BarcodeType" is a PDF417 symbol, the only kind older labels held.
void TLabelBar2D::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  SetText(node.vecGetSonValue("Text"));
  FRotation = node.GetSonInt("Rotation", 0);
  // Types past QR are clamped to QR.
  FBarcodeType = Ordinal(node.GetSonInt("BarcodeType", 0), TfrxBarcode2DType::bcCodeQR);
  FIsCheckField = node.GetSonBool("IsCheckField", false);
  FQREncoding = node.GetSonInt("QREncoding", 4);
  FQRQuietZone = node.GetSonInt("QRQuietZone", 0);
  FQRErrorLevels = node.GetSonInt("QRErrorLevels", 0);
  // Pixel sizes are kept within 0..KMaxModulePixels here; the other ordinals are clamped only in
  // SetBarProp.
  FQRPixelSize = node.GetSonIntIn("QRPixelSize", 4, 0, KMaxModulePixels);
  FDMCodePage = node.GetSonInt("DMCodePage", 1251);
  FDMPixelSize = node.GetSonIntIn("DMPixelSize", 4, 0, KMaxModulePixels);
  FDMSymbolSize = node.GetSonInt("DMSymbolSize", 0);
  FDMEncoding = node.GetSonInt("DMEncoding", 0);
  // A missing or unreadable ratio reads as 0.5.
  FPDFAspectRatio = StrToRatio(node.vecGetSonValue("PDFAspectRatio"), 0.5);
  FPDFColumns = node.GetSonInt("PDFColumns", 0);
  FPDFRows = node.GetSonInt("PDFRows", 0);
  FPDFErrorCorrection = node.GetSonInt("PDFErrorCorrection", 0);
  FPDFCodePage = node.GetSonInt("PDFCodePage", 437);
  FPDFCompactionMode = node.GetSonInt("PDFCompactionMode", 0);
  FPDFPixelWidth = node.GetSonInt("PDFPixelWidth", 2);
  FPDFPixelHeight = node.GetSonInt("PDFPixelHeight", 8);
}

void TLabelBar2D::ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const
{
  const double d = dx;
  // The position is millimetres times dots per millimetre: 10 mm at 8 dots per millimetre gives
  // 80.
  sb += QStringLiteral("B QR %1 %2 M 2 U 4\r\n")
          .arg(RoundDots((FLeft + xOff).ToMM() * d))
          .arg(RoundDots(d * (FTop + yOff).ToMM()));
  sb += QStringLiteral("MA,") + FTextValue + QStringLiteral("\r\n");
  sb += QStringLiteral("ENDQR\r\n");
}

void TLabelBar2D::CreateMetaFile(const QString& sFileName) const
{
  // PDF417 writes no metafile; the other types write one only when the encoding gives bounds.
  if (FBarcodeType == TfrxBarcode2DType::bcCodePDF417)
    return;
  if (!PrepareView(FTextValue, AddQuarterTurns(FRotation, 0) * 90).isEmpty())
    ObjBarcode->BarCode().CreateMetaFile(sFileName);
}
