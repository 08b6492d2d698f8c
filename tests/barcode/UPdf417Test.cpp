#include <gtest/gtest.h>

#include <set>

#include "Barcode2DDecode.h"
#include "TestSupport.h"
#include "barcode/UBarcode2DView.h"
#include "barcode/UBarcodePDF417.h"
#include "barcode/UCodePage.h"
#include "barcode/UPDF417Properties.h"
#include "barcode/UPdf417Clusters.h"
#include "platform/UError.h"

namespace {

using Mode = PDF417CompactionMode;

std::vector<int> Slice(const TfrxBarcodePDF417& pdf, size_t from, size_t count)
{
  const std::vector<int>& cw = pdf.Codewords();
  const size_t end = qMin(cw.size(), from + count);
  return std::vector<int>(cw.begin() + static_cast<std::ptrdiff_t>(qMin(from, end)), cw.begin() + static_cast<std::ptrdiff_t>(end));
}

// Segments as "T3 N13 B1": type and length.
std::string SegmentsOf(const TSegmentList& list)
{
  std::string out;
  for (const Segment& s : list)
    out += (out.empty() ? "" : " ") + std::string(1, s._type) + std::to_string(s.Length());
  return out;
}

QString Repeat(char c, int count)
{
  return QString(count, QChar(c));
}

// The message the encoder raises, empty when it raises nothing.
template <typename F>
QString Raised(F&& action)
{
  try {
    action();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  return {};
}

uint32_t ModulesAt(const TModuleBitmap& image, int row, int x, int count)
{
  uint32_t v = 0;
  for (int i = 0; i < count; ++i)
    v = v << 1 | (image.IsDark(row, x + i) ? 1u : 0u);
  return v;
}

// ZXingReader names PDF417 "]L2" and doubles a backslash in its ECI-protocol bytes; zbarimg cannot
// read PDF417.
TSymbolCase ReadCase(const QStringList& args, QByteArray bytes)
{
  TSymbolCase c(args, bytes.replace("\\", "\\\\"), "]L2");
  c.Zbar = false;
  return c;
}

TSymbolCase ReadText(const QString& text, const QStringList& options, int codePage = 437)
{
  return ReadCase(QStringList{text} + options + QStringList{"encoding=" + QString::number(codePage)},
                  TCodePage::FromUnicode(text, codePage));
}

struct TCodewordCase {
  QString Text;
  Mode Compaction;
  std::vector<int> Expected; // the codewords after the length descriptor
};

struct TSegmentCase {
  QByteArray Data;
  Mode Compaction;
  std::string Expected;
};

struct TSizeCase {
  QString Text;
  Mode Compaction;
  PDF417ErrorCorrection Level;
  int Columns, Rows;                 // requested
  int CodeColumns, CodeRows, ErrorLevel; // chosen
};

} // namespace

TEST(TfrxBarcodePDF417, NewEncoderHasItsDefaults)
{
  TfrxBarcodePDF417 pdf;
  EXPECT_EQ(pdf.PixelWidth(), 2);
  EXPECT_EQ(pdf.PixelHeight(), 8);
  EXPECT_EQ(pdf.AspectRatio(), 0.5);
  EXPECT_EQ(pdf.CodePage(), 437);
  EXPECT_EQ(pdf.Columns(), 0);
  EXPECT_EQ(pdf.Rows(), 0);
  EXPECT_EQ(pdf.ErrorCorrection(), PDF417ErrorCorrection::AutoCorr);
  EXPECT_EQ(pdf.CompactionMode(), Mode::AutoCompaction);
  // The eight digits are one numeric segment: 112345678 in base 900.
  EXPECT_EQ(SegmentsOf(pdf.SegmentList()), "N8");
  EXPECT_EQ(Slice(pdf, 0, 5), (std::vector<int>{5, 902, 138, 628, 478}));
  EXPECT_EQ(pdf.ErrorLevel(), 2);
  EXPECT_EQ(pdf.CodeColumns(), 1);
  EXPECT_EQ(pdf.ModuleWidth(), 86);
  EXPECT_EQ(pdf.ModuleHeight(), 13);
}

TEST(TfrxBarcodePDF417, WorkedExamplesGiveTheirCodewords)
{
  const std::vector<TCodewordCase> cases{
    // Alpha, a latch to Mixed for the digits, the odd value padded with 29.
    {"PDF417", Mode::AutoCompaction, {453, 178, 121, 239}},
    // Digits with leading zeros behind the 1 of the group.
    {"000213298174000", Mode::AutoCompaction, {902, 1, 624, 434, 632, 282, 200}},
    // Six bytes make five codewords behind 924; other counts take 901 and one codeword per leftover byte.
    {"ABCDEF", Mode::Binary, {924, 109, 326, 368, 127, 330}},
    {"ABCDEFG", Mode::Binary, {901, 109, 326, 368, 127, 330, 71}},
    {QString(QChar(0xC7)), Mode::AutoCompaction, {901, 128}},
    // Lower latch; a single capital in Lower takes the shift; a single mark takes the punctuation shift.
    {"Ab", Mode::AutoCompaction, {27, 59}},
    {"aBc", Mode::AutoCompaction, {810, 811, 89}},
    {"a@", Mode::AutoCompaction, {810, 873}},
    // A run of marks latches to Punctuation through Mixed.
    {"A;<", Mode::AutoCompaction, {28, 750, 59}},
    // A byte inside text: the odd value is evened with a latch, then 913 and the byte.
    {"A" + QString(QChar(0xC7)) + "B", Mode::TextComp, {28, 913, 128, 841}},
    // Text, numeric and text segments; the second text segment latches back with 900.
    {"ABC1234567890123DEF", Mode::AutoCompaction, {1, 89, 902, 17, 110, 836, 811, 223, 900, 94, 179}},
    // Eight digits alone become numeric, seven stay text.
    {"1234567", Mode::AutoCompaction, {841, 63, 125, 187}},
    {"1234567", Mode::Numeric, {902, 13, 782, 767}},
  };
  for (const TCodewordCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    TfrxBarcodePDF417 pdf;
    pdf.SetCompactionMode(c.Compaction);
    pdf.SetText(c.Text);
    EXPECT_EQ(Slice(pdf, 1, c.Expected.size()), c.Expected);
    EXPECT_EQ(pdf.LenCodewords(), pdf.Codewords()[0]);
  }
}

TEST(TfrxBarcodePDF417, ReedSolomonModulo929)
{
  // The standard's example: "PDF417" at level 1.
  EXPECT_EQ(TfrxBarcodePDF417::ErrorCodewords({5, 453, 178, 121, 239}, 1), (std::vector<int>{452, 327, 657, 619}));
  TfrxBarcodePDF417 pdf;
  pdf.SetErrorCorrection(PDF417ErrorCorrection::Level1);
  pdf.SetColumns(1);
  pdf.SetRows(9);
  pdf.SetText("PDF417");
  EXPECT_EQ(pdf.Codewords(), (std::vector<int>{5, 453, 178, 121, 239, 452, 327, 657, 619}));
  for (int level = 0; level <= 8; ++level)
    EXPECT_EQ(TfrxBarcodePDF417::ErrorCodewords({3, 1, 2}, level).size(), size_t{2} << level);
}

TEST(TfrxBarcodePDF417, SegmentationFollowsTheMergePasses)
{
  const QByteArray digits13 = "1234567890123";
  const std::vector<TSegmentCase> cases{
    {"AB123456789012", Mode::AutoCompaction, "T14"},
    {"AB" + digits13, Mode::AutoCompaction, "T2 N13"},
    {"ABC" + digits13 + "DEF", Mode::AutoCompaction, "T3 N13 T3"},
    {"12345678", Mode::AutoCompaction, "N8"},
    {"1234567", Mode::AutoCompaction, "T7"},
    // Pass 1: one byte between texts of three letters together.
    {"A\x80" "BC", Mode::AutoCompaction, "T4"},
    // Too short for pass 1; pass 3 lets the byte take the short texts.
    {"A\x80" "B", Mode::AutoCompaction, "B3"},
    // Pass 2: a long text takes a single byte beside it.
    {"HELLO\x80", Mode::AutoCompaction, "T6"},
    {"\x80\x81" "HELLO\x82" "AB", Mode::AutoCompaction, "B2 T8"},
    // Pass 3: bytes take short texts and bytes; a long text stays.
    {"\x80\x81" "ABCD\x82\x83", Mode::AutoCompaction, "B8"},
    {"\x80\x81" "ABCDE\x82\x83", Mode::AutoCompaction, "B2 T5 B2"},
    {"\x80\x81" + digits13 + "\x82", Mode::AutoCompaction, "B2 N13 B1"},
    // A forced mode is one segment; numeric only for digits.
    {"AB\x80" "12", Mode::TextComp, "T5"},
    {"AB12", Mode::Binary, "B4"},
    {"1234", Mode::Numeric, "N4"},
    {"12AB", Mode::Numeric, "T4"},
  };
  for (const TSegmentCase& c : cases) {
    SCOPED_TRACE(c.Data.toHex().toStdString());
    EXPECT_EQ(SegmentsOf(TPdf417Compaction::Segments(c.Data, c.Compaction)), c.Expected);
  }
}

TEST(TfrxBarcodePDF417, LevelAndSizeChoice)
{
  using L = PDF417ErrorCorrection;
  const QString bytes594 = Repeat('a', 594); // 2 + 495 data codewords in byte compaction
  const QString bytes600 = Repeat('a', 600); // 2 + 500
  const std::vector<TSizeCase> cases{
    {"12345678", Mode::AutoCompaction, L::AutoCorr, 0, 0, 1, 13, 2},
    // Given columns and rows: spare room raises the level.
    {"PDF417", Mode::AutoCompaction, L::Level1, 1, 9, 1, 9, 1},
    {"PDF417", Mode::AutoCompaction, L::AutoCorr, 10, 30, 10, 30, 7},
    // One given value alone leaves the size automatic.
    {"PDF417", Mode::AutoCompaction, L::AutoCorr, 10, 0, 1, 13, 2},
    // Three rows keep, the columns grow; past 30 columns the rows grow.
    {"PDF417", Mode::AutoCompaction, L::AutoCorr, 1, 3, 5, 3, 2},
    {bytes600, Mode::Binary, L::AutoCorr, 1, 3, 30, 19, 5},
    // More than 928 codewords: 16 x 58 below 22 columns, else 29 x 32.
    {"PDF417", Mode::AutoCompaction, L::AutoCorr, 20, 90, 16, 58, 8},
    {"PDF417", Mode::AutoCompaction, L::AutoCorr, 25, 90, 29, 32, 8},
    // Level 8 stays when 512 error codewords fit, else it is lowered to the largest that does.
    {"PDF417", Mode::AutoCompaction, L::Level8, 0, 0, 14, 37, 8},
    {bytes594, Mode::Binary, L::Level8, 0, 0, 17, 45, 7},
    // Automatic level by the data count.
    {bytes594, Mode::Binary, L::AutoCorr, 0, 0, 14, 41, 5},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.Text.left(20).toStdString() + " " + std::to_string(c.Columns) + "x" + std::to_string(c.Rows));
    TfrxBarcodePDF417 pdf;
    pdf.SetCompactionMode(c.Compaction);
    pdf.SetErrorCorrection(c.Level);
    pdf.SetColumns(c.Columns);
    pdf.SetRows(c.Rows);
    pdf.SetText(c.Text);
    EXPECT_EQ(pdf.CodeColumns(), c.CodeColumns);
    EXPECT_EQ(pdf.ModuleHeight(), c.CodeRows);
    EXPECT_EQ(pdf.ErrorLevel(), c.ErrorLevel);
    EXPECT_EQ(pdf.ModuleWidth(), 17 * c.CodeColumns + 69);
    EXPECT_EQ(static_cast<int>(pdf.Codewords().size()), c.CodeColumns * c.CodeRows);
    EXPECT_EQ(pdf.LenCodewords() + (2 << pdf.ErrorLevel()), c.CodeColumns * c.CodeRows);
  }  // A negative module width leaves the aspect formula without a real answer: one column.
  TfrxBarcodePDF417 odd;
  odd.SetPixelWidth(-2);
  odd.SetText("PDF417 with an odd module");
  EXPECT_EQ(odd.CodeColumns(), 1);
}

