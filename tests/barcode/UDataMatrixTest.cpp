/*
 * Exercises the Data Matrix encoder from text to codewords to module matrix. Each test builds a
 * TfrxBarcodeDataMatrix, applies code page, encodation and size, sets the text, and checks the
 * codewords, the symbol dimensions, the error text or a digest of the modules. The reader tests
 * hand argument lists to ExpectDecoded, which compares what an external reader decodes with the
 * expected bytes and symbology identifier. The TDataMatrixEncodation tests call the encoder
 * directly. They check that an encode reusing an earlier run's counts, and the automatic choice,
 * both agree with fresh single-encodation runs. SweepText supplies reproducible mixed input from a
 * seed the caller owns.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "Barcode2DDecode.h"
#include "TestSupport.h"
#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UCodePage.h"
#include "barcode/UDataMatrixEncodation.h"
#include "barcode/UDataMatrixSymbol.h"

namespace {

// Copies at most count leading codewords into ints, so a table can pin just the start of a longer
// symbol. When the symbol has fewer codewords, qMin keeps the end iterator inside the vector and
// all of them are returned.
std::vector<int> Codewords(const TfrxBarcodeDataMatrix& dm, size_t count)
{
  const std::vector<uint8_t>& cw = dm.Codewords();
  return std::vector<int>(cw.begin(), cw.begin() + static_cast<std::ptrdiff_t>(qMin(count, cw.size())));
}

// Builds a reproducible digit string whose digits vary, so ASCII packs it as digit pairs: i = 0,
// 1, 2 give 0, 7, 4, and i = 10 gives (70 + 1) % 10 = 1. An even count of digits takes exactly
// count / 2 codewords, which the size tests use to fill a symbol to capacity.
QString Digits(int count)
{
  QString s;
  for (int i = 0; i < count; ++i)
    s += QChar('0' + (i * 7 + i / 10) % 10);
  return s;
}

// ZXingReader names Data Matrix "]d1", with GS1 "]d2"; zbarimg cannot read it.
TSymbolCase ReadCase(const QStringList& args, const QByteArray& bytes, const QByteArray& identifier = "]d1")
{
  TSymbolCase c(args, bytes, identifier);
  c.Zbar = false;
  return c;
}

// A symbol as its size and a digest of its modules, so that a table pins the exact matrix.
std::string SymbolOf(const TfrxBarcodeDataMatrix& dm)
{
  // Hashing the whole module image means any change in placement, padding or error correction
  // alters the pin. The height comes first so the string reads rows by columns, and only the first
  // 16 hex digits are kept.
  const QByteArray digest = QCryptographicHash::hash(dm.Image().Bytes(), QCryptographicHash::Sha256);
  return std::to_string(dm.ModuleHeight()) + "x" + std::to_string(dm.ModuleWidth()) + ":" + digest.toHex().left(16).toStdString();
}

// One pinned symbol: the settings applied before the text, and the SymbolOf string the result must
// match.
struct TSymbolPin {
  QString Text;
  DatamatrixEncoding Encoding;
  DatamatrixSymbolSize Size;
  int CodePage;
  std::string Expected; // rows x columns and the leading digest of the module bytes
};

// Reproducible texts of every kind of byte, weighted towards the runs that the encodations pack.
QByteArray SweepText(uint32_t& seed, int length)
{
  // Six pools: digits, upper case with space, lower case with space, the characters X12 packs,
  // punctuation, and a pool of escaped bytes outside printable ASCII. The caller reads the bytes
  // as Latin-1.
  static const QByteArray pools[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ ", "abcdefghijklmnopqrstuvwxyz ",
                                     "ABC*>\r 0123", "!\"#$%&'()*+,-./:;<=>?@[\\]^", "\x1d\xe4\xf6\xfc\xc4\x80\xff\x01"};
  QByteArray text;
  while (text.size() < length) {
    // A linear congruential step. The seed is passed by reference so consecutive calls continue
    // one sequence, which makes each text depend on all earlier calls with the same seed;
    // reordering the calls changes the texts and any digest built from them.
    seed = seed * 1103515245u + 12345u;
    // The upper bits pick the pool and the middle bits a run of 1 to 9 characters, since the low
    // bits of this generator repeat with short periods.
    const QByteArray& pool = pools[(seed >> 16) % 6];
    const int run = 1 + static_cast<int>((seed >> 8) % 9);
    // The length check inside the run stops the text at exactly length bytes even in the middle of
    // a run.
    for (int i = 0; i < run && text.size() < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += pool.at(static_cast<qsizetype>((seed >> 16) % static_cast<uint32_t>(pool.size())));
    }
  }
  return text;
}

// Expected leading codewords and symbol dimensions for one text under a given encodation and code
// page, with the size left automatic.
struct TCodewordCase {
  QString Text;
  DatamatrixEncoding Encoding;
  int CodePage;
  std::vector<int> Expected; // the leading codewords of the symbol
  int Rows;
  int Columns;
};

} // namespace

TEST(TfrxBarcodeDataMatrix, NewEncoderHasItsDefaults)
{
  TfrxBarcodeDataMatrix dm;
  EXPECT_EQ(dm.SymbolSize(), DatamatrixSymbolSize::AutoSize);
  EXPECT_EQ(dm.Encoding(), DatamatrixEncoding::Auto);
  EXPECT_EQ(dm.CodePage(), 1251);
  EXPECT_EQ(dm.PixelWidth(), 4);
  EXPECT_EQ(dm.PixelHeight(), 4);
  EXPECT_TRUE(dm.ErrorText().isEmpty());
  // Eight digits are four ASCII digit pairs: one more than 10x10 holds.
  EXPECT_EQ(Codewords(dm, 5), (std::vector<int>{142, 164, 186, 208, 129}));
  EXPECT_EQ(dm.ModuleWidth(), 12);
  EXPECT_EQ(dm.ModuleHeight(), 12);
}

TEST(TfrxBarcodeDataMatrix, WorkedExamplesGiveTheirCodewords)
{
  const QString gs = QString(QChar(29));
  // In ASCII a digit pair ab is 130 + 10a + b, so "12" gives 142 and "01" gives 131; a single
  // character c gives c + 1, so "A" is 66. 232 is FNC1, 235 the upper shift, 230 the C40 latch,
  // 254 the unlatch. C40 packs three values into 1600a + 40b + c + 1: "AIM" is 14, 22, 26, giving
  // 23307, which is 91 × 256 + 11.
  const std::vector<TCodewordCase> cases{
    // Data and Reed-Solomon codewords of the standard's 10x10 example.
    {"123456", DatamatrixEncoding::Auto, 1251, {142, 164, 186, 114, 25, 5, 88, 102}, 10, 10},
    // GS1: one FNC1, then digit pairs; a later mark is a group separator.
    {"&1;0112345678901231", DatamatrixEncoding::Auto, 1251, {232, 131, 142, 164, 186, 208, 220, 142, 161}, 8, 32},
    {gs + "0112345678901231", DatamatrixEncoding::Auto, 1251, {232, 131, 142, 164, 186, 208, 220, 142, 161}, 8, 32},
    {"&1;10A&1;21B", DatamatrixEncoding::Ascii, 1251, {232, 140, 66, 30, 151, 67}, 14, 14},
    // Padding: 129, then the randomised pads.
    {"A", DatamatrixEncoding::Auto, 1251, {66, 129, 70}, 10, 10},
    // Bytes of 128 and more behind the upper shift.
    {QString::fromUtf8("中"), DatamatrixEncoding::Ascii, 936, {235, 87, 235, 81}, 12, 12},
    {QString::fromUtf8("Ж"), DatamatrixEncoding::Ascii, 1251, {235, 71, 129}, 10, 10},
    // C40 with one codeword left: the reader returns to ASCII without an unlatch.
    {"AIMAIMAIM", DatamatrixEncoding::C40, 1251, {230, 91, 11, 91, 11, 91, 11, 129}, 14, 14},
    {"AIMAIMAIM", DatamatrixEncoding::Auto, 1251, {230, 91, 11, 91, 11, 91, 11, 129}, 14, 14},
    // C40 with room left unlatches; a single trailing value goes to ASCII.
    {"AIMAIMAIMA", DatamatrixEncoding::C40, 1251, {230, 91, 11, 91, 11, 91, 11, 254, 66, 129}, 8, 32},
    {"aim", DatamatrixEncoding::Txt, 1251, {239, 91, 11, 254, 129}, 12, 12},
    {"ab", DatamatrixEncoding::Base256, 1251, {231, 46, 34, 185, 129}, 12, 12},
    // The size is chosen by the count with room left, which includes the unlatch.
    {"ABC>*\r", DatamatrixEncoding::X12, 1251, {238, 89, 233, 12, 169, 254, 129}, 14, 14},
    {"ABCD", DatamatrixEncoding::Edifact, 1251, {240, 4, 32, 196, 129}, 12, 12},
    // Ten ASCII codewords take the first rectangle, before 16x16.
    {"ABCDEFGHIJ", DatamatrixEncoding::Ascii, 1251, {66, 67, 68, 69, 70, 71, 72, 73, 74, 75}, 8, 32},
  };
  // Each case uses a fresh encoder and sets the code page and encodation before the text, so the
  // text is encoded under them. The size stays automatic, so Rows and Columns also check which
  // size is chosen.
  for (const TCodewordCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    TfrxBarcodeDataMatrix dm;
    dm.SetCodePage(c.CodePage);
    dm.SetEncoding(c.Encoding);
    dm.SetText(c.Text);
    EXPECT_TRUE(dm.ErrorText().isEmpty()) << dm.ErrorText().toStdString();
    EXPECT_EQ(Codewords(dm, c.Expected.size()), c.Expected);
    EXPECT_EQ(dm.ModuleHeight(), c.Rows);
    EXPECT_EQ(dm.ModuleWidth(), c.Columns);
  }
}

TEST(TfrxBarcodeDataMatrix, AutomaticSizeIsTheFirstThatHoldsTheData)
{
  TfrxBarcodeDataMatrix dm;
  dm.SetEncoding(DatamatrixEncoding::Ascii);
  const auto sizes = TDataMatrixSymbolInfo::All();
  for (size_t i = 0; i < sizes.size(); ++i) {
    // In ASCII, 2 × DataCodewords digits fill a size exactly, so the automatic choice must land on
    // that size, or on an earlier one of equal capacity.
    dm.SetText(Digits(2 * sizes[i].DataCodewords));
    // Of two sizes with the same capacity the earlier one wins.
    const TDataMatrixSymbolInfo& first = i > 0 && sizes[i - 1].DataCodewords == sizes[i].DataCodewords ? sizes[i - 1] : sizes[i];
    EXPECT_EQ(dm.ModuleHeight(), first.Rows);
    EXPECT_EQ(dm.ModuleWidth(), first.Columns);
    // The codeword vector holds data and error correction together, so its length is the size's
    // total count.
    EXPECT_EQ(static_cast<int>(dm.Codewords().size()), first.TotalCodewords());
  }
}

TEST(TfrxBarcodeDataMatrix, FailuresBecomeTheErrorTextAndKeepTheSymbol)
{
  TfrxBarcodeDataMatrix dm;
  dm.SetSymbolSize(DatamatrixSymbolSize::Size10x10);
  dm.SetText("12");
  ASSERT_EQ(dm.ModuleWidth(), 10);
  const QByteArray before = dm.Image().Bytes();
  // Forty letters take forty ASCII codewords, far more than the fixed 10x10 size holds, so the
  // text is refused while the earlier symbol stays in place.
  dm.SetText(QString(40, 'x'));
  EXPECT_EQ(dm.ErrorText(), " The text is too big.");
  EXPECT_EQ(dm.Image().Bytes(), before);
  // Changing the size encodes the stored text again: with an automatic size the forty letters fit
  // in 22x22, and the error text is cleared.
  dm.SetSymbolSize(DatamatrixSymbolSize::AutoSize);
  EXPECT_TRUE(dm.ErrorText().isEmpty());
  EXPECT_EQ(dm.ModuleWidth(), 22);
  // 3116 digits fill 144x144; two more do not fit at all.
  dm.SetText(Digits(3116));
  EXPECT_TRUE(dm.ErrorText().isEmpty());
  EXPECT_EQ(dm.ModuleWidth(), 144);
  // 3116 digits are 1558 codewords; 3118 need 1559, which no size holds, so the 144x144 symbol of
  // the previous text remains.
  dm.SetText(Digits(3118));
  EXPECT_EQ(dm.ErrorText(), "The text is too big.");
  EXPECT_EQ(dm.ModuleWidth(), 144);
  // A character the code page lacks would read as '?'.
  dm.SetText(QString::fromUtf8("中文123"));
  EXPECT_EQ(dm.ErrorText(), QString::fromUtf8("Code page 1251 cannot hold \"中\" (character 1 of the text)."));
  EXPECT_EQ(dm.ModuleWidth(), 144);
  // Setting a code page that holds the characters encodes the stored text again and clears the
  // error; an unknown code page number leaves an error text.
  dm.SetCodePage(936);
  EXPECT_TRUE(dm.ErrorText().isEmpty());
  dm.SetCodePage(99999);
  EXPECT_FALSE(dm.ErrorText().isEmpty());
}

// In 32x32 the two-by-two regions are 16 modules each, so rows and columns 15 and 16 are inner
// borders; IsDark takes the row first. Left and bottom edges of each region are solid. The top
// edges alternate starting dark at column 0, and the right edge alternates dark on odd rows. Row
// 15 is also dark on the right edge because it is the solid bottom of the upper regions.
TEST(TfrxBarcodeDataMatrix, FinderAndTimingPatternsFrameEveryRegion)
{
  TfrxBarcodeDataMatrix dm;
  dm.SetSymbolSize(DatamatrixSymbolSize::Size32x32);
  dm.SetText("x");
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(dm.Image().IsDark(i, 0));
    EXPECT_TRUE(dm.Image().IsDark(i, 16));
    EXPECT_TRUE(dm.Image().IsDark(31, i));
    EXPECT_TRUE(dm.Image().IsDark(15, i));
    EXPECT_EQ(dm.Image().IsDark(0, i), i % 2 == 0);
    EXPECT_EQ(dm.Image().IsDark(16, i), i % 2 == 0);
    EXPECT_EQ(dm.Image().IsDark(i, 31), i % 2 == 1 || i == 15);
  }
}

// Assign carries settings and text across; the copy holds the same codewords and the fixed 16x48
// size.
TEST(TfrxBarcodeDataMatrix, SettersAndAssign)
{
  TfrxBarcodeDataMatrix a;
  a.SetPixelSize(6);
  EXPECT_EQ(a.PixelWidth(), 6);
  EXPECT_EQ(a.PixelHeight(), 6);
  a.SetCodePage(936);
  a.SetEncoding(DatamatrixEncoding::Base256);
  a.SetSymbolSize(DatamatrixSymbolSize::Size16x48);
  a.SetText("copy me");
  TfrxBarcodeDataMatrix b;
  b.Assign(a);
  EXPECT_EQ(b.CodePage(), 936);
  EXPECT_EQ(b.Encoding(), DatamatrixEncoding::Base256);
  EXPECT_EQ(b.SymbolSize(), DatamatrixSymbolSize::Size16x48);
  EXPECT_EQ(b.Text(), "copy me");
  EXPECT_EQ(b.Codewords(), a.Codewords());
  EXPECT_EQ(b.ModuleWidth(), 48);
}

TEST(TfrxBarcodeDataMatrix, GS1TextMarksOneFNC1)
{
  const QString gs = QString(QChar(29));
  // A plain value gains a leading group separator, which the encoder writes as FNC1; a value that
  // already starts with it is unchanged.
  EXPECT_EQ(TfrxBarcodeDataMatrix::GS1Text("0112345678901231"), gs + "0112345678901231");
  EXPECT_EQ(TfrxBarcodeDataMatrix::GS1Text(gs + "01123"), gs + "01123");
  // A value that already starts with the FNC1 escape keeps it as the only FNC1.
  EXPECT_EQ(TfrxBarcodeDataMatrix::GS1Text("&1;01123"), "&1;01123");
  TfrxBarcodeDataMatrix dm;
  dm.SetText(TfrxBarcodeDataMatrix::GS1Text("&1;0112"));
  // 232 is the FNC1 codeword, followed by the pairs 01 and 12 as 131 and 142.
  EXPECT_EQ(Codewords(dm, 3), (std::vector<int>{232, 131, 142}));
}

TEST(TfrxBarcodeDataMatrix, ReadersDecodeEveryEncodation)
{
  const QString mixed = "Label 2024-06/A*B>C lower case 0123456789 #%&";
  std::vector<TSymbolCase> cases;
  int n = 0;
  // Every encodation reads back the same six texts, plus a Latin text in code page 1252 whose
  // expected bytes are that page's encoding of it.
  for (const QString e : {"auto", "ascii", "c40", "text", "base256", "x12", "edifact"}) {
    for (const QString& text : {mixed, QString("ABC*>123 XYZ\r99"), QString("hello world"), QString("A"),
                                QString("AIMAIMAIMA"), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ@[]^_")}) {
      // Both settings follow n: even cases run at 300 dpi turned 0 or 180 degrees, odd ones at 203
      // dpi turned 90 or 270.
      const QString dpi = n % 2 ? "203" : "300";
      const QString rotation = QString::number(n % 4 * 90);
      cases.push_back(ReadCase({text, "encodation=" + e, "dpi=" + dpi, "rotation=" + rotation}, text.toLatin1(), "]d1"));
      ++n;
    }
    cases.push_back(ReadCase({QString::fromUtf8("Grüße, Ärger"), "encodation=" + e, "encoding=1252"}, TCodePage::FromUnicode(QString::fromUtf8("Grüße, Ärger"), 1252), "]d1"));
  }
  ExpectDecoded("datamatrix", cases);
}

TEST(TfrxBarcodeDataMatrix, ReadersDecodeEverySizeAtFullCapacity)
{
  std::vector<TSymbolCase> cases;
  const auto sizes = TDataMatrixSymbolInfo::All();
  for (size_t i = 0; i < sizes.size(); ++i) {
    // Each size is filled to its data capacity with ASCII digit pairs and requested by its index
    // plus one.
    const QString text = Digits(2 * sizes[i].DataCodewords);
    const QString dpi = i % 2 ? "203" : "300";
    const QString rotation = QString::number(i % 4 * 90);
    cases.push_back(ReadCase({text, "size=" + QString::number(i + 1), "encodation=ascii", "dpi=" + dpi, "rotation=" + rotation}, text.toLatin1(), "]d1"));
  }
  ExpectDecoded("datamatrix", cases);
}

TEST(TfrxBarcodeDataMatrix, ReadersDecodeAtBothResolutionsAndAllQuarterTurns)
{
  const QString gs = QString(QChar(29));
  std::vector<TSymbolCase> cases;
  for (const QString dpi : {"203", "300"})
    for (const QString rotation : {"0", "90", "180", "270"}) {
      cases.push_back(ReadCase({"Vantrel 0123456789 label", "dpi=" + dpi, "rotation=" + rotation}, "Vantrel 0123456789 label", "]d1"));
      cases.push_back(ReadCase({"RECT 12x36", "size=10", "dpi=" + dpi, "rotation=" + rotation}, "RECT 12x36", "]d1"));
      // The GS1 case reads as ]d2: the leading FNC1 is not part of the decoded data, and the later
      // one comes back as a group separator.
      cases.push_back(ReadCase({"&1;0112345678901231&1;10ABC", "gs1=1", "dpi=" + dpi, "rotation=" + rotation}, "0112345678901231" + gs.toLatin1() + "10ABC", "]d2"));
      cases.push_back(ReadCase({QString::fromUtf8("Привет, мир"), "encoding=1251", "dpi=" + dpi, "rotation=" + rotation}, TCodePage::FromUnicode(QString::fromUtf8("Привет, мир"), 1251), "]d1"));
      cases.push_back(ReadCase({QString::fromUtf8("中文标签"), "encoding=936", "dpi=" + dpi, "rotation=" + rotation}, TCodePage::FromUnicode(QString::fromUtf8("中文标签"), 936), "]d1"));
    }
  ExpectDecoded("datamatrix", cases);
}

TEST(TfrxBarcodeDataMatrix, ToolReportsTheErrorText)
{
  std::vector<TProgramRun> runs{
    TProgramRun(BinDir() + "/barcode-png", {"datamatrix", QString(40, 'x'), "/dev/null", "size=1"})};
  RunSideBySide(runs);
  EXPECT_EQ(runs[0].Exit, 1);
  EXPECT_TRUE(runs[0].Err.contains("The text is too big.")) << runs[0].Err.toStdString();
}

TEST(TfrxBarcodeDataMatrix, SymbolsStayExactlyAsEncoded)
{
  using E = DatamatrixEncoding;
  using S = DatamatrixSymbolSize;
  const QString gs = QString(QChar(29));
  const QString mixed = "Label 2024-06/A*B>C lower case 0123456789 #%&";
  const std::vector<TSymbolPin> pins{
    {"123456", E::Auto, S::AutoSize, 1251, "10x10:f35faa6d2ce920e2"},
    {Digits(40), E::Auto, S::AutoSize, 1251, "20x20:3044b21cd39c4339"},
    {"Vantrel label 012345", E::Auto, S::AutoSize, 1251, "12x26:1ab23acff0ecf7c1"},
    {"Vantrel label 0123456789 abcdefghijklmno", E::Auto, S::AutoSize, 1251, "22x22:06083d8d7f1b72f2"},
    {"AIMAIMAIM", E::Auto, S::AutoSize, 1251, "14x14:e103ef7249d08ae3"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", E::Auto, S::AutoSize, 1251, "20x20:3d5ad259b13b032d"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", E::C40, S::AutoSize, 1251, "20x20:3d5ad259b13b032d"},
    {"hello world text encodation", E::Auto, S::AutoSize, 1251, "20x20:a39cda5729b93747"},
    {"hello world text encodation", E::Txt, S::AutoSize, 1251, "20x20:a39cda5729b93747"},
    {"ABC*>123 XYZ\r99", E::Auto, S::AutoSize, 1251, "16x16:51645bcfd80dac94"},
    {"ABC*>123 XYZ\r99", E::X12, S::AutoSize, 1251, "16x16:51645bcfd80dac94"},
    {"EDIFACT: ABC/123+456?", E::Edifact, S::AutoSize, 1251, "18x18:ea48698a0fe1d80e"},
    {"ABCD", E::Edifact, S::AutoSize, 1251, "12x12:9678bda54c3eb4c2"},
    {"binary \x01\x02\x7f", E::Base256, S::AutoSize, 28591, "16x16:4743679c83e6d7dd"},
    {QString::fromUtf8("Grüße, Ärger"), E::Auto, S::AutoSize, 1252, "12x26:819aaf92297bbbc9"},
    {QString::fromUtf8("Grüße, Ärger"), E::Ascii, S::AutoSize, 1252, "12x26:49b960bade459992"},
    {QString::fromUtf8("Привет, мир"), E::Auto, S::AutoSize, 1251, "12x26:827bc47fbb08af9b"},
    {QString::fromUtf8("中文标签"), E::Auto, S::AutoSize, 936, "8x32:bc1d48c6b5aeebd9"},
    {"&1;0112345678901231&1;10ABC123", E::Auto, S::AutoSize, 1251, "12x26:9f31a0a7c18646fc"},
    {gs + "0112345678901231", E::Auto, S::AutoSize, 1251, "8x32:be2028cb3959d3d8"},
    {"RECT", E::Auto, S::Size8x18, 1251, "8x18:0f1d596787e5ba16"},
    {"RECT 8x32", E::Auto, S::Size8x32, 1251, "8x32:954168fc91284366"},
    {"RECT 12x26", E::Auto, S::Size12x26, 1251, "12x26:87fc7dd9cd6b6ade"},
    {"RECT 12x36", E::Auto, S::Size12x36, 1251, "12x36:2a8aeb82086f54e3"},
    {"RECT 16x36", E::Auto, S::Size16x36, 1251, "16x36:0385f99b4dae31f8"},
    {"RECT 16x48", E::Auto, S::Size16x48, 1251, "16x48:50df6a52dd6d57e7"},
    {mixed, E::Auto, S::Size32x32, 1251, "32x32:d38393afc3f7f121"},
    {mixed, E::Auto, S::Size52x52, 1251, "52x52:f2ff3e4ae94d85c2"},
    {mixed, E::Txt, S::Size64x64, 1251, "64x64:960763ee372b51c9"},
    {mixed.repeated(12), E::Auto, S::AutoSize, 1251, "80x80:4b63f442c3f4ef8c"},
    {mixed.repeated(30), E::Auto, S::AutoSize, 1251, "132x132:d1a5c3e0a7184528"},
    {mixed, E::Auto, S::Size144x144, 1251, "144x144:9337fe44ad33437e"},
    {Digits(3116), E::Auto, S::AutoSize, 1251, "144x144:b55e9c362c52a3db"},
  };
  // Each pin sets code page, encodation and size before the text and must encode without error to
  // the exact recorded matrix. Pairs such as Auto and C40 sharing a digest pin where Auto picks
  // that encodation.
  for (const TSymbolPin& p : pins) {
    SCOPED_TRACE(p.Text.left(40).toStdString());
    TfrxBarcodeDataMatrix dm;
    dm.SetCodePage(p.CodePage);
    dm.SetEncoding(p.Encoding);
    dm.SetSymbolSize(p.Size);
    dm.SetText(p.Text);
    EXPECT_TRUE(dm.ErrorText().isEmpty()) << dm.ErrorText().toStdString();
    EXPECT_EQ(SymbolOf(dm), p.Expected);
  }
  // Every encodation over texts of every length up to the largest symbol, as one digest.
  QCryptographicHash all(QCryptographicHash::Sha256);
  uint32_t seed = 7;
  // Lengths grow by 1 + length / 8: one by one up to 8, then 10, 12 and wider steps, up to 1699
  // bytes. Base256 texts near the end exceed 1558 codewords, so failures enter the digest too.
  for (int length = 1; length < 1700; length += 1 + length / 8)
    for (E e : {E::Auto, E::Ascii, E::C40, E::Txt, E::Base256, E::X12, E::Edifact}) {
      TfrxBarcodeDataMatrix dm;
      // Code page 28591 with Latin-1 conversion keeps each byte of the sweep as one character.
      dm.SetCodePage(28591);
      dm.SetEncoding(e);
      dm.SetText(QString::fromLatin1(SweepText(seed, length)));
      // Error text and symbol are both hashed, in loop order and from one shared seed, so
      // reordering the loops changes the expected digest.
      all.addData(dm.ErrorText().toUtf8());
      all.addData(QByteArray::fromStdString(SymbolOf(dm)));
    }
  EXPECT_EQ(all.result().toHex().left(16).toStdString(), "2242d8de401c80d3");
}

TEST(TDataMatrixEncodation, EncodingAgainForLessRoomMatchesAFreshEncoding)
{
  using E = DatamatrixEncoding;
  uint32_t seed = 11;
  for (int length = 1; length < 120; ++length) {
    const QByteArray data = SweepText(seed, length);
    for (E e : {E::Auto, E::Ascii, E::C40, E::Txt, E::Base256, E::X12, E::Edifact})
      for (const bool fnc1 : {false, true}) {
        TDataMatrixEncodation::TCounts largest;
        std::vector<uint8_t> first;
        // The first run uses capacity 1558 and records its counts in largest through the last
        // argument. Each later run passes them back as the sixth argument and must give the same
        // count and codewords as a run without them, for every capacity from 1 to 20 past the
        // needed count.
        const int count = TDataMatrixEncodation::Encode(e, data, fnc1, 1558, first, nullptr, &largest);
        // Every capacity where the end of a run meets the room, and well below.
        for (int capacity = 1; capacity <= count + 20; ++capacity) {
          SCOPED_TRACE(data.toStdString() + " " + std::to_string(static_cast<int>(e)) + " " + std::to_string(capacity));
          std::vector<uint8_t> fresh;
          std::vector<uint8_t> again;
          EXPECT_EQ(TDataMatrixEncodation::Encode(e, data, fnc1, capacity, again, &largest),
                    TDataMatrixEncodation::Encode(e, data, fnc1, capacity, fresh));
          EXPECT_EQ(again, fresh);
        }
      }
  }
}

TEST(TDataMatrixEncodation, AutoKeepsTheShortestEncodationAndTheEarlierOnATie)
{
  using E = DatamatrixEncoding;
  uint32_t seed = 5;
  for (int length = 1; length < 400; length += 1 + length / 16) {
    const QByteArray data = SweepText(seed, length);
    for (const int capacity : {3, 8, 12, 30, 62, 174, 1558})
      for (const bool fnc1 : {false, true}) {
        SCOPED_TRACE(data.toStdString() + " " + std::to_string(capacity));
        std::vector<uint8_t> expected;
        int shortest = -1;
        // Encodations are tried in this order, and only a strictly shorter count replaces the
        // best, so on a tie the earlier one wins; a negative count is a failure and is skipped. If
        // all fail, Auto must return -1 with an output equal to the empty expected vector.
        for (E e : {E::Ascii, E::Txt, E::C40, E::Base256, E::X12, E::Edifact}) {
          std::vector<uint8_t> cw;
          const int count = TDataMatrixEncodation::Encode(e, data, fnc1, capacity, cw);
          if (count >= 0 && (shortest < 0 || count < shortest)) {
            shortest = count;
            expected = cw;
          }
        }
        std::vector<uint8_t> automatic;
        EXPECT_EQ(TDataMatrixEncodation::Encode(E::Auto, data, fnc1, capacity, automatic), shortest);
        EXPECT_EQ(automatic, expected);
      }
  }
}
