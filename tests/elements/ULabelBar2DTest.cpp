/*
 * Checks the two-dimensional barcode element for QR Code, Data Matrix and PDF417: defaults and
 * file defaults, key order and the locale-dependent aspect ratio, aspect-keeping sizing, what
 * prints when the encoder gives no symbol, GS1 and rotations, label fit, CPCL and copying. Symbol
 * modules are told from red error text by the red channel, and encoded content is checked by
 * running ZXingReader on rendered cells. The parameterised suite and the label-png tests save
 * labels, have label-png render them, and compare what the readers return or what the run costs.
 */
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ULabelBarPng.h"
#include "elements/ULabelBar2D.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

using B = TfrxBarcode2DType;

// As in the 1D tests: the document owns the element and the base pointer is cast back.
TLabelBar2D* AddBar(TLabelPrint& doc, B type, const QString& text)
{
  auto bar = std::make_unique<TLabelBar2D>(&doc);
  bar->SetBarcodeType(type);
  bar->SetText(text);
  return static_cast<TLabelBar2D*>(doc.AddItem(std::move(bar)));
}

// Symbol modules are black; error texts are red.
int BlackPixels(const QImage& image)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += qRed(image.pixel(x, y)) < 128;
  return n;
}

QImage Screen(TLabelBar2D& bar)
{
  // A white 400 x 400 screen, drawn at zero offset and scale 1.
  QImage screen(400, 400, QImage::Format_RGB32);
  screen.fill(Qt::white);
  QPainter painter(&screen);
  bar.DrawSelf(&painter, TLength(), TLength(), 1, false);
  return screen;
}

QImage PrintCell(TLabelPrint& doc)
{
  return TLabelRender(doc).RenderCell(0, 0, 8, 8);
}

} // namespace

class ULabelBar2DTest : public ::testing::Test {
protected:
  TLabelPrint doc;
};

TEST_F(ULabelBar2DTest, ANewElementIsAQRCodeOfTenDigits)
{
  TLabelBar2D bar(&doc);
  EXPECT_EQ(bar.Left(), 10_mm);
  EXPECT_EQ(bar.Top(), 10_mm);
  EXPECT_EQ(bar.Right(), 20_mm);
  EXPECT_EQ(bar.Bottom(), 20_mm);
  EXPECT_TRUE(bar.IsRegularRect);
  EXPECT_FALSE(bar.IsGS1());
  EXPECT_TRUE(bar.KeepsSquare());
  EXPECT_EQ(bar.Text(), "1234567890");
  EXPECT_EQ(bar.BarcodeType(), B::bcCodeQR);
  EXPECT_EQ(bar.View().BarType(), B::bcCodeQR);
  EXPECT_FALSE(bar.View().ShowText());
  EXPECT_EQ(bar.View().Text(), "1234567890");
  EXPECT_EQ(bar.QREncoding(), 4);
  EXPECT_EQ(bar.QRPixelSize(), 4);
  EXPECT_EQ(bar.DMCodePage(), 1251);
  EXPECT_EQ(bar.DMPixelSize(), 4);
  EXPECT_EQ(bar.PDFAspectRatio(), 0.5);
  EXPECT_EQ(bar.PDFCodePage(), 437);
  EXPECT_EQ(bar.PDFPixelWidth(), 2);
  EXPECT_EQ(bar.PDFPixelHeight(), 8);
}

TEST_F(ULabelBar2DTest, AnEntryWithoutTypeIsPDF417WithTheReaderDefaults)
{
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromString("<TLabelBar2D><Text>x</Text></TLabelBar2D>"));
  TLabelBar2D bar(&doc);
  // Non-default values set first show that loading resets them to the reader's defaults instead of
  // keeping them.
  bar.SetQRPixelSize(9);
  bar.SetPDFAspectRatio(3);
  bar.Load4Node(xml.Root());
  EXPECT_EQ(bar.BarcodeType(), B::bcCodePDF417);
  EXPECT_EQ(bar.Text(), "x");
  EXPECT_EQ(bar.QRPixelSize(), 4);
  EXPECT_EQ(bar.QREncoding(), 4);
  EXPECT_EQ(bar.DMCodePage(), 1251);
  EXPECT_EQ(bar.PDFAspectRatio(), 0.5);
  EXPECT_EQ(bar.PDFPixelHeight(), 8);
  EXPECT_FALSE(bar.IsCheckField());
}