TEST(TfrxBarcodePDF417, FailuresRaiseTheirMessagesAndLeaveNoSymbol)
{
  TfrxBarcodePDF417 pdf;
  pdf.SetText("keep me");
  EXPECT_EQ(Raised([&] { pdf.SetText(""); }), "Text cannot be null.");
  EXPECT_TRUE(pdf.Image().IsEmpty());
  EXPECT_EQ(pdf.ErrorText(), "Text cannot be null.");
  // The previous value's symbol is gone for good: setting the failed value again brings nothing back.
  pdf.SetText("");
  EXPECT_TRUE(pdf.Image().IsEmpty());
  EXPECT_EQ(Raised([&] { pdf.SetText(Repeat('A', 5421)); }), "The text is too big.");
  // Text that the byte count lets through but no symbol holds.
  EXPECT_EQ(Raised([&] { pdf.SetText(Repeat('A', 5420)); }), "The text is too big.");
  EXPECT_TRUE(pdf.Image().IsEmpty());
  EXPECT_EQ(pdf.ErrorText(), "The text is too big.");
  // The failed text stays the encoder's text, so an option change raises again and stores the option.
  EXPECT_EQ(Raised([&] { pdf.SetCompactionMode(Mode::Binary); }), "The text is too big.");
  EXPECT_EQ(pdf.CompactionMode(), Mode::Binary);
  EXPECT_TRUE(pdf.Image().IsEmpty());
  // 1108 bytes are 926 data codewords with the descriptor: 928 with two error codewords.
  EXPECT_EQ(Raised([&] { pdf.SetText(Repeat('a', 1108)); }), "");
  EXPECT_EQ(pdf.LenCodewords(), 926);
  EXPECT_EQ(pdf.ErrorLevel(), 0);
  EXPECT_EQ(static_cast<int>(pdf.Codewords().size()), 928);
  EXPECT_FALSE(pdf.Image().IsEmpty());
  EXPECT_TRUE(pdf.ErrorText().isEmpty());
  EXPECT_EQ(Raised([&] { pdf.SetText(Repeat('a', 1109)); }), "The text is too big.");
  EXPECT_EQ(Raised([&] { pdf.SetCodePage(99999); }).isEmpty(), false);
  // A character the code page lacks would read as '?'.
  EXPECT_EQ(Raised([&] { pdf.SetCodePage(437); }).isEmpty(), false);
  EXPECT_EQ(Raised([&] { pdf.SetText(QString::fromUtf8("ab中文123")); }),
            QString::fromUtf8("Code page 437 cannot hold \"中\" (character 3 of the text)."));
  EXPECT_TRUE(pdf.Image().IsEmpty());
  EXPECT_EQ(Raised([&] { pdf.SetCodePage(936); }), "");
  EXPECT_FALSE(pdf.Image().IsEmpty());
}

