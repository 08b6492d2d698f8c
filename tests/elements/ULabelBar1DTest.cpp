/*
 * Checks the one-dimensional barcode element: defaults, GS1 by type, content checks, PrintBetter's
 * fitting to whole modules, label fit, file keys, copying, font handles, CPCL output and the
 * drawing of wrong or empty values. Most tests add an element to a plain document, print cell 0,0
 * at 8 dots per millimetre and count or compare pixels. The parameterised suite has label-png
 * render a label per page turn and element rotation at two resolutions, then checks the readers'
 * output and, through BarRuns, that every bar and space is whole modules wide.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

#include "ULabelBarPng.h"
#include "elements/ULabelBar1D.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

using T = TfrxBarcodeType;

// The document takes ownership; AddItem's base pointer is cast back, which holds because the item
// just made is a TLabelBar1D.
TLabelBar1D* AddBar(TLabelPrint& doc, T type, const QString& text)
{
  auto bar = std::make_unique<TLabelBar1D>(&doc);
  bar->SetBarcodeType(type);
  bar->SetText(text);
  return static_cast<TLabelBar1D*>(doc.AddItem(std::move(bar)));
}

int DarkPixelsIn(const QImage& image, const QRect& r)
{
  return DarkPixels(image.copy(r));
}

// The label cell as printed at page turn 0, at 8 dots per millimetre.
QImage PrintCell(TLabelPrint& doc, double d = 8)
{
  return TLabelRender(doc).RenderCell(0, 0, d, d);
}

// Runs of equal colour from the first dark pixel to the last along the lines of the picture, rows when
// the bars stand upright and columns when they lie: the runs that most lines share, which are the bars
// (a human-readable line crosses far fewer lines).
std::vector<int> BarRuns(const QImage& image, bool upright)
{
  const int lines = upright ? image.height() : image.width();
  const int length = upright ? image.width() : image.height();
  // A pixel is dark when its grey level is below 128; the lambda swaps coordinates so that i
  // always runs along a line.
  auto dark = [&](int line, int i) { return qGray(upright ? image.pixel(i, line) : image.pixel(line, i)) < 128; };
  std::map<std::vector<int>, int> seen;
  for (int line = 0; line < lines; ++line) {
    std::vector<int> runs;
    for (int i = 0; i < length; ++i) {
      const bool d = dark(line, i);
      // Light pixels before the first dark one are skipped, so every list starts with a bar.
      if (runs.empty() && !d)
        continue;
      // When runs is empty the test stops at its first operand, so dark(line, i - 1) is only read
      // after an earlier i pushed a run, never at -1.
      if (runs.empty() || d != dark(line, i - 1))
        runs.push_back(0);
      ++runs.back();
    }
    // Lists alternate dark and light from a dark run, so an even size ends light: 3,2,1,4 becomes
    // 3,2,1.
    if (!runs.empty() && runs.size() % 2 == 0)
      runs.pop_back(); // the light run after the last bar
    if (!runs.empty())
      ++seen[runs];
  }
  std::vector<int> best;
  int count = 0;
  // The map walks its keys in lexicographic order and only a strictly higher count replaces best,
  // so among lists seen equally often the smallest wins; a blank picture returns an empty list.
  for (const auto& [runs, n] : seen)
    if (n > count) {
      best = runs;
      count = n;
    }
  return best;
}

} // namespace

class ULabelBar1DTest : public ::testing::Test {
protected:
  TLabelPrint doc;
};

TEST_F(ULabelBar1DTest, ANewElementIsACode128OfTenDigits)
{
  TLabelBar1D bar(&doc);
  EXPECT_EQ(bar.Left(), 10_mm);
  EXPECT_EQ(bar.Top(), 10_mm);
  EXPECT_EQ(bar.Width(), 20_mm);
  EXPECT_EQ(bar.Height(), 10_mm);
  EXPECT_EQ(bar.BarcodeType(), T::bcCode128);
  EXPECT_EQ(bar.Text(), "1234567890");
  EXPECT_EQ(bar.TextValue(), "1234567890");
  EXPECT_TRUE(bar.ShowText());
  EXPECT_TRUE(bar.IsGS1());
  EXPECT_FALSE(bar.PrintBetter());
  EXPECT_TRUE(bar.IsRegularRect);
  EXPECT_EQ(bar.HAlign(), 1);
  EXPECT_EQ(bar.FontHeight(), TLength::FromRaw(31630));
  EXPECT_EQ(bar.FontName(), QString::fromUtf8("微软雅黑"));
  EXPECT_EQ(bar.FontSizeIndex(), 13);
  // Code 128 of ten digits: start C, five pairs, check, stop.
  EXPECT_EQ(bar.BarWidth, 11 * 7 + 13);
}

TEST_F(ULabelBar1DTest, BarcodeTypeDecidesGS1)
{
  TLabelBar1D bar(&doc);
  // Walks every type index below BarcodeTypeCount; the streamed index names the one that fails.
  for (int t = 0; t < BarcodeTypeCount; ++t) {
    bar.SetBarcodeType(static_cast<T>(t));
    EXPECT_EQ(bar.IsGS1(), (t >= 5 && t <= 8) || (t >= 21 && t <= 24)) << t;
  }
}

TEST_F(ULabelBar1DTest, ContentCheckPerSymbology)
{
  struct TCase {
    T Type;
    QByteArray Data;
    bool Ok;
  };
  // Each row pairs a symbology with raw bytes and the verdict of CheckBarcodeStr: Code 39 takes
  // uppercase but not lowercase, EAN-13 only digits, Code 128 bytes up to 0x7F but not 0x80 or an
  // empty value.
  const TCase cases[] = {
    {T::bcCode39, "AB-12", true},   {T::bcCode39, "ab", false},      {T::bcCode128, "", false},
    {T::bcCodeEAN13, "123", true},  {T::bcCodeEAN13, "12a", false},  {T::bcCode93, "A B$", true},
    {T::bcCodeCodabar, "1-$:/.+", true}, {T::bcCodeCodabar, "1E", false}, {T::bcCode128B, "\x1f", false},
    {T::bcCode128A, "a", false},    {T::bcCode128, "\x7f", true},    {T::bcCode128, "\x80", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TLabelBar1D::CheckBarcodeStr(c.Type, c.Data), c.Ok) << static_cast<int>(c.Type) << " " << c.Data.data();
  TLabelBar1D* bar = AddBar(doc, T::bcCode39, "AB-12");
  EXPECT_TRUE(bar->CheckContent());
  bar->SetText("ab");
  EXPECT_FALSE(bar->CheckContent());
}

TEST_F(ULabelBar1DTest, PrintBetterMakesTheLengthAWholeNumberOfModules)
{
  struct TCase {
    int S;
    TDotRect In;
    TDotRect Out;
  };
  // S picks the edge that moves, 0 the right, 1 the top, 2 the left, 3 the bottom; the length
  // becomes the largest whole multiple of the 95 modules that fits, or one dot per module when
  // shorter: 300 gives 3 × 95 = 285, 60 gives 95 (top 70 - 95 = -25), and 190 stays.
  const TCase cases[] = {
    {0, {0, 0, 300, 50}, {0, 0, 285, 50}},   {0, {10, 0, 70, 50}, {10, 0, 105, 50}},
    {1, {0, 0, 50, 300}, {0, 15, 50, 300}},  {1, {0, 10, 50, 70}, {0, -25, 50, 70}},
    {2, {0, 0, 300, 50}, {15, 0, 300, 50}},  {2, {10, 0, 70, 50}, {-25, 0, 70, 50}},
    {3, {0, 0, 50, 300}, {0, 0, 50, 285}},   {3, {0, 10, 50, 70}, {0, 10, 50, 105}},
    {0, {0, 0, 190, 50}, {0, 0, 190, 50}},
  };
  for (const TCase& c : cases) {
    TDotRect r = c.In;
    TLabelBar1D::ApplyPrintBetter(r, c.S, 95);
    EXPECT_EQ(r, c.Out) << c.S << " " << c.In.Width();
  }
  TDotRect unchanged{0, 0, 7, 7};
  TLabelBar1D::ApplyPrintBetter(unchanged, 0, 0);
  EXPECT_EQ(unchanged, (TDotRect{0, 0, 7, 7}));
}

// Ten digits of Code 128 are 90 modules. At 8 dots per millimetre a symbol fitted to whole dots grows to
// one dot per module where its rectangle is shorter, which must stay on the label; without fitting, a
// rectangle shorter than the modules draws them finer than a dot.
TEST_F(ULabelBar1DTest, ASymbolPrintsOnlyOnItsLabelWithModulesOfADotOrMore)
{
  doc.FPaperWidth = doc.FWidth = 60_mm;
  doc.FPaperHeight = doc.FHeight = 30_mm;
  const QString past = LangMsg(&TGLang::sMsgSymbolPastLabel);
  const QString fine = LangMsg(&TGLang::sMsgSymbolModuleBelowDot);
  struct TCase {
    QRectF Mm;
    bool PrintBetter;
    int Rotation;
    int Angle;
    QString Error;
  };
  // Each row gives the element's rectangle in mm, PrintBetter, its own quarter turns, the sheet's
  // and the expected message, empty when the symbol fits.
  const TCase cases[] = {
    {{4, 4, 52, 20}, true, 0, 0, {}},
    {{4, 4, 52, 20}, false, 0, 0, {}},
    {{4, 4, 5, 20}, true, 0, 0, {}},     // widened to 90 dots, ending at 15.25 mm
    {{49, 4, 5, 20}, true, 0, 0, past},  // widened to 90 dots, ending at 60.25 mm
    {{48, 4, 5, 20}, true, 0, 0, {}},    // ending at 59.25 mm
    {{4, 4, 5, 20}, false, 0, 0, fine},
    {{0, 0, 60, 30}, false, 0, 0, {}},
    {{50, 4, 20, 20}, false, 0, 0, past},
    {{4, -1, 52, 20}, false, 0, 0, past},
    // The same at the sheet's and the element's quarter turns: a turned symbol grows along its bars.
    {{49, 4, 5, 20}, true, 0, 1, past},
    {{48, 4, 5, 20}, true, 0, 3, {}},
    {{4, 4, 20, 5}, true, 1, 0, past},   // grows upwards from 9 mm to -2.25 mm
    {{4, 8, 20, 5}, true, 1, 2, {}},     // from 13 mm to 1.75 mm
    {{4, 4, 20, 5}, false, 3, 0, fine},
  };
  // One element serves every case; each resets geometry, PrintBetter and rotation before asking.
  TLabelBar1D* bar = AddBar(doc, T::bcCode128, "1234567890");
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("%1,%2 %3x%4 better %5 rotation %6 angle %7")
                   .arg(c.Mm.left()).arg(c.Mm.top()).arg(c.Mm.width()).arg(c.Mm.height())
                   .arg(int(c.PrintBetter)).arg(c.Rotation).arg(c.Angle).toStdString());
    bar->SetLeft(TLength::FromMM(c.Mm.left()));
    bar->SetTop(TLength::FromMM(c.Mm.top()));
    bar->SetWidth(TLength::FromMM(c.Mm.width()));
    bar->SetHeight(TLength::FromMM(c.Mm.height()));
    bar->SetPrintBetter(c.PrintBetter);
    bar->SetRotation(c.Rotation);
    // Zero offsets and 8 dots per millimetre on both axes, with the sheet's turn last.
    EXPECT_EQ(bar->PrintFitError(TLength(), TLength(), 8, 8, c.Angle), c.Error);
  }
  // A value the symbology refuses is the content check's to report.
  bar->SetText("&A;");
  EXPECT_EQ(bar->PrintFitError(TLength(), TLength(), 8, 8, 0), QString());
}

TEST_F(ULabelBar1DTest, AFileEntryReadsItsDefaults)
{
  TXmlDocument xml;
  // Only FontHeight 0 and FontWeight 700 are given: the height falls back to the shared default,
  // the weight comes back as 400, and absent keys take reader defaults that differ from a new
  // element's, such as Interleaved 2 of 5 and PrintBetter on.
  ASSERT_TRUE(xml.LoadFromString("<TLabelBar1D><FontHeight>0</FontHeight><FontWeight>700</FontWeight></TLabelBar1D>"));
  TLabelBar1D bar(&doc);
  bar.Load4Node(xml.Root());
  EXPECT_EQ(bar.BarcodeType(), T::bcCode_2_5_interleaved);
  EXPECT_FALSE(bar.IsGS1());
  EXPECT_FALSE(bar.ShowText());
  EXPECT_TRUE(bar.PrintBetter());
  EXPECT_EQ(bar.Rotation(), 0);
  EXPECT_EQ(bar.Text(), "");
  EXPECT_EQ(bar.FontName(), QString::fromUtf8("微软雅黑"));
  EXPECT_EQ(bar.FontHeight(), TLength::FromRaw(31630));
  EXPECT_EQ(bar.FontWidth(), TLength());
  EXPECT_EQ(bar.FontSizeIndex(), 13);
  EXPECT_EQ(bar.FontWeight(), 400);
  EXPECT_EQ(bar.HAlign(), 0);
  EXPECT_EQ(bar.CharSpace(), TLength());
  EXPECT_EQ(bar.Width(), TLength());
  TXmlDocument missing;
  ASSERT_TRUE(missing.LoadFromString("<TLabelBar1D/>"));
  bar.Load4Node(missing.Root());
  EXPECT_EQ(bar.FontHeight(), TLength::FromRaw(31630));
}

TEST_F(ULabelBar1DTest, RoundTripKeepsEveryKeyInOrder)
{
  TLabelBar1D bar(&doc);
  bar.SetName("Barcode7");
  bar.SetOrder(3);
  bar.SetLeft(TLength::FromMM(1.25));
  bar.SetTop(2_mm);
  bar.SetWidth(TLength::FromMM(33.3333));
  bar.SetHeight(12_mm);
  bar.SetBarcodeType(T::bcCodeEAN13);
  bar.SetShowText(false);
  bar.SetPrintBetter(true);
  bar.SetRotation(3);
  bar.SetText("590123412345");
  bar.SetIsCheckField(true);
  bar.SetFontName("Arial");
  bar.SetFontHeight(TLength::FromMM(2.5));
  bar.SetFontWidth(TLength::FromMM(1.5));
  bar.SetFontSizeIndex(4);
  bar.SetFontWeight(800);
  bar.SetHAlign(2);
  bar.SetCharSpace(TLength::FromMM(0.3));
  TXmlDocument xml;
  xml.LoadFromString("<TLabelBar1D/>");
  bar.Save2Node(xml.Root());
  QStringList keys;
  for (const TXmlNode& child : xml.Root().Children())
    keys << child.Name();
  EXPECT_EQ(keys.join(','), "Name,Left,Top,Width,Height,Order,Selected,IsLock,IsConvert,IsGS1,GS1Template,"
                            "BarcodeType,ShowText,PrintBetter,Rotation,Text,IsCheckField,FontName,FontHeight,"
                            "FontWidth,FontSizeIndex,FontWeight,HAlign,CharSpace");
  TLabelBar1D back(&doc);
  back.Load4Node(xml.Root());
  TXmlDocument again;
  again.LoadFromString("<TLabelBar1D/>");
  back.Save2Node(again.Root());
  // Saving what was loaded must give the same text, so every key Save2Node writes is read back by
  // Load4Node.
  EXPECT_EQ(again.SaveToString(), xml.SaveToString());
  EXPECT_EQ(back.FontWidth(), TLength::FromMM(1.5));
  EXPECT_EQ(back.Width(), TLength::FromMM(33.3333));
}

TEST_F(ULabelBar1DTest, CopyShiftsAndDropsTheCheckField)
{
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN128, "0109506000134352");
  bar->SetIsCheckField(true);
  bar->SetRotation(1);
  bar->SetShowText(false);
  bar->SetPrintBetter(true);
  bar->SetFontName("Arial");
  bar->SetFontHeight(2_mm);
  bar->SetFontWidth(1_mm);
  bar->SetFontSizeIndex(3);
  bar->SetFontWeight(800);
  bar->SetHAlign(2);
  bar->SetCharSpace(TLength::FromMM(0.5));
  bar->SetIsGS1(false);
  // The copy stands 5 mm right and down of the default corner (Left 15, Bottom 20 + 5 = 25), drops
  // the check-field flag, and reports GS1 although SetIsGS1(false) was called on this EAN-128
  // element.
  auto copy = bar->Copy();
  auto* c = dynamic_cast<TLabelBar1D*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Name(), bar->Name());
  EXPECT_EQ(c->Order(), bar->Order());
  EXPECT_EQ(c->Left(), 15_mm);
  EXPECT_EQ(c->Bottom(), 25_mm);
  EXPECT_EQ(c->Text(), "0109506000134352");
  EXPECT_FALSE(c->IsCheckField());
  EXPECT_TRUE(c->IsGS1());
  EXPECT_EQ(c->Rotation(), 1);
  EXPECT_FALSE(c->ShowText());
  EXPECT_TRUE(c->PrintBetter());
  EXPECT_EQ(c->FontName(), "Arial");
  EXPECT_EQ(c->FontHeight(), 2_mm);
  EXPECT_EQ(c->FontWidth(), 1_mm);
  EXPECT_EQ(c->FontSizeIndex(), 3);
  EXPECT_EQ(c->FontWeight(), 800);
  EXPECT_EQ(c->HAlign(), 2);
  EXPECT_EQ(c->CharSpace(), TLength::FromMM(0.5));
}

TEST_F(ULabelBar1DTest, FontHandlesKeepTheirFloors)
{
  TLabelBar1D bar(&doc);
  // Shrinking by more than the height stops at 1 mm, and growing adds from there: 1 + 2 = 3 mm.
  bar.SizingBottomFont_d(TLength(), -3_mm);
  EXPECT_EQ(bar.FontHeight(), 1_mm);
  bar.SizingBottomFont_d(TLength(), 2_mm);
  EXPECT_EQ(bar.FontHeight(), 3_mm);
  bar.SizingRightFont_d(5_mm, TLength());
  EXPECT_EQ(bar.FontWidth(), TLength()); // a natural width stays natural
  bar.SetFontWidth(1_mm);
  // 1 mm less 0.8 mm would be 0.2 mm; the width stops at 0.5 mm.
  bar.SizingRightFont_d(-TLength::FromMM(0.8), TLength());
  EXPECT_EQ(bar.FontWidth(), TLength::FromMM(0.5));
}

TEST_F(ULabelBar1DTest, CpclIsAlwaysCode128)
{
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN13, "590123412345");
  bar->SetTop(TLength::FromMM(2.5));
  bar->SetLeft(TLength::FromMM(1.3));
  bar->SetHeight(10_mm);
  PrintCell(doc);
  QString sb;
  // 8 dots per mm with the cell 1 mm right of the origin; the EAN-13 value goes out as Code 128
  // with its check digit 7 appended.
  bar->ConvertToCmd(sb, 8, 1_mm, TLength());
  // Height Round(8 x 6.837) = 55; x Round(8 x 2.3) = 18; y Round(8 x 2.5) = 20.
  EXPECT_EQ(sb, "BARCODE 128 1 1 55 18 20 5901234123457\r\n");
  bar->SetShowText(false);
  sb.clear();
  // Without shown text the full 10 mm counts: at 203/25.4 ≈ 7.992 dots per mm, height 79.9 → 80, x
  // 1.3 mm → 10.39 → 10, y 2.5 mm → 19.98 → 20.
  bar->ConvertToCmd(sb, 203 / 25.4f, TLength(), TLength());
  EXPECT_EQ(sb, "BARCODE 128 1 1 80 10 20 5901234123457\r\n");
}

TEST_F(ULabelBar1DTest, WrongContentShowsOnScreenOnlyAndKeepsTheCheckValue)
{
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN13, "ABC");
  bar->SetShowText(false);
  bar->SetIsCheckField(true);
  doc.FCheckItemStr = "before";
  // An EAN-13 of letters prints nothing and leaves the document's check value as it was.
  EXPECT_EQ(DarkPixels(PrintCell(doc)), 0);
  EXPECT_EQ(doc.FCheckItemStr, "before");
  QImage screen(600, 300, QImage::Format_RGB32);
  screen.fill(Qt::white);
  QPainter painter(&screen);
  bar->DrawSelf(&painter, TLength(), TLength(), 1, false);
  painter.end();
  EXPECT_GT(DarkPixels(screen), 0);
  // Once the value is valid, the print has ink and records the value as the check value.
  bar->SetText("590123412345");
  EXPECT_GT(DarkPixels(PrintCell(doc)), 0);
  EXPECT_EQ(doc.FCheckItemStr, "590123412345");
}

TEST_F(ULabelBar1DTest, EngineErrorsAreSwallowedAndEmptyValuesDrawNothing)
{
  // Digits, but not a length EAN-8 takes.
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN8, "123456789012345");
  EXPECT_NO_THROW(PrintCell(doc));
  bar->SetText("");
  QImage screen(600, 300, QImage::Format_RGB32);
  screen.fill(Qt::white);
  QPainter painter(&screen);
  EXPECT_NO_THROW(bar->DrawSelf(&painter, TLength(), TLength(), 1, false));
  painter.end();
  EXPECT_EQ(DarkPixels(screen), 0);
}

TEST_F(ULabelBar1DTest, Ean13PrintsItsFirstDigitLeftOfTheBars)
{
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN13, "590123412345");
  bar->SetPrintBetter(true);
  bar->SetFontName("DejaVu Sans");
  bar->SetWidth(30_mm);
  const QImage cell = PrintCell(doc);
  // 30 mm at 8 dots: 240 dots cut to 190 (two dots per module); the text band is the bottom h + 2 dots.
  const int h = static_cast<int>(8 * 3.163);
  // The element sits at its 10 mm default corner, 80 dots, and stands 80 dots tall.
  const QRect bars(80, 80, 190, 80);
  EXPECT_EQ(DarkPixelsIn(cell, QRect(bars.left() - h, bars.top(), h, bars.height() - h - 2)), 0);
  // Within the text band, left of the bars, the first digit leaves more than 20 dark pixels.
  EXPECT_GT(DarkPixelsIn(cell, QRect(bars.left() - h, bars.bottom() - h - 1, h, h + 2)), 20);
  // Guard bars run down between the digit zones; the zones themselves are cleared to text.
  const int middleGuard = bars.left() + 2 * 46;
  EXPECT_LT(qGray(cell.pixel(middleGuard, bars.bottom() - 2)), 128);
  EXPECT_EQ(DarkPixelsIn(cell, QRect(bars.right() + 1, bars.top(), 40, bars.height())), 0);
}

TEST_F(ULabelBar1DTest, Ean128ShowsTheGS1DisplayForm)
{
  TLabelBar1D* bar = AddBar(doc, T::bcCodeEAN128, "[#A01A#]09506000134352[#A10A#]ABC");
  bar->SetWidth(60_mm);
  bar->SetFontName("DejaVu Sans");
  const QImage plain = PrintCell(doc);
  bar->SetGS1Template(1);
  // The text is set again after the template; TextValue stays plain digits while TextValueGS1 puts
  // the identifiers in parentheses.
  bar->SetText(bar->Text());
  EXPECT_EQ(bar->TextValue(), "010950600013435210ABC");
  EXPECT_EQ(bar->TextValueGS1(), "(01)09506000134352(10)ABC");
  const QImage bracketed = PrintCell(doc);
  // Same bars, another line.
  const int h = static_cast<int>(8 * 3.163);
  // At 8 dots per mm h = 25, so the region is 480 dots (60 mm) wide and 80 - 25 - 3 = 52 rows tall
  // from row 80, stopping above the text.
  const QRect above(80, 80, 480, 80 - h - 3);
  EXPECT_EQ(plain.copy(above), bracketed.copy(above));
  EXPECT_NE(plain, bracketed);
}

// Every symbology the readers know, printed by label-png at 203 and 300 dpi at every page turn and
// element rotation with PrintBetter on: the readers get the element's value (with the check digits the
// symbology adds), and every bar and space is a whole number of dots of the same module width.
struct TBar1DDecodeCase {
  const char* Name;
  T Type;
  QString Text;
  QByteArray ZXing; // empty: ZXingReader does not read the symbology
  QByteArray Zbar;  // empty: zbarimg does not read the symbology
};

class ULabelBar1DDecodeTest : public ::testing::TestWithParam<TBar1DDecodeCase> {};

TEST_P(ULabelBar1DDecodeTest, ReadersGetTheValueAtEveryTurnAndResolution)
{
  const TBar1DDecodeCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Called with an element rotation; it first posts one row with field1 to the data table, which
  // the Code128Field case's tag resolves to.
  const auto labels = SaveLabelsAtEveryTurn(dir.path(), [&](TLabelPrint& doc, int rotation) {
    ProcessDataTable().Reopen();
    ProcessDataTable().Append();
    ProcessDataTable().SetFieldText("field1", "LOT-4711");
    ProcessDataTable().Post();
    TLabelBar1D* bar = AddBar(doc, c.Type, c.Text);
    bar->SetRotation(rotation);
    bar->SetPrintBetter(true);
    bar->SetFontName("DejaVu Sans");
    bar->SetLeft(10_mm);
    bar->SetTop(5_mm);
    // Width and height swap so the length along the symbol is 60 mm at every rotation.
    bar->SetWidth(rotation % 2 ? 20_mm : 60_mm);
    bar->SetHeight(rotation % 2 ? 60_mm : 20_mm);
  });
  TfrxBarcode engine;
  engine.SetTyp(c.Type);
  engine.SetChecksum(true);
  // The engine, with checksums, gives the symbol's width in modules; a tag starting "[#" is
  // replaced by the field's value first.
  engine.SetText(c.Text.startsWith("[#") ? QByteArray("LOT-4711") : c.Text.toLatin1());
  const int n = engine.GetWidth();
  for (const TLabelPngRead& r : RenderAndRead(labels, dir.path(), true)) {
    SCOPED_TRACE(QString("%1 %2 dpi").arg(r.Name).arg(r.Dpi).toStdString());
    ASSERT_EQ(r.RenderExit, 0) << r.RenderErr.toStdString();
    if (!c.ZXing.isEmpty()) {
      EXPECT_EQ(r.ZXing, c.ZXing);
    }
    if (!c.Zbar.isEmpty()) {
      EXPECT_EQ(r.Zbar, c.Zbar);
    }
    // The label's name carries the page turn at index 1 and the element rotation at index 3.
    const int turn = r.Name.mid(1, 1).toInt();
    const int rotation = r.Name.mid(3, 1).toInt();
    // Bars stand upright when turn and rotation add to an even number.
    const std::vector<int> runs = BarRuns(QImage(r.Png), (turn + rotation) % 2 == 0);
    ASSERT_FALSE(runs.empty());
    // The element's length along its bars in dots, from its rounded edges.
    const double d = r.Dpi / 25.4;
    // Each edge is rounded on its own: at 203 dpi 70 mm → 559 and 10 mm → 80 give 479 dots, at 300
    // dpi 827 - 118 = 709; a turned element spans 5 to 65 mm and gives the same.
    const int along = rotation % 2 ? static_cast<int>(std::nearbyint(d * 65) - std::nearbyint(d * 5))
                                   : static_cast<int>(std::nearbyint(d * 70) - std::nearbyint(d * 10));
    // Integer division takes the widest whole module that fits along the element.
    const int module = along / n;
    int span = 0;
    for (int run : runs) {
      EXPECT_EQ(run % module, 0) << run << " dots, module " << module;
      span += run;
    }
    // Bars and spaces together are exactly n modules, no wider.
    EXPECT_EQ(span, n * module);
  }
}

// Each case names the symbology, the element text and what each reader must return; several carry
// check digits the symbology adds, such as W after CODE39, and an empty one skips that reader.
INSTANTIATE_TEST_SUITE_P(Symbologies, ULabelBar1DDecodeTest, ::testing::Values(
  TBar1DDecodeCase{"Interleaved2of5", T::bcCode_2_5_interleaved, "123456", "123456", "123456"},
  TBar1DDecodeCase{"Code39", T::bcCode39, "CODE39", "CODE39W", "CODE39W"},
  TBar1DDecodeCase{"Code128", T::bcCode128, "Vantrel 128-00042", "Vantrel 128-00042", "Vantrel 128-00042"},
  TBar1DDecodeCase{"Code128Field", T::bcCode128, "[#(field1)#]", "LOT-4711", "LOT-4711"},
  TBar1DDecodeCase{"Code128A", T::bcCode128A, "CODE-128A", "CODE-128A", "CODE-128A"},
  TBar1DDecodeCase{"Code128B", T::bcCode128B, "abc-128", "abc-128", "abc-128"},
  TBar1DDecodeCase{"Code128C", T::bcCode128C, "123456", "123456", "123456"},
  TBar1DDecodeCase{"Code93", T::bcCode93, "CODE93", "CODE93", "CODE93"},
  TBar1DDecodeCase{"Code93Extended", T::bcCode93Extended, "Vantrel@93", "Vantrel@93", "Vantrel@93"},
  TBar1DDecodeCase{"Codabar", T::bcCodeCodabar, "1234-5", "1234-5", "A1234-5B"},
  TBar1DDecodeCase{"EAN8", T::bcCodeEAN8, "9638507", "96385074", "96385074"},
  TBar1DDecodeCase{"EAN13", T::bcCodeEAN13, "590123412345", "5901234123457", "5901234123457"},
  TBar1DDecodeCase{"UPCA", T::bcCodeUPC_A, "03600029145", "036000291452", "036000291452"},
  TBar1DDecodeCase{"UPCE0", T::bcCodeUPC_E0, "123456", "01234565", "01234565"},
  TBar1DDecodeCase{"UPCE1", T::bcCodeUPC_E1, "123456", "11234562", ""},
  TBar1DDecodeCase{"Supp2", T::bcCodeUPC_Supp2, "42", "", "42"},
  TBar1DDecodeCase{"Supp5", T::bcCodeUPC_Supp5, "52495", "", "52495"},
  TBar1DDecodeCase{"EAN128", T::bcCodeEAN128, "0109506000134352", "0109506000134352", "0109506000134352"},
  TBar1DDecodeCase{"EAN128C", T::bcCodeEAN128C, "0109506000134352", "0109506000134352", "0109506000134352"}),
  [](const ::testing::TestParamInfo<TBar1DDecodeCase>& info) { return std::string(info.param.Name); });