TEST_F(ULabelBar2DTest, RoundTripKeepsEveryKeyInOrder)
{
  TLabelBar2D bar(&doc);
  bar.SetName("Barcode2D4");
  bar.SetText("round trip");
  bar.SetRotation(2);
  bar.SetBarcodeType(B::bcCodeDataMatrix);
  bar.SetIsCheckField(true);
  bar.SetQREncoding(7);
  bar.SetQRQuietZone(2);
  bar.SetQRErrorLevels(3);
  bar.SetQRPixelSize(6);
  bar.SetDMCodePage(936);
  bar.SetDMPixelSize(5);
  bar.SetDMSymbolSize(9);
  bar.SetDMEncoding(2);
  bar.SetPDFAspectRatio(0.25);
  bar.SetPDFColumns(4);
  bar.SetPDFRows(12);
  bar.SetPDFErrorCorrection(3);
  bar.SetPDFCodePage(1252);
  bar.SetPDFCompactionMode(2);
  bar.SetPDFPixelWidth(3);
  bar.SetPDFPixelHeight(9);
  TXmlDocument xml;
  xml.LoadFromString("<TLabelBar2D/>");
  bar.Save2Node(xml.Root());
  QStringList keys;
  for (const TXmlNode& child : xml.Root().Children())
    keys << child.Name();
  EXPECT_EQ(keys.join(','), "Name,Left,Top,Width,Height,Order,Selected,IsLock,IsConvert,IsGS1,GS1Template,Text,"
                            "Rotation,BarcodeType,IsCheckField,QREncoding,QRQuietZone,QRErrorLevels,QRPixelSize,"
                            "DMCodePage,DMPixelSize,DMSymbolSize,DMEncoding,PDFAspectRatio,PDFColumns,PDFRows,"
                            "PDFErrorCorrection,PDFCodePage,PDFCompactionMode,PDFPixelWidth,PDFPixelHeight");
  TLabelBar2D back(&doc);
  back.Load4Node(xml.Root());
  TXmlDocument again;
  again.LoadFromString("<TLabelBar2D/>");
  back.Save2Node(again.Root());
  EXPECT_EQ(again.SaveToString(), xml.SaveToString());
  EXPECT_EQ(back.PDFAspectRatio(), 0.25);
  EXPECT_EQ(back.DMEncoding(), 2);
}

TEST_F(ULabelBar2DTest, AspectRatioFollowsTheLocaleAndReadsEitherSeparator)
{
  const QLocale before;
  // The default locale is process-wide; the checks here are EXPECTs, which do not return, so the
  // restore below always runs.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TLabelBar2D bar(&doc);
  TXmlDocument xml;
  xml.LoadFromString("<TLabelBar2D/>");
  bar.Save2Node(xml.Root());
  EXPECT_EQ(xml.Root().vecGetSonValue("PDFAspectRatio"), "0,5");
  bar.SetPDFAspectRatio(2);
  // Aspect set to 2 first, so getting 0.5 back shows the comma form parses under this locale.
  bar.Load4Node(xml.Root());
  EXPECT_EQ(bar.PDFAspectRatio(), 0.5);
  QLocale::setDefault(before);
  // Back in the earlier locale a dot-separated value is read as well.
  xml.Root().vecSetSonValue("PDFAspectRatio", "1.5");
  bar.Load4Node(xml.Root());
  EXPECT_EQ(bar.PDFAspectRatio(), 1.5);
}