TEST(TfrxBarcodePDF417, RowsAreStartIndicatorsCodewordsIndicatorsAndStop)
{
  TfrxBarcodePDF417 pdf;
  pdf.SetErrorCorrection(PDF417ErrorCorrection::Level3);
  pdf.SetColumns(4);
  pdf.SetRows(12);
  pdf.SetText("Rows of a symbol, 0123456789");
  ASSERT_EQ(pdf.ModuleHeight(), 12);
  const int columns = 4, rows = 12, level = pdf.ErrorLevel();
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE(r);
    const int k = r % 3;
    const int group = 30 * (r / 3);
    const int indicator[3] = {group + (rows - 1) / 3, group + level * 3 + (rows - 1) % 3, group + columns - 1};
    EXPECT_EQ(ModulesAt(pdf.Image(), r, 0, 17), 0x1fea8u);
    EXPECT_EQ(ModulesAt(pdf.Image(), r, 17, 17), TPdf417Clusters::Pattern(k, indicator[k]));
    for (int c = 0; c < columns; ++c)
      EXPECT_EQ(ModulesAt(pdf.Image(), r, 34 + 17 * c, 17),
                TPdf417Clusters::Pattern(k, pdf.Codewords()[static_cast<size_t>(r * columns + c)]));
    EXPECT_EQ(ModulesAt(pdf.Image(), r, 34 + 17 * columns, 17), TPdf417Clusters::Pattern(k, indicator[(k + 2) % 3]));
    EXPECT_EQ(ModulesAt(pdf.Image(), r, 51 + 17 * columns, 18), 0x3fa29u);
  }
}

