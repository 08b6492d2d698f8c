/*
 * Checks the linear barcode engine TfrxBarcode without drawing. It compares the module strings
 * MakeData produces for each symbology with hand-worked patterns, and checks how Text is rewritten
 * by trimming, padding and check digits. It also covers the width and ratio rules, the symbology
 * table, the content check, and the messages of the errors thrown for refused values. Each case
 * builds a fresh engine through Engine, setting type, text and checksum, then calls MakeData,
 * which encodes, may rewrite Text and may throw. ErrorOf turns a thrown error into its message so
 * tables can list expected failures.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "barcode/ULinearBarcode.h"
#include "barcode/ULinearBarcodeDraw.h"
#include "barcode/ULinearTables.h"
#include "platform/UError.h"

using T = TfrxBarcodeType;

namespace {

// One parameterised case: the input, the checksum switch, the text the engine reports as TextReal
// after encoding, and the expected module string.
struct TModuleCase {
  T Type;
  const char* Text;
  bool Checksum;
  const char* TextReal;
  QByteArray Modules; // worked out by hand from the pattern tables
};

// gtest prints a failing parameter with this, as its type number and text, instead of its raw
// bytes.
void PrintTo(const TModuleCase& c, std::ostream* os)
{
  *os << static_cast<int>(c.Type) << " \"" << c.Text << "\"";
}

TfrxBarcode Engine(T type, const QByteArray& text, bool checksum)
{
  TfrxBarcode b;
  b.SetTyp(type);
  b.SetText(text);
  b.SetChecksum(checksum);
  return b;
}

// MakeData is run only for its error; a value that encodes gives an empty message, so tables can
// list accepted and refused values together.
QString ErrorOf(TfrxBarcode& b)
{
  try {
    b.MakeData();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  return {};
}

} // namespace

class TModuleStringTest : public ::testing::TestWithParam<TModuleCase> {};

TEST_P(TModuleStringTest, EncodesTheHandWorkedModules)
{
  const TModuleCase& c = GetParam();
  TfrxBarcode b = Engine(c.Type, c.Text, c.Checksum);
  EXPECT_EQ(b.MakeData(), c.Modules);
  EXPECT_EQ(b.TextReal(), QByteArray(c.TextReal));
}

// In these strings '5' to '8' are bars and '0' to '3' spaces of one to four widths, while 'A' is a
// short bar, so the EAN guard "505" is bar, space, bar. WidthDigitsToModules turns alternating bar
// and space widths into that alphabet.
INSTANTIATE_TEST_SUITE_P(Symbologies, TModuleStringTest, ::testing::Values(
  TModuleCase{T::bcCode_2_5_industrial, "1", true, "1", "55055050" "6050505060" "55050550"},
  TModuleCase{T::bcCode_2_5_industrial, "90", true, "90",
              "55055050" "5060506050" "5050606050" "55050550"},
  TModuleCase{T::bcCode_2_5_matrix, "1", true, "1", "705050" "605060" "70505"},
  TModuleCase{T::bcCode_2_5_matrix, "90", true, "90", "705050" "515150" "506150" "70505"},
  TModuleCase{T::bcCode_2_5_interleaved, "12", true, "12", "5050" "6051505061" "605"},
  TModuleCase{T::bcCodeMSI, "1234", true, "12344",
              "60" "51515160" "51516051" "51516060" "51605151" "51605151" "515"},
  // Odd length: the doubled digits are 3 and 1, counted from the right; the check digit is 0.
  TModuleCase{T::bcCodeMSI, "123", true, "1230", "60" "51515160" "51516051" "51516060" "51515151" "515"},
  TModuleCase{T::bcCodeMSI, "1234567", false, "12345674",
              "60" "51515160" "51516051" "51516060" "51605151" "51605160" "51606051" "51606060" "51605151" "515"},
  TModuleCase{T::bcCodePostNet, "12", true, "12", "51" "A1A1A15151" "A1A151A151" "5"},
  TModuleCase{T::bcCodePostNet, "0", true, "0", "51" "5151A1A1A1" "5"},
  TModuleCase{T::bcCode39, "A", false, "A", "5150606050" "6050515060" "515060605"},
  // CODE39: (12 + 24 + 13 + 14 + 3 + 9) mod 43 = 32, the letter W.
  TModuleCase{T::bcCode39, "CODE39", true, "CODE39",
              "5150606050" "6060515050" "6050605150" "5050615060" "6050615050" "6061505050" "5061506050"
              "6160505050" "515060605"},
  TModuleCase{T::bcCodeCodabar, "1-", true, "1-", "50615150" "50506150" "50516050" "5151506"},
  TModuleCase{T::bcCodeEAN13, "590123412345", true, "5901234123457",
              "505" "2506" "0517" "0616" "1516" "0805" "1705" "05050" "6160" "6061" "5350" "5071" "5170" "5251" "505"},
  TModuleCase{T::bcCodeEAN8, "9638507", true, "96385074",
              "505" "2506" "0508" "0805" "0607" "05050" "5170" "7150" "5251" "5071" "505"},
  TModuleCase{T::bcCodeEAN8, "96385074", true, "96385074",
              "505" "2506" "0508" "0805" "0607" "05050" "5170" "7150" "5251" "5071" "505"},
  TModuleCase{T::bcCodeEAN8, "12345", true, "00123457",
              "505" "2605" "2605" "1615" "1516" "05050" "5350" "5071" "5170" "5251" "505"},
  TModuleCase{T::bcCodeUPC_A, "03600029145", true, "036000291452",
              "505" "2605" "0805" "0508" "2605" "2605" "2605" "05050" "6061" "7051" "6160" "5071" "5170" "6061" "505"},
  // 012345 expands to 00123400005, check digit 7, parity EoEoEo.
  TModuleCase{T::bcCodeUPC_E0, "012345", true, "0123457", "505" "0517" "1615" "1606" "0805" "1705" "0625" "050505"},
  // Number system 1: 10123400005, check digit 4, parity EoEEoo inverted.
  TModuleCase{T::bcCodeUPC_E1, "012345", true, "0123454", "505" "2605" "0616" "1516" "0805" "1705" "0715" "050505"},
  // 1x3 + 2x9 + 3x3 + 4x9 + 5x3 = 81: check digit 1, parity GLGLL.
  TModuleCase{T::bcCodeUPC_Supp5, "12345", true, "123451",
              "506" "0616" "05" "1516" "05" "0535" "05" "0526" "05" "0625"},
  TModuleCase{T::bcCodeUPC_Supp5, "12345", false, "12345",
              "506" "0616" "05" "1516" "05" "0535" "05" "0526" "05" "0625"},
  // 7 becomes 07; 7 mod 4 = 3, both digits G.
  TModuleCase{T::bcCodeUPC_Supp2, "7", true, "07", "506" "0517" "05" "1525"},
  TModuleCase{T::bcCodeUPC_Supp2, "12", true, "12", "506" "1615" "05" "1516"},
  TModuleCase{T::bcCode93, "A", true, "A", WidthDigitsToModules("111141" "211113" "211113" "221121" "1111411")},
  TModuleCase{T::bcCode128B, "A", true, "A", WidthDigitsToModules("211214" "111323" "131123" "2331112")}));

TEST(LinearBarcode, DefaultsOfANewEngine)
{
  TfrxBarcode b;
  EXPECT_EQ(b.Modul(), 1);
  EXPECT_EQ(b.Ratio(), 2.0);
  EXPECT_EQ(b.Typ(), T::bcCodeEAN13);
  EXPECT_FALSE(b.Checksum());
  EXPECT_EQ(b.CheckSumMethod(), TfrxCheckSumMethod::csmModulo10);
  EXPECT_EQ(b.Color(), 0xFFFFFFu);
  EXPECT_EQ(b.ColorBar(), 0u);
  EXPECT_EQ(b.FontName(), "Arial");
  EXPECT_EQ(b.FontSize(), 9);
  EXPECT_EQ(b.Angle(), 0);
  // The 2 of 5 family reads reliably at every turn only from a ratio near 3.
  for (T t : {T::bcCode_2_5_interleaved, T::bcCode_2_5_industrial, T::bcCode_2_5_matrix}) {
    // SetTyp itself moves the ratio from 2 to 3 for these three types.
    b.SetTyp(t);
    EXPECT_EQ(b.Ratio(), 3.0);
  }
}

TEST(LinearBarcode, SymbologyTableNamesAndDigitFlags)
{
  EXPECT_STREQ(BCdata[0].Name, "2_5_interleaved");
  EXPECT_STREQ(BCdata[13].Name, "Codebar");
  EXPECT_STREQ(BCdata[20].Name, "UPC Supp5");
  EXPECT_STREQ(BCdata[24].Name, "EAN128C");
  const QList<int> digits{0, 1, 2, 8, 11, 12, 14, 15, 16, 17, 18, 19, 20, 24};
  // num is true exactly at the listed indices and false at every other index below
  // BarcodeTypeCount.
  for (int t = 0; t < BarcodeTypeCount; ++t)
    EXPECT_EQ(BCdata[t].num, digits.contains(t)) << t;
}

TEST(LinearBarcode, ElementWidthsFollowModulAndTheClampedRatio)
{
  struct TCase {
    T Type;
    int Modul;
    double Ratio;
    double ClampedRatio;
    std::array<int8_t, 4> Widths;
  };
  const TCase cases[] = {
    {T::bcCode39, 1, 1.5, 2.0, {1, 2, 3, 4}},
    {T::bcCode_2_5_matrix, 1, 2.0, 2.25, {1, 2, 3, 4}},
    {T::bcCode128, 1, 3.5, 3.5, {1, 4, 6, 8}},
    {T::bcCodeEAN13, 3, 2.5, 2.5, {3, 8, 12, 16}},
    {T::bcCodeCodabar, 1, 3.5, 3.0, {1, 3, 4, 6}},
    {T::bcCodeEAN13, 1, 2.0, 2.0, {1, 2, 3, 4}},
  };
  // Ratio and widths are read after MakeData. Code39 is raised from 1.5 to 2, 2 of 5 matrix from 2
  // to 2.25, and Codabar cut from 3.5 to 3, while Code128 and EAN13 keep theirs. In every row the
  // second width is Modul × ratio rounded (3 × 2.5 = 7.5 gives 8), and the fourth is twice the
  // second.
  for (const TCase& c : cases) {
    TfrxBarcode b = Engine(c.Type, "1234567", true);
    b.SetModul(c.Modul);
    b.SetRatio(c.Ratio);
    b.MakeData();
    EXPECT_EQ(b.Ratio(), c.ClampedRatio) << static_cast<int>(c.Type);
    EXPECT_EQ(b.Modules(), c.Widths) << static_cast<int>(c.Type);
  }
}

// Width sums the element widths: EAN-13 spans 95 modules, and Modul 2 doubles every width to 190.
TEST(LinearBarcode, WidthSumsTheElementWidths)
{
  TfrxBarcode ean = Engine(T::bcCodeEAN13, "590123412345", true);
  EXPECT_EQ(ean.GetWidth(), 95);
  EXPECT_EQ(ean.Width(), 95);
  TfrxBarcode postnet = Engine(T::bcCodePostNet, "", true);
  EXPECT_EQ(postnet.GetWidth(), 4);
  TfrxBarcode wide = Engine(T::bcCodeEAN13, "590123412345", true);
  wide.SetModul(2);
  EXPECT_EQ(wide.GetWidth(), 190);
}

TEST(LinearBarcode, OneBarPropsReadsTheModuleAlphabet)
{
  TfrxBarcode b;
  int w = 0;
  TfrxBarLineType lt{};
  // The character picks both a width from the widths {1, 2, 3, 4} and a line type: '2' a space of
  // 3, '8' a bar of 4, 'B' a short bar of 2. Characters outside the alphabet throw the internal
  // error instead of drawing anything.
  b.OneBarProps('2', w, lt);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(lt, TfrxBarLineType::white);
  b.OneBarProps('8', w, lt);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(lt, TfrxBarLineType::black);
  b.OneBarProps('B', w, lt);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(lt, TfrxBarLineType::black_half);
  for (char bad : {'4', '9', 'E', ' '}) {
    try {
      b.OneBarProps(bad, w, lt);
      ADD_FAILURE() << bad;
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), "TfrxBarcode: internal Error");
    }
  }
}

TEST(LinearBarcode, CheckDigitRoutines)
{
  // Mod 10 weights alternate 1 and 3 with the digit next to the check weighted 3: 590123412345
  // gives 17 + 3 × 22 = 83, so the check digit is 7. 7654321 gives 3 × 16 + 12 = 60, so it is 0.
  // For 52495 the supplement sum is 15 + 18 + 12 + 81 + 15 = 141, check digit 1.
  EXPECT_EQ(AppendMod10CheckDigit("590123412345"), "5901234123457");
  EXPECT_EQ(AppendMod10CheckDigit("7654321"), "76543210");
  EXPECT_EQ(AppendSupplementCheck("12345"), "123451");
  EXPECT_EQ(AppendSupplementCheck("52495"), "524951");
  TfrxBarcode b;
  EXPECT_EQ(b.DoCheckSumming("9638507"), "96385074");
  b.SetCheckSumMethod(TfrxCheckSumMethod::csmNone);
  EXPECT_EQ(b.DoCheckSumming("9638507"), "9638507");
  // Widths alternate bar and space: 2 becomes bar '6', 1 space '0', 1 bar '5', 4 space '3', and so
  // on.
  EXPECT_EQ(WidthDigitsToModules("211412"), "605351");
}

TEST(LinearBarcode, SetLenPadsButNeverCuts)
{
  TfrxBarcode b;
  b.SetText("123");
  // SetLen pads the text with zeros on the left up to the length and returns it unchanged when it
  // is already longer.
  EXPECT_EQ(b.SetLen(6), "000123");
  EXPECT_EQ(b.SetLen(2), "123");
}

TEST(LinearBarcode, TextIsRewrittenByTrimmingPaddingAndCheckDigits)
{
  struct TCase {
    T Type;
    const char* Text;
    bool Checksum;
    const char* TextAfter;
  };
  const TCase cases[] = {
    {T::bcCodeEAN13, " 123 ", false, "0000000000123"},
    {T::bcCode_2_5_interleaved, "\t123456 ", true, "123456"},
    {T::bcCode_2_5_interleaved, "7654321", true, "76543210"},
    {T::bcCode_2_5_interleaved, "765430", true, "765430"},
    {T::bcCodeEAN13, "590123412345", true, "5901234123457"},
    {T::bcCodeUPC_A, "03600029145", true, "036000291452"},
    {T::bcCodeUPC_E0, "12345", true, "0123457"},
    {T::bcCodeUPC_E0, "123456", false, "123456"},
    // Given check digits and number systems that are the symbol's own stay.
    {T::bcCodeUPC_E0, "123456", true, "1234565"},
    {T::bcCodeUPC_E0, "1234565", true, "1234565"},
    {T::bcCodeUPC_E0, "01234565", true, "1234565"},
    {T::bcCodeUPC_E1, "10123454", true, "0123454"},
    {T::bcCodeEAN13, "5901234123457", true, "5901234123457"},
    {T::bcCodeUPC_A, "036000291452", true, "036000291452"},
    {T::bcCodeUPC_Supp5, "123451", true, "123451"},
    {T::bcCodeUPC_Supp5, "12345", true, "123451"},
    {T::bcCodeUPC_Supp2, "7", true, "07"},
    {T::bcCode39, " A ", true, " A "},
  };
  // Text is read after MakeData, which stores the trimmed, padded or check-digit text back.
  // Interleaved 2 of 5 with seven digits gains check digit 0 and becomes eight digits, while six
  // digits stay as given. A leading number system that matches the symbol is dropped from UPC-E
  // text.
  for (const TCase& c : cases) {
    TfrxBarcode b = Engine(c.Type, c.Text, c.Checksum);
    b.MakeData();
    EXPECT_EQ(b.Text(), QByteArray(c.TextAfter)) << c.Text;
  }
}

TEST(LinearBarcode, ExtendedSymbologiesEncodeTheFullAsciiSequences)
{
  // Lower case 'a' is the shift pair "+A" and '-' the pair "/M" in plain Code39, so both symbols
  // are equal while Text and TextReal keep the value as given.
  TfrxBarcode ext = Engine(T::bcCode39Extended, "a-1", false);
  TfrxBarcode plain = Engine(T::bcCode39, "+A/M1", false);
  EXPECT_EQ(ext.MakeData(), plain.MakeData());
  EXPECT_EQ(ext.TextReal(), "a-1");
  EXPECT_EQ(ext.Text(), "a-1");
  TfrxBarcode ext93 = Engine(T::bcCode93Extended, "a$\x7f", false);
  TfrxBarcode plain93 = Engine(T::bcCode93, "}A{D]T", false);
  EXPECT_EQ(ext93.MakeData(), plain93.MakeData());
}

// A value may give the start and stop characters itself; they are never drawn as data.
TEST(LinearBarcode, StartAndStopCharactersOnlyStartAndStop)
{
  const auto modules = [](T type, const QByteArray& text) { return Engine(type, text, true).MakeData(); };
  EXPECT_EQ(modules(T::bcCode39, "*AB-1*"), modules(T::bcCode39, "AB-1"));
  EXPECT_EQ(Engine(T::bcCode39, "*AB-1*", true).Text(), "*AB-1*");
  // Without its own start and stop characters Codabar uses A and B, so A12B equals 12. The start
  // pattern takes 8 modules and the stop 7, as in the "1-" case above, so the comparison skips
  // them.
  EXPECT_EQ(modules(T::bcCodeCodabar, "A12B"), modules(T::bcCodeCodabar, "12"));
  // Start C and stop D: the first and last patterns of the 12 symbol are exchanged.
  const QByteArray twelve = modules(T::bcCodeCodabar, "12");
  const QByteArray own = modules(T::bcCodeCodabar, "C12D");
  EXPECT_EQ(own.mid(8, own.size() - 15), twelve.mid(8, twelve.size() - 15));
  EXPECT_NE(own.left(8), twelve.left(8));
  EXPECT_NE(own.right(7), twelve.right(7));
}

TEST(LinearBarcode, ContentCheckBySymbology)
{
  struct TCase {
    T Type;
    QByteArray Data;
    bool Ok;
  };
  const TCase cases[] = {
    {T::bcCode39, "AB-12", true},
    {T::bcCode39, "ab", false},
    {T::bcCode39, "A*B", true},
    {T::bcCode39, "*AB*", true},
    {T::bcCode93, "AB-12 $/+%", true},
    {T::bcCode93, "A*", false},
    {T::bcCodeCodabar, "12-$:/.+", true},
    {T::bcCodeCodabar, "A123B", true},
    {T::bcCodeCodabar, "12C", true},
    {T::bcCodeCodabar, "12a", false},
    {T::bcCodeEAN13, "", false},
    {T::bcCodeEAN13, "123", true},
    {T::bcCodeEAN13, "12a", false},
    {T::bcCode128C, "1234", true},
    {T::bcCode128A, QByteArray("\x01" "AB", 3), true},
    {T::bcCode128A, "a", false},
    {T::bcCode128B, "a~", true},
    {T::bcCode128B, "\t", false},
    {T::bcCode128, "\t\x7f", true},
    {T::bcCode128, "\xc3\xa9", false},
    {T::bcCodeEAN128, "&1;01", true},
  };
  // CheckBarcodeStr checks only the character set: "A*B" passes here, while MakeData refuses it
  // for the position of '*'.
  for (const TCase& c : cases)
    EXPECT_EQ(TfrxBarcode::CheckBarcodeStr(c.Type, c.Data), c.Ok) << static_cast<int>(c.Type) << " " << c.Data.constData();
}

TEST(LinearBarcode, EncodingErrorsCarryTheirMessages)
{
  struct TCase {
    int Type;
    const char* Text;
    bool Checksum;
    const char* Message;
  };
  // Types are given by number and cast to the enum; the messages show which is which, e.g. 15 for
  // EAN13, 14 for EAN8, 16 for UPC_A, and 25 lies past the last table entry at 24. A given check
  // digit or number system must equal the one the engine works out, or the message names both.
  const TCase cases[] = {
    {15, "12a4", true, "Barcode must be numeric"},
    {11, "12 34", true, "Barcode must be numeric"},
    {8, "12&FNC1;34", true, "Barcode must be numeric"},
    {15, "12345678901234", false, "Invalid Text len (EAN13)"},
    {14, "123456789", false, "Invalid Text len (EAN8)"},
    {9, "ab", true, "TfrxBarcode:Code93 bad Data <ab>"},
    {8, "12345", true, "Invalid Barcode"},
    {24, "12345", true, "Invalid Barcode"},
    {5, "", true, "Invalid Barcode"},
    {8, "", true, "Invalid Barcode"},
    {6, "a", true, "Invalid Barcode"},
    {25, "1", true, "TfrxBarcode: wrong BarcodeType"},
    // Values the symbol would hold only cut or with another check digit.
    {15, "59012341234599", true, "Invalid Text len (EAN13)"},
    {15, "5901234123458", true, "Invalid check digit (EAN13): 8 given, 7 expected"},
    {14, "123456789", true, "Invalid Text len (EAN8)"},
    {14, "96385075", true, "Invalid check digit (EAN8): 5 given, 4 expected"},
    {16, "0360002914522", true, "Invalid Text len (UPC_A)"},
    {16, "036000291459", true, "Invalid check digit (UPC_A): 9 given, 2 expected"},
    {16, "0360002914522", false, "Invalid Text len (UPC_A)"},
    {17, "4252610", true, "Invalid check digit (UPC_E0): 0 given, 4 expected"},
    {17, "14252614", true, "Invalid number system (UPC_E0): 1 given, 0 expected"},
    {17, "042526140", true, "Invalid Text len (UPC_E0)"},
    {18, "00123454", true, "Invalid number system (UPC_E1): 0 given, 1 expected"},
    {18, "0123455", true, "Invalid check digit (UPC_E1): 5 given, 4 expected"},
    {19, "123", true, "Invalid Text len (UPC Supp2)"},
    {20, "123452", true, "Invalid check digit (UPC Supp5): 2 given, 1 expected"},
    {20, "1234511", true, "Invalid Text len (UPC Supp5)"},
    {0, "76543", false, "Invalid Text len (2_5_interleaved)"},
    // Characters the symbology has no pattern for, and start and stop characters inside the data.
    {3, "ab", true, "TfrxBarcode:Code39 bad Data <ab>"},
    {4, "\xe9", true, "TfrxBarcode:Code39 Extended bad Data <é>"},
    {10, "\xe9", true, "TfrxBarcode:Code93 Extended bad Data <é>"},
    {3, "A*B", true, "Invalid Barcode (Code39): \"*\" only as both the first and the last character"},
    {3, "*AB", true, "Invalid Barcode (Code39): \"*\" only as both the first and the last character"},
    {3, "**", true, "Invalid Barcode (Code39): no data between the start and stop characters"},
    {13, "A12", true, "Invalid Barcode (Codebar): A, B, C and D only as both the first and the last character"},
    {13, "1A2", true, "Invalid Barcode (Codebar): A, B, C and D only as both the first and the last character"},
    {13, "AB", true, "Invalid Barcode (Codebar): no data between the start and stop characters"},
    {13, "1E", true, "TfrxBarcode:Codabar bad Data <1E>"},
  };
  for (const TCase& c : cases) {
    TfrxBarcode b = Engine(static_cast<T>(c.Type), c.Text, c.Checksum);
    EXPECT_EQ(ErrorOf(b), c.Message) << c.Type << " " << c.Text;
  }
}

TEST(LinearBarcode, FailedEncodingKeepsTheRewrittenText)
{
  // The trimmed text is stored before the length check fails, so Text holds the rewritten value
  // even after the error.
  TfrxBarcode b = Engine(T::bcCodeEAN13, " 12345678901234 ", false);
  EXPECT_EQ(ErrorOf(b), "Invalid Text len (EAN13)");
  EXPECT_EQ(b.Text(), "12345678901234");
}

TEST(LinearBarcode, AssignCopiesSettingsButNotTheFont)
{
  TfrxBarcode a = Engine(T::bcCode39, "X", true);
  a.SetAngle(90);
  a.SetModul(2);
  a.SetRatio(2.5);
  a.SetColor(0x112233);
  a.SetColorBar(0x445566);
  a.SetCheckSumMethod(TfrxCheckSumMethod::csmNone);
  a.SetHeight(40);
  TfrxBarcode b;
  b.Assign(a);
  EXPECT_EQ(b.Typ(), T::bcCode39);
  EXPECT_EQ(b.Text(), "X");
  EXPECT_TRUE(b.Checksum());
  EXPECT_EQ(b.Angle(), 90);
  EXPECT_EQ(b.Modul(), 2);
  EXPECT_EQ(b.Ratio(), 2.5);
  EXPECT_EQ(b.Color(), 0x112233u);
  EXPECT_EQ(b.ColorBar(), 0x445566u);
  EXPECT_EQ(b.CheckSumMethod(), TfrxCheckSumMethod::csmNone);
  EXPECT_EQ(b.Height(), 40);
}