TEST_F(ULabelBar2DTest, SizingKeepsTheSymbolsAspect)
{
  TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, "1234567890");
  // Left stays at 10 mm, so the symbol becomes a 20 mm square.
  bar->SetRight(30_mm); // 20 mm square
  // While dragging, the width follows the handle exactly and the height follows in whole
  // millimetres, 25.4 → 25; StopSizing squares the width to 25, and dragging the bottom to 20.4
  // brings the width to 20.
  bar->SizingRight_d(TLength::FromMM(5.4), TLength());
  EXPECT_EQ(bar->Width(), TLength::FromMM(25.4));
  EXPECT_EQ(bar->Height(), 25_mm);
  bar->StopSizing();
  EXPECT_EQ(bar->Width(), 25_mm);
  bar->SizingBottom_d(TLength(), TLength::FromMM(-4.6));
  EXPECT_EQ(bar->Width(), 20_mm);
  bar->SetWidth(13_mm);
  bar->AdjustHeight();
  EXPECT_EQ(bar->Height(), 13_mm);
  bar->SetHeight(TLength::FromMM(7.5));
  bar->AdjustWidth();
  EXPECT_EQ(bar->Width(), 8_mm); // 7.5 rounds half to even
}

TEST_F(ULabelBar2DTest, AnEmptySymbolSizesFreelyAndDrawsNothing)
{
  // More than a QR Code holds: the encoder gives no symbol, only its error text.
  TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, QString(8000, QChar('A')));
  EXPECT_TRUE(bar->SymbolSize().isEmpty());
  bar->SizingRight_d(TLength::FromMM(7.3), TLength());
  bar->StopSizing();
  EXPECT_EQ(bar->Width(), TLength::FromMM(17.3));
  EXPECT_EQ(bar->Height(), 10_mm);
  bar->AdjustWH();
  bar->AdjustHeight();
  bar->AdjustWidth();
  EXPECT_EQ(bar->Height(), 10_mm);
  // Moving still works: 10 + 3 = 13 mm.
  bar->StartMoving(0_mm, 0_mm);
  bar->DoingMoving(3_mm, 4_mm);
  EXPECT_EQ(bar->Left(), 13_mm);
  // On screen and in print only the error text is drawn, no modules.
  EXPECT_EQ(BlackPixels(Screen(*bar)), 0);
  EXPECT_GT(DarkPixels(Screen(*bar)), 0);
  EXPECT_EQ(BlackPixels(PrintCell(doc)), 0);
  // A Data Matrix too long for its fixed size shows its error text instead.
  TLabelBar2D* dm = AddBar(doc, B::bcCodeDataMatrix, QString(100, QChar('7')));
  // Size index 1 is too small for 100 digits; the bottom handle then moves only the height, 10 + 3
  // = 13 mm.
  dm->SetDMSymbolSize(1);
  EXPECT_TRUE(dm->SymbolSize().isEmpty());
  dm->SizingBottom_d(TLength(), 3_mm);
  EXPECT_EQ(dm->Height(), 13_mm);
  EXPECT_EQ(dm->Width(), 10_mm);
  EXPECT_FALSE(dm->View().ErrorText().isEmpty());
}

// What ZXingReader reads in a picture, empty when it finds nothing.
QByteArray Read(const QImage& image)
{
  QTemporaryDir dir;
  const QString png = dir.filePath("cell.png");
  image.save(png);
  QProcess reader;
  reader.start("ZXingReader", {"-bytes", png});
  // Waits up to a minute for the reader and returns its trimmed standard output.
  reader.waitForFinished(60000);
  return reader.readAllStandardOutput().trimmed();
}