TEST(TfrxBarcodePDF417, ClusterPatternsAreTheStandardsShapes)
{
  for (int k = 0; k < 3; ++k) {
    std::set<uint32_t> seen;
    for (int v = 0; v < TPdf417Clusters::CodewordCount; ++v) {
      const uint32_t p = TPdf417Clusters::Pattern(k, v);
      seen.insert(p);
      // Four bars and four spaces of 1 to 6 modules, starting with a bar; the bars give the cluster.
      std::vector<int> widths;
      for (int i = 16; i >= 0; --i) {
        const bool dark = p >> i & 1;
        if (widths.empty() || dark != (widths.size() % 2 == 1))
          widths.push_back(0);
        ++widths.back();
      }
      ASSERT_EQ(widths.size(), 8u) << k << " " << v;
      EXPECT_TRUE(p >> 16 & 1);
      for (int w : widths)
        EXPECT_TRUE(w >= 1 && w <= 6);
      EXPECT_EQ(((widths[0] - widths[2] + widths[4] - widths[6]) % 9 + 9) % 9, 3 * k);
    }
    EXPECT_EQ(seen.size(), 929u);
  }
}

TEST(TfrxBarcodePDF417, OptionObjectAndAssign)
{
  TfrxBarcode2DView view;
  auto* pdf = dynamic_cast<TfrxBarcodePDF417*>(&view.BarCode());
  ASSERT_NE(pdf, nullptr);
  auto* options = dynamic_cast<TfrxPDF417Properties*>(view.BarProperties());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Whose(), pdf);
  int changes = 0;
  options->SetOnChange([&] { ++changes; });
  options->SetColumns(3);
  options->SetRows(20);
  options->SetErrorCorrection(PDF417ErrorCorrection::Level4);
  options->SetCompactionMode(Mode::Binary);
  options->SetCodePage(1252);
  options->SetAspectRatio(2);
  options->SetPixelWidth(3);
  options->SetPixelHeight(9);
  EXPECT_EQ(changes, 8);
  EXPECT_EQ(pdf->CodeColumns(), 3);
  EXPECT_EQ(pdf->ModuleHeight(), 20);
  EXPECT_EQ(SegmentsOf(pdf->SegmentList()), "B8");

  TfrxBarcode2DView other;
  other.BarProperties()->Assign(*options);
  const auto& copied = dynamic_cast<const TfrxPDF417Properties&>(*other.BarProperties());
  EXPECT_EQ(copied.Columns(), 3);
  EXPECT_EQ(copied.Rows(), 20);
  EXPECT_EQ(copied.ErrorCorrection(), PDF417ErrorCorrection::Level4);
  EXPECT_EQ(copied.CompactionMode(), Mode::Binary);
  EXPECT_EQ(copied.CodePage(), 1252);
  EXPECT_EQ(copied.AspectRatio(), 2);
  EXPECT_EQ(copied.PixelWidth(), 3);
  EXPECT_EQ(copied.PixelHeight(), 9);

  TfrxBarcodePDF417 copy;
  copy.Assign(*pdf);
  EXPECT_EQ(copy.Codewords(), pdf->Codewords());
  EXPECT_EQ(copy.Image().Bytes(), pdf->Image().Bytes());
  // The view raises what the encoder raises.
  EXPECT_EQ(Raised([&] { view.SetText(""); }), "Text cannot be null.");
}

TEST(TfrxBarcodePDF417, ReadersDecodeEveryCompaction)
{
  QString printable;
  for (int c = 32; c < 127; ++c)
    printable += QChar(c);
  const std::vector<std::pair<QString, int>> texts{
    {"Vantrel label 2024-06/A*B>C lower case 0123456789 #%&", 437},
    {printable, 437},
    {"Tab\there\r\nCR LF; {braces} [brackets] a|b ~x", 437},
    {"1234567890123456789012345678901234567890123456789", 437},
    {"00000000000000000000000000000000000000000000123", 437},
    {"ABC1234567890123xyz", 437},
    {"aBcDeFgH iJ kLMNOP q", 437},
    {QString::fromUtf8("Grüße, Ärger über Öl"), 1252},
    {QString::fromUtf8("Привет, мир"), 1251},
    {QString::fromUtf8("中文标签 ABC 123"), 936},
    {QString(QChar(0xC7)), 437},
    {"x", 437},
  };
  std::vector<TSymbolCase> cases;
  int n = 0;
  for (const QString mode : {"auto", "text", "numeric", "binary"})
    for (const auto& [text, codePage] : texts) {
      const QString dpi = n % 2 ? "203" : "300";
      cases.push_back(ReadText(text, {"compaction=" + mode, "dpi=" + dpi}, codePage));
      ++n;
    }
  ExpectDecoded("pdf417", cases);
}