TEST_F(ULabelBar2DTest, AFailedValueLeavesNoSymbolHoweverOftenItIsDrawn)
{
  // PDF417 raises "The text is too big."; the previous value's symbol must not stand in for it.
  TLabelBar2D* bar = AddBar(doc, B::bcCodePDF417, "previous value");
  bar->SetWidth(40_mm);
  // AdjustHeight sets the height for a 40 mm width, and the first read must succeed so later empty
  // reads mean something.
  bar->AdjustHeight();
  ASSERT_EQ(Read(PrintCell(doc)), "previous value");
  bar->SetText(QString(6000, QChar('A')));
  // Three draws in a row, so a symbol kept from the earlier value would show on one of them.
  for (int draw = 0; draw < 3; ++draw) {
    const QImage cell = PrintCell(doc);
    EXPECT_EQ(BlackPixels(cell), 0);
    EXPECT_GT(DarkPixels(cell), 0); // the error text in red
    EXPECT_EQ(Read(cell), "");
    EXPECT_EQ(BlackPixels(Screen(*bar)), 0);
  }
  bar->SetText("next value");
  EXPECT_EQ(Read(PrintCell(doc)), "next value");
}

TEST_F(ULabelBar2DTest, QRTextTheEncodingCannotTakeShowsTheEncodersError)
{
  // A character that Shift_JIS lacks, and a GS1 character above 255: no symbol, the error text instead.
  const struct {
    int Encoding;
    const char* Text;
  } cases[] = {{6, "漢字 😀"}, {7, "&1;10€12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Each case gets its own document, so one element's error cannot carry into the next.
    TLabelPrint one;
    TLabelBar2D* bar = AddBar(one, B::bcCodeQR, QString::fromUtf8(c.Text));
    bar->SetQREncoding(c.Encoding);
    const QImage cell = PrintCell(one);
    EXPECT_EQ(BlackPixels(cell), 0);
    EXPECT_GT(DarkPixels(cell), 0);
    EXPECT_EQ(Read(cell), "");
    EXPECT_EQ(bar->View().ErrorText(), "The text holds characters that this QR Code encoding cannot take.");
  }
}

TEST_F(ULabelBar2DTest, AnEmptyValueLeavesTheAreaBlankAndTheCheckValueAlone)
{
  TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, "");
  bar->SetIsCheckField(true);
  // An empty value draws nothing and leaves the check value; any text both draws and becomes the
  // check value.
  doc.FCheckItemStr = "before";
  EXPECT_EQ(DarkPixels(PrintCell(doc)), 0);
  EXPECT_EQ(DarkPixels(Screen(*bar)), 0);
  EXPECT_EQ(doc.FCheckItemStr, "before");
  bar->SetText("now");
  EXPECT_GT(DarkPixels(PrintCell(doc)), 0);
  EXPECT_GT(DarkPixels(Screen(*bar)), 0);
  EXPECT_EQ(doc.FCheckItemStr, "now");
}

TEST_F(ULabelBar2DTest, GS1DataMatrixStartsWithOneGroupSeparator)
{
  const QString gs(QChar(0x1D));
  struct TCase {
    B Type;
    QString Value;
    QString Encoded;
  };
  // A GS1 Data Matrix value gains one leading 0x1D unless it already starts with one; a GS1 QR
  // Code value is encoded unchanged.
  const TCase cases[] = {
    {B::bcCodeDataMatrix, "0112345678901231", gs + "0112345678901231"},
    {B::bcCodeDataMatrix, gs + "0112345678901231", gs + "0112345678901231"},
    {B::bcCodeQR, "0112345678901231", "0112345678901231"},
  };
  for (const TCase& c : cases) {
    TLabelBar2D* bar = AddBar(doc, c.Type, c.Value);
    bar->SetIsGS1(true);
    // Printing the cell comes before View() is read.
    PrintCell(doc);
    EXPECT_EQ(bar->View().Text(), c.Encoded);
    // Each case's element is removed, so the next case's element is the only one.
    doc.DelItem(bar);
  }
}

TEST_F(ULabelBar2DTest, PageTurnAndRotationAddUp)
{
  TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, "turns");
  QImage image(800, 800, QImage::Format_RGB32);
  QPainter painter(&image);
  struct TCase {
    int Rotation;
    int Angle;
    int Degrees;
  };
  // Degrees are rotation plus sheet turn, wrapped at four, times 90: 3 + 1 = 4 → 0, 2 + 3 = 5 →
  // 90.
  for (const TCase& c : {TCase{3, 1, 0}, TCase{1, 1, 180}, TCase{2, 3, 90}, TCase{0, 3, 270}}) {
    bar->SetRotation(c.Rotation);
    bar->Print_com(&painter, TLength(), TLength(), 8, 8, c.Angle);
    EXPECT_EQ(bar->View().Rotation(), c.Degrees) << c.Rotation << " " << c.Angle;
  }
}

// A symbol is stretched over its rectangle: at 8 dots per millimetre a version 1 QR Code (21 modules) needs
// 2.625 mm, the PDF417 of one column that "Lot 7" takes (86 modules of 2 pixels beside rows of 8) needs
// 10.75 mm across, and every symbol must stay on its label.
TEST_F(ULabelBar2DTest, ASymbolPrintsOnlyOnItsLabelWithModulesOfADotOrMore)
{
  doc.FPaperWidth = doc.FWidth = 60_mm;
  doc.FPaperHeight = doc.FHeight = 30_mm;
  const QString past = LangMsg(&TGLang::sMsgSymbolPastLabel);
  const QString fine = LangMsg(&TGLang::sMsgSymbolModuleBelowDot);
  struct TCase {
    B Type;
    QRectF Mm;
    int Angle;
    QString Error;
  };
  // At 8 dots per mm 2.625 mm is 21 dots, one per module, and 2.5 mm is 20, too few; the PDF417
  // needs 86 dots across, so 11 mm (88) fits and 10.5 mm (84) does not, while 0.25 mm is only 2
  // dots tall; x 55 mm plus 8 mm runs past 60.
  const TCase cases[] = {
    {B::bcCodeQR, {4, 4, 8, 8}, 0, {}},
    {B::bcCodeQR, {4, 4, 2.625, 2.625}, 0, {}},
    {B::bcCodeQR, {4, 4, 2.5, 2.5}, 0, fine},
    {B::bcCodeQR, {4, 4, 20, 2.5}, 1, fine},
    {B::bcCodeQR, {0, 0, 30, 30}, 0, {}},
    {B::bcCodeQR, {55, 4, 8, 8}, 0, past},
    {B::bcCodeQR, {55, 4, 8, 8}, 3, past},
    {B::bcCodePDF417, {4, 4, 11, 20}, 0, {}},
    {B::bcCodePDF417, {4, 4, 10.5, 20}, 0, fine},
    {B::bcCodePDF417, {4, 4, 11, 0.25}, 0, fine},
  };
  // One element serves every case and takes the case's type before its geometry.
  TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, "Lot 7");
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("%1: %2,%3 %4x%5 angle %6")
                   .arg(int(c.Type)).arg(c.Mm.left()).arg(c.Mm.top()).arg(c.Mm.width()).arg(c.Mm.height())
                   .arg(c.Angle).toStdString());
    bar->SetBarcodeType(c.Type);
    bar->SetLeft(TLength::FromMM(c.Mm.left()));
    bar->SetTop(TLength::FromMM(c.Mm.top()));
    bar->SetWidth(TLength::FromMM(c.Mm.width()));
    bar->SetHeight(TLength::FromMM(c.Mm.height()));
    EXPECT_EQ(bar->PrintFitError(TLength(), TLength(), 8, 8, c.Angle), c.Error);
  }
}

TEST_F(ULabelBar2DTest, CpclIsAlwaysAQRCommand)
{
  TLabelBar2D* bar = AddBar(doc, B::bcCodeDataMatrix, "DM text");
  bar->SetRotation(1);
  QString sb;
  // Neither the Data Matrix type nor the rotation appears: x is 10 + 1 mm, y 10 + 0.5 mm.
  bar->ConvertToCmd(sb, 8, 1_mm, TLength::FromMM(0.5));
  // x Round(8 x 11) = 88, y Round(8 x 10.5) = 84.
  EXPECT_EQ(sb, "B QR 88 84 M 2 U 4\r\nMA,DM text\r\nENDQR\r\n");
}