TEST(TfrxBarcodePDF417, ReadersDecodeEveryLevelAndColumnCount)
{
  std::vector<TSymbolCase> cases;
  const QString text = "Levels and columns: PDF417 0123456789 abc";
  for (int level = 0; level <= 8; ++level) {
    TfrxBarcodePDF417 pdf;
    pdf.SetPixelWidth(3);
    pdf.SetPixelHeight(12);
    pdf.SetErrorCorrection(static_cast<PDF417ErrorCorrection>(level + 1));
    pdf.SetText(text);
    TSymbolCase c = ReadText(text, {"level=" + QString::number(level), "module=3", "height=12", "dpi=" + QString(level % 2 ? "203" : "300")});
    c.ECLevel = QString::number(pdf.ErrorLevel());
    cases.push_back(c);
  }
  for (const int columns : {1, 2, 3, 5, 8, 13, 21, 30}) {
    const int rows = qMin(90, 928 / columns);
    cases.push_back(ReadText(text, {"columns=" + QString::number(columns), "rows=" + QString::number(rows), "module=3", "height=9"}));
    cases.push_back(ReadText(text, {"columns=" + QString::number(columns), "rows=3", "rotation=180"}));
  }
  ExpectDecoded("pdf417", cases);
}

TEST(TfrxBarcodePDF417, ReadersDecodeAtBothResolutionsAndAllQuarterTurns)
{
  std::vector<TSymbolCase> cases;
  for (const QString dpi : {"203", "300"})
    for (const QString rotation : {"0", "90", "180", "270"}) {
      cases.push_back(ReadText("Vantrel 0123456789 label", {"dpi=" + dpi, "rotation=" + rotation}));
      cases.push_back(ReadText("12345678", {"dpi=" + dpi, "rotation=" + rotation}));
      cases.push_back(ReadText(QString::fromUtf8("Привет, мир 2024"), {"dpi=" + dpi, "rotation=" + rotation, "columns=6", "rows=20"}, 1251));
      cases.push_back(ReadText(Repeat('W', 300), {"dpi=" + dpi, "rotation=" + rotation, "level=5"}));
    }
  ExpectDecoded("pdf417", cases);
}

TEST(TfrxBarcodePDF417, ToolReportsTheErrors)
{
  std::vector<TProgramRun> runs{
    TProgramRun(BinDir() + "/barcode-png", {"pdf417", "", "/dev/null"}),
    TProgramRun(BinDir() + "/barcode-png", {"pdf417", Repeat('a', 1109), "/dev/null", "compaction=binary"})};
  RunSideBySide(runs);
  EXPECT_EQ(runs[0].Exit, 1);
  EXPECT_TRUE(runs[0].Err.contains("Text cannot be null.")) << runs[0].Err.toStdString();
  EXPECT_EQ(runs[1].Exit, 1);
  EXPECT_TRUE(runs[1].Err.contains("The text is too big.")) << runs[1].Err.toStdString();
}