TEST_F(ULabelBar2DTest, CopyShiftsAndKeepsEveryOption)
{
  TLabelBar2D* bar = AddBar(doc, B::bcCodeDataMatrix, "copy");
  bar->SetIsCheckField(true);
  bar->SetRotation(3);
  bar->SetQRErrorLevels(2);
  bar->SetDMSymbolSize(4);
  bar->SetPDFRows(7);
  bar->SetPDFAspectRatio(1.25);
  auto copy = bar->Copy();
  auto* c = dynamic_cast<TLabelBar2D*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Name(), bar->Name());
  // The copy stands 5 mm right and down (Left 15, Bottom 25), drops the check-field flag and keeps
  // the symbology options.
  EXPECT_EQ(c->Left(), 15_mm);
  EXPECT_EQ(c->Bottom(), 25_mm);
  EXPECT_EQ(c->Text(), "copy");
  EXPECT_EQ(c->BarcodeType(), B::bcCodeDataMatrix);
  EXPECT_EQ(c->Rotation(), 3);
  EXPECT_FALSE(c->IsCheckField());
  EXPECT_EQ(c->QRErrorLevels(), 2);
  EXPECT_EQ(c->DMSymbolSize(), 4);
  EXPECT_EQ(c->PDFRows(), 7);
  EXPECT_EQ(c->PDFAspectRatio(), 1.25);
}

// QR Code, Data Matrix and PDF417 elements printed by label-png at 203 and 300 dpi at every page turn and
// element rotation: ZXingReader (and zbarimg for QR Code) read the element's resolved value.
struct TBar2DDecodeCase {
  const char* Name;
  B Type;
  QString Text;
  bool IsGS1;
  QByteArray Bytes;
  QByteArray Identifier;
  bool Zbar;
  int DMSymbolSize{0};
};

class ULabelBar2DDecodeTest : public ::testing::TestWithParam<TBar2DDecodeCase> {};

TEST_P(ULabelBar2DDecodeTest, ReadersGetTheValueAtEveryTurnAndResolution)
{
  const TBar2DDecodeCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Called with an element rotation; each call adds one element with the case's options.
  const auto labels = SaveLabelsAtEveryTurn(dir.path(), [&](TLabelPrint& doc, int rotation) {
    TLabelBar2D* bar = AddBar(doc, c.Type, c.Text);
    bar->SetIsGS1(c.IsGS1);
    bar->SetText(c.Text);
    bar->SetRotation(rotation);
    bar->SetDMSymbolSize(c.DMSymbolSize);
    // Over the middle of the 90 x 70 mm label, where ZXingReader starts looking for a Data Matrix.
    bar->SetLeft(30_mm);
    bar->SetTop(20_mm);
    bar->SetWidth(30_mm);
    bar->SetHeight(30_mm);
    bar->AdjustWH();
  });
  for (const TLabelPngRead& r : RenderAndRead(labels, dir.path(), false)) {
    SCOPED_TRACE(QString("%1 %2 dpi").arg(r.Name).arg(r.Dpi).toStdString());
    ASSERT_EQ(r.RenderExit, 0) << r.RenderErr.toStdString();
    // Compared as hex, so failures show any control or multibyte bytes.
    EXPECT_EQ(r.ZXing.toHex(' '), c.Bytes.toHex(' '));
    // The symbology identifier shows how the reader saw the symbol: ]d2 marks the Data Matrix as
    // GS1, ]d1 as plain.
    EXPECT_EQ(r.ZXingIdentifier, c.Identifier);
    if (c.Zbar) {
      EXPECT_EQ(r.Zbar.toHex(' '), c.Bytes.toHex(' '));
    }
  }
}

// Each case gives the type, the element text, the GS1 flag, the bytes expected, the symbology
// identifier, whether zbarimg reads it too and, for Data Matrix, a fixed size index.
INSTANTIATE_TEST_SUITE_P(Symbologies, ULabelBar2DDecodeTest, ::testing::Values(
  TBar2DDecodeCase{"QR", B::bcCodeQR, "Vantrel label 0042", false, "Vantrel label 0042", "]Q1", true},
  TBar2DDecodeCase{"QRUtf8", B::bcCodeQR, QString::fromUtf8("标签 Größe"), false, "\xe6\xa0\x87\xe7\xad\xbe Gr\xc3\xb6\xc3\x9f" "e", "]Q1", true},
  // ZXingReader reads stretched Data Matrix symbols only when they are square: the size is fixed at 18 x 18.
  TBar2DDecodeCase{"DataMatrix", B::bcCodeDataMatrix, "Vantrel DM 0042", false, "Vantrel DM 0042", "]d1", false, 8},
  TBar2DDecodeCase{"DataMatrixGS1", B::bcCodeDataMatrix, "0112345678901231", true, "0112345678901231", "]d2", false, 8},
  TBar2DDecodeCase{"PDF417", B::bcCodePDF417, "Vantrel PDF417 0042", false, "Vantrel PDF417 0042", "]L2", false}),
  [](const ::testing::TestParamInfo<TBar2DDecodeCase>& info) { return std::string(info.param.Name); });

TEST(LabelPng, PrintsTheFirstCellWithAWhiteMarginOf5mm)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = SaveBarcodeLabel(dir.path(), "corner", 0, [](TLabelPrint& doc) {
    TLabelBar2D* bar = AddBar(doc, B::bcCodeQR, "corner");
    bar->SetLeft(TLength());
    bar->SetTop(TLength());
  });
  // The second entry names a file that does not exist, so label-png must fail on it with exit 1
  // and name it.
  const std::vector<TLabelPngRead> reads = RenderAndRead({{file, 203}, {dir.filePath("missing.mpt"), 203}}, dir.path(), false);
  ASSERT_EQ(reads[0].RenderExit, 0);
  const QImage png(reads[0].Png);
  // 90 x 70 mm at 203 dpi is 719 x 559 dots, and 5 mm is 40 dots on each side.
  EXPECT_EQ(png.size(), QSize(719 + 80, 559 + 80));
  EXPECT_EQ(DarkPixels(png.copy(0, 0, 40, png.height())), 0);
  EXPECT_EQ(DarkPixels(png.copy(0, 0, png.width(), 40)), 0);
  EXPECT_LT(qGray(png.pixel(40, 40)), 128); // the QR Code's finder corner
  EXPECT_EQ(reads[0].ZXing, "corner");
  EXPECT_EQ(reads[1].RenderExit, 1);
  EXPECT_TRUE(reads[1].RenderErr.contains("missing.mpt"));
}

// Characters a code page lacks once cost iconv a pass over the text around each: a Data Matrix of a
// million of them took half a minute to refuse. Now each kind of symbol refuses such a value at a cost
// of about its length.
TEST(LabelPng, ValuesOfCharactersTheCodePageLacksCostTheirLength)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLabelPrint doc;
  // 1 << 20 characters for Data Matrix, 1 << 19 pairs for PDF417 and 1 << 18 pairs for QR Code
  // with encoding 6, all saved to one label.
  AddBar(doc, B::bcCodeDataMatrix, QString::fromUtf8("中").repeated(1 << 20));
  AddBar(doc, B::bcCodePDF417, QString::fromUtf8("a中").repeated(1 << 19));
  AddBar(doc, B::bcCodeQR, QString::fromUtf8("漢😀").repeated(1 << 18))->SetQREncoding(6);
  const QString label = dir.filePath("lacking.mpt");
  doc.SaveToFile(label);
  // label-png runs as a child process whose CPU time is measured.
  const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, dir.filePath("out.png")});
  EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
  // Allows 25 CPU seconds under sanitizers and 5 otherwise.
  EXPECT_LT(run.CpuSeconds, KSanitized ? 25 : 5);
}
