/*
 * Unit tests for the QR encoder's parts, each checked against small hand-made cases: the four mask
 * penalty rules and their sum, the choice of mask and version, the version tables, the choice of
 * mode and character set, GS1 preparation, format and version words, and Reed–Solomon codewords.
 * Test matrices are written as rows of '1' and '0' and turned into TByteMatrix by MatrixOf.
 * Transposed swaps rows and columns, so each penalty case also checks columns. The EncodeQR tests
 * build a fresh encoder and TQRCode for each case and read back the version, mode and size that
 * were chosen.
 */
#include <gtest/gtest.h>

#include <array>

#include "barcode/QRCodeCore.h"
#include "barcode/UByteMatrix.h"
#include "barcode/UGenericGF.h"
#include "barcode/UQRMaskUtil.h"
#include "barcode/UQRMatrixUtil.h"
#include "barcode/UQRVersion.h"
#include "barcode/UReedSolomonEncoder.h"

namespace {

// Rows of '1' (dark) and '0' (light).
TByteMatrix MatrixOf(const std::vector<std::string>& rows)
{
  // Width comes from the first row and height from the row count, so there must be at least one
  // row and every row must be as long as the first.
  TByteMatrix m(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      m.Set(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '1' ? 1 : 0);
  return m;
}

TByteMatrix Transposed(const TByteMatrix& m)
{
  // The result is Height wide and Width high, so the cell at (x, y) lands at (y, x).
  TByteMatrix t(m.Height(), m.Width());
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      t.Set(y, x, m.Get(x, y));
  return t;
}

// One penalty case: a matrix and the score each of the four rules should give it.
struct TPenaltyCase {
  const char* Name;
  std::vector<std::string> Rows;
  int N1, N2, N3, N4;
};

} // namespace

TEST(QRMaskPenalty, RulesOnSmallMatrices)
{
  // Worked values: in the five-by-five light case, rule 1 scores 3 for each run of five in 5 rows
  // and 5 columns, 10 × 3 = 30. Rule 2 scores 3 for each of the 16 overlapping 2×2 blocks, 48, and
  // the 2×3 dark case holds two such blocks, 6. A seven-long run scores 3 + 2, one more for each
  // cell past five.
  const TPenaltyCase cases[] = {
    {"seven dark in a row: 3 + 2, all dark", {"1111111"}, 5, 0, 0, 1},
    {"five by five light", {"00000", "00000", "00000", "00000", "00000"}, 30, 48, 0, 1},
    {"checker, half dark", {"10", "01"}, 0, 0, 0, 0},
    {"25 % dark rounds 0.5 to 0", {"10", "00"}, 0, 0, 0, 0},
    {"20 % dark rounds 0.6 to 1", {"10000"}, 0, 0, 0, 1},
    {"a run of five light", {"100000"}, 3, 0, 0, 1},
    {"finder run, four light after", {"10111010000"}, 0, 0, 40, 0},
    {"finder run, four light before", {"00001011101"}, 0, 0, 40, 0},
    {"finder run, three light after only", {"1011101000"}, 0, 0, 0, 0},
    {"finder run with light on both sides counts once", {"000010111010000"}, 0, 0, 40, 0},
    {"two by two blocks overlap", {"111", "111"}, 0, 6, 0, 1},
  };
  // Rule 3 scores 40 for the pattern 1011101 with four light cells on either side, and only once
  // with light on both sides; three light cells score 0. Rule 4 expects the distance from half
  // dark, in units of 50 %, rounded with 0.5 going down: 25 % dark is 0.5 → 0, 20 % is 0.6 → 1,
  // and all light is 1.0 → 1.
  for (const TPenaltyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TByteMatrix m = MatrixOf(c.Rows);
    EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule1(m), c.N1);
    EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule2(m), c.N2);
    EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule3(m), c.N3);
    EXPECT_EQ(TMaskUtil::ApplyMaskPenaltyRule4(m), c.N4);
    // The total must equal the sum of the four rules.
    EXPECT_EQ(TMaskUtil::CalculateMaskPenalty(m), c.N1 + c.N2 + c.N3 + c.N4);
    // Columns count as rows do.
    EXPECT_EQ(TMaskUtil::CalculateMaskPenalty(Transposed(m)), c.N1 + c.N2 + c.N3 + c.N4);
  }
}

TEST(QRMaskPenalty, EqualScoresKeepTheLowerMask)
{
  // Penalties of masks 0 to 7 and the mask LowestPenalty must return: the smallest score, with the
  // lowest index winning ties. In the first case masks 1, 2 and 5 all score 8, so 1 wins.
  const struct {
    std::array<int, 8> Penalties;
    int Mask;
  } cases[] = {
    {{10, 8, 8, 9, 12, 8, 30, 9}, 1},
    {{5, 5, 5, 5, 5, 5, 5, 5}, 0},
    {{9, 9, 9, 9, 9, 9, 9, 1}, 7},
    {{4, 9, 9, 9, 9, 9, 9, 4}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TEncoder::LowestPenalty(c.Penalties), c.Mask);
}

TEST(QRMaskPenalty, MaskPatternsFollowTheirFormulas)
{
  // (mask, column, row, inverted)
  const std::array<std::array<int, 4>, 10> cases{{
    {0, 0, 0, 1}, {0, 1, 0, 0}, {1, 5, 2, 1}, {1, 5, 3, 0}, {2, 3, 1, 1},
    {3, 1, 2, 1}, {4, 3, 0, 0}, {5, 2, 3, 1}, {6, 2, 5, 0}, {7, 0, 0, 1},
  }};
  // The arguments are mask, column, row. Mask 0 inverts where column + row is even, so (0,0) flips
  // and (1,0) does not. Mask 1 depends on the row alone: row 2 flips and row 3 does not.
  for (const auto& c : cases)
    EXPECT_EQ(TMaskUtil::GetDataMaskBit(c[0], c[1], c[2]), c[3] == 1) << c[0] << " " << c[1] << " " << c[2];
}

TEST(QRVersion, ChooseVersionTakesTheFirstThatHoldsTheBits)
{
  // ChooseVersion returns the first version whose data codewords × 8 reach Bits, or 0 if none
  // does. Version 1-L holds 19 codewords, 152 bits, so 153 bits needs version 2. Version 1-H holds
  // 9 codewords, 72 bits.
  const struct {
    int Bits;
    TQRErrorLevels Level;
    int Version;
  } cases[] = {
    {0, TQRErrorLevels::ecM, 1},
    {152, TQRErrorLevels::ecL, 1},
    {153, TQRErrorLevels::ecL, 2},
    {72, TQRErrorLevels::ecH, 1},
    {73, TQRErrorLevels::ecH, 2},
    {2956 * 8, TQRErrorLevels::ecL, 40},
    {2956 * 8 + 1, TQRErrorLevels::ecL, 0},
    {1276 * 8 + 1, TQRErrorLevels::ecH, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TEncoder::ChooseVersion(c.Bits, TErrorCorrectionLevel(c.Level)), c.Version) << c.Bits;
}

TEST(QRVersion, TableValuesOfTheStandard)
{
  // (version, level, data codewords, blocks)
  const struct {
    int Version;
    TQRErrorLevels Level;
    int Data, Blocks;
  } cases[] = {
    {1, TQRErrorLevels::ecL, 19, 1}, {1, TQRErrorLevels::ecH, 9, 1}, {5, TQRErrorLevels::ecQ, 62, 4},
    {10, TQRErrorLevels::ecM, 216, 5}, {40, TQRErrorLevels::ecL, 2956, 25}, {40, TQRErrorLevels::ecH, 1276, 81},
  };
  for (const auto& c : cases) {
    // The data codewords and block counts for each level come from the version table; 40-H spreads
    // 1276 data codewords over 81 blocks.
    const TVersion& v = TVersion::ForNumber(c.Version);
    EXPECT_EQ(v.NumDataCodewords(TErrorCorrectionLevel(c.Level)), c.Data);
    EXPECT_EQ(v.ECBlocksForLevel(TErrorCorrectionLevel(c.Level)).NumBlocks, c.Blocks);
  }
  EXPECT_EQ(TVersion::ForNumber(40).TotalCodewords(), 3706);
  EXPECT_EQ(TVersion::ForNumber(7).AlignmentPatternCenters(), (std::vector<int>{6, 22, 38}));
  EXPECT_EQ(TVersion::ForNumber(32).AlignmentPatternCenters(), (std::vector<int>{6, 34, 60, 86, 112, 138}));
  EXPECT_TRUE(TVersion::ForNumber(1).AlignmentPatternCenters().empty());
}

TEST(QREncoder, VersionFollowsTheCapacityOfModeAndLevel)
{
  // With automatic mode, '7' goes in numeric mode, 'A' in alphanumeric and 'a' in byte mode, so
  // version 1-L holds 41, 25 and 17 of them respectively.
  const struct {
    QChar Fill;
    int Length;
    TQRErrorLevels Level;
    int Version; // 0: does not fit
  } cases[] = {
    {u'7', 41, TQRErrorLevels::ecL, 1}, {u'7', 42, TQRErrorLevels::ecL, 2},
    {u'A', 25, TQRErrorLevels::ecL, 1}, {u'A', 26, TQRErrorLevels::ecL, 2},
    {u'a', 17, TQRErrorLevels::ecL, 1}, {u'a', 18, TQRErrorLevels::ecL, 2},
    {u'a', 7, TQRErrorLevels::ecH, 1}, {u'a', 8, TQRErrorLevels::ecH, 2},
    // The count field grows from 8 to 16 bits at version 10.
    {u'a', 230, TQRErrorLevels::ecL, 9}, {u'a', 231, TQRErrorLevels::ecL, 10},
    {u'7', 7089, TQRErrorLevels::ecL, 40}, {u'7', 7090, TQRErrorLevels::ecL, 0},
    {u'a', 2953, TQRErrorLevels::ecL, 40}, {u'a', 2954, TQRErrorLevels::ecL, 0},
    {u'a', 1273, TQRErrorLevels::ecH, 40}, {u'a', 1274, TQRErrorLevels::ecH, 0},
  };
  for (const auto& c : cases) {
    TEncoder encoder;
    TQRCode code;
    const bool ok = encoder.EncodeQR(QString(c.Length, c.Fill), TQRCodeEncoding::qrAuto, code, TErrorCorrectionLevel(c.Level));
    SCOPED_TRACE(QString("%1 x %2").arg(c.Length).arg(c.Fill).toStdString());
    EXPECT_EQ(ok, c.Version != 0);
    EXPECT_EQ(ok ? code.FVersion : 0, c.Version);
    // A symbol of version v is 17 + 4v modules wide: 21 for version 1, 177 for version 40. A
    // failed encode leaves the matrix with width 0.
    EXPECT_EQ(code.FMatrix.Width(), ok ? 17 + 4 * c.Version : 0);
  }
}

TEST(QREncoder, ChosenVersionHoldsTheDataOrFails)
{
  // The last argument forces a version. Short text still goes into version 12, while 18 bytes, one
  // more than version 1 holds at the default level, fail and leave FVersion at -1.
  TEncoder encoder;
  TQRCode code;
  ASSERT_TRUE(encoder.EncodeQR("HELLO", TQRCodeEncoding::qrAuto, code, TErrorCorrectionLevel(), 12));
  EXPECT_EQ(code.FVersion, 12);
  TQRCode small;
  EXPECT_FALSE(encoder.EncodeQR(QString(18, u'a'), TQRCodeEncoding::qrAuto, small, TErrorCorrectionLevel(), 1));
  EXPECT_EQ(small.FVersion, -1);
  // GenerateQRCode returns an empty result on the same failure; at version 2 it returns 25, which
  // is 17 + 4 × 2.
  EXPECT_TRUE(GenerateQRCode(QString(18, u'a'), TQRCodeEncoding::qrAuto, TErrorCorrectionLevel(), 1).empty());
  EXPECT_EQ(GenerateQRCode(QString(18, u'a'), TQRCodeEncoding::qrAuto, TErrorCorrectionLevel(), 2).size(), 25u);
}

TEST(QREncoder, AutomaticModeAndEncoding)
{
  // With qrAuto, ChooseQRMode writes the character set it settles on back through its second
  // argument. Digits give numeric mode and the alphanumeric characters give alphanumeric mode.
  // Other Latin-1 text gives byte mode in ISO-8859-1, and text beyond Latin-1, or empty text,
  // gives byte mode in UTF-8 without a byte-order mark.
  const struct {
    QString Text;
    TMode Mode;
    TQRCodeEncoding Encoding;
  } cases[] = {
    {"0123456789", TMode::qmNumeric, TQRCodeEncoding::qrAuto},
    {"AB-12", TMode::qmAlphanumeric, TQRCodeEncoding::qrAuto},
    {"HTTP://X.Y/$%*+", TMode::qmAlphanumeric, TQRCodeEncoding::qrAuto},
    {"ab-12", TMode::qmByte, TQRCodeEncoding::qrISO88591},
    {QString::fromUtf8("Größe"), TMode::qmByte, TQRCodeEncoding::qrISO88591},
    {QString::fromUtf8("中文"), TMode::qmByte, TQRCodeEncoding::qrUTF8NoBOM},
    {"", TMode::qmByte, TQRCodeEncoding::qrUTF8NoBOM},
  };
  for (const auto& c : cases) {
    TQRCodeEncoding encoding = TQRCodeEncoding::qrAuto;
    EXPECT_EQ(TEncoder::ChooseQRMode(c.Text, encoding), c.Mode) << c.Text.toStdString();
    EXPECT_EQ(encoding, c.Encoding) << c.Text.toStdString();
  }
}

// A forced mode that cannot take a character builds no symbol: dropping it would read as another value.
TEST(QREncoder, ForcedModesRefuseWhatTheyCannotTake)
{
  // A forced encoding is kept as given and sets the mode. FitsQRMode says whether every character
  // fits that mode, and EncodeQR fails with EncoderError set exactly when it does not. A lone
  // surrogate, 0xD800, has no UTF-8 form, so UTF-8 refuses it.
  const struct {
    QString Text;
    TQRCodeEncoding Encoding;
    TMode Mode;
    bool Fits;
  } cases[] = {
    {"12AB34", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, false},
    {"abc", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, false},
    {"0123", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, true},
    {"a0b", TQRCodeEncoding::qrAlphanumeric, TMode::qmAlphanumeric, false},
    {"ABC123", TQRCodeEncoding::qrAlphanumeric, TMode::qmAlphanumeric, true},
    {QString::fromUtf8("aé中"), TQRCodeEncoding::qrISO88591, TMode::qmByte, false},
    {QString::fromUtf8("aé"), TQRCodeEncoding::qrISO88591, TMode::qmByte, true},
    {QString::fromUtf8("aé中"), TQRCodeEncoding::qrUTF8BOM, TMode::qmByte, true},
    {QString("a") + QChar(0xD800), TQRCodeEncoding::qrUTF8NoBOM, TMode::qmByte, false},
    {QString::fromUtf8("日本"), TQRCodeEncoding::qrShift_JIS, TMode::qmKanji, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    TQRCodeEncoding encoding = c.Encoding;
    const TMode mode = TEncoder::ChooseQRMode(c.Text, encoding);
    EXPECT_EQ(mode, c.Mode);
    EXPECT_EQ(encoding, c.Encoding);
    EXPECT_EQ(TEncoder::FitsQRMode(c.Text, mode, encoding), c.Fits);
    TEncoder encoder;
    TQRCode code;
    EXPECT_EQ(encoder.EncodeQR(c.Text, c.Encoding, code, TErrorCorrectionLevel()), c.Fits);
    EXPECT_EQ(encoder.EncoderError(), !c.Fits);
  }
}

TEST(QREncoder, ByteOrderMarkAddsThreeBytes)
{
  // Version 1 at the default level holds 17 bytes; the three byte-order-mark bytes leave room for
  // 14 letters, so a 15th letter moves the symbol to version 2.
  const auto version = [](int length, TQRCodeEncoding encoding) {
    TEncoder encoder;
    TQRCode code;
    encoder.EncodeQR(QString(length, u'a'), encoding, code, TErrorCorrectionLevel());
    return code.FVersion;
  };
  EXPECT_EQ(version(17, TQRCodeEncoding::qrUTF8NoBOM), 1);
  EXPECT_EQ(version(14, TQRCodeEncoding::qrUTF8BOM), 1);
  EXPECT_EQ(version(15, TQRCodeEncoding::qrUTF8BOM), 2);
}

TEST(QREncoder, GS1FormDropsTheLeadingFNC1)
{
  // PrepareGS1 drops a leading &1; and turns every later one into character 29; two of them at the
  // start leave a single separator.
  EXPECT_EQ(TEncoder::PrepareGS1("&1;0112345678901231&1;10AB"), QString("0112345678901231") + QChar(29) + "10AB");
  EXPECT_EQ(TEncoder::PrepareGS1("01&1;"), QString("01") + QChar(29));
  EXPECT_EQ(TEncoder::PrepareGS1("&1;&1;"), QString(QChar(29)));
  TEncoder encoder;
  TQRCode code;
  ASSERT_TRUE(encoder.EncodeQR("&1;0112345678901231", TQRCodeEncoding::qrGS1QR, code, TErrorCorrectionLevel()));
  EXPECT_EQ(code.FMode, TMode::qmFNC1FirstPosition);
}

TEST(QREncoder, EmptyTextIsAVersionOneSymbol)
{
  TEncoder encoder;
  TQRCode code;
  // Even empty text gives a symbol, with the 19 data codewords the table lists for 1-L plus 7
  // error-correction codewords.
  ASSERT_TRUE(encoder.EncodeQR("", TQRCodeEncoding::qrAuto, code, TErrorCorrectionLevel()));
  EXPECT_EQ(code.FMode, TMode::qmByte);
  EXPECT_EQ(code.FVersion, 1);
  EXPECT_EQ(code.FNumDataBytes, 19);
  EXPECT_EQ(code.FNumECBytes, 7);
  EXPECT_FALSE(encoder.EncoderError());
}

TEST(QREncoder, DataTheEncodingCannotTakeBuildsNoSymbol)
{
  TEncoder encoder;
  TQRCode code;
  // Shift_JIS: what lies outside the Kanji ranges goes into byte segments.
  ASSERT_TRUE(encoder.EncodeQR(QString::fromUtf8("A漢"), TQRCodeEncoding::qrShift_JIS, code, TErrorCorrectionLevel()));
  EXPECT_FALSE(encoder.EncoderError());
  // The symbol reports Kanji mode even though part of its text is not kanji.
  EXPECT_EQ(code.FMode, TMode::qmKanji);
  // A character that Shift_JIS lacks, and a GS1 character above 255, would read as something else.
  EXPECT_FALSE(encoder.EncodeQR(QString::fromUtf8("漢字 😀"), TQRCodeEncoding::qrShift_JIS, code, TErrorCorrectionLevel()));
  EXPECT_TRUE(encoder.EncoderError());
  EXPECT_FALSE(encoder.EncodeQR(QString::fromUtf8("&1;10€12"), TQRCodeEncoding::qrGS1QR, code, TErrorCorrectionLevel()));
  EXPECT_TRUE(encoder.EncoderError());
  bool encoderError = false;
  // The refusal also shows through the optional error flag, besides the empty result.
  EXPECT_TRUE(GenerateQRCode(QString::fromUtf8("&1;10€12"), TQRCodeEncoding::qrGS1QR, TErrorCorrectionLevel(), 0,
                             &encoderError).empty());
  EXPECT_TRUE(encoderError);
}

TEST(QREncoder, AlphanumericValues)
{
  // AlphanumericCode gives the index in the 45-character set: digits 0–9, letters 10–35, then
  // space and eight symbols 36–44. Anything else, lower case included, gives -1.
  const std::pair<QChar, int> cases[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'Z', 35}, {u' ', 36}, {u'$', 37},
                                         {u'%', 38}, {u'*', 39}, {u'+', 40}, {u'-', 41}, {u'.', 42}, {u'/', 43},
                                         {u':', 44}, {u'a', -1}, {u'#', -1}, {QChar(0xC9), -1}};
  for (const auto& [c, v] : cases)
    EXPECT_EQ(TEncoder::AlphanumericCode(c), v) << static_cast<int>(c.unicode());
}

TEST(QRMatrixUtil, FormatAndVersionInformation)
{
  EXPECT_EQ(TMatrixUtil::FormatInformation(TErrorCorrectionLevel(TQRErrorLevels::ecM), 0), 0x5412);
  EXPECT_EQ(TMatrixUtil::FormatInformation(TErrorCorrectionLevel(TQRErrorLevels::ecL), 0), 0x77C4);
  EXPECT_EQ(TMatrixUtil::FormatInformation(TErrorCorrectionLevel(TQRErrorLevels::ecH), 7), 0x083B);
  EXPECT_EQ(TMatrixUtil::VersionInformation(7), 0x07C94);
  EXPECT_EQ(TMatrixUtil::VersionInformation(40), 0x28C69);
}

TEST(QRReedSolomon, HelloWorldVersionOneM)
{
  // The 16 data codewords of a version 1-M symbol get 10 error-correction codewords over the QR
  // field GF(256).
  const TReedSolomonEncoder rs(TGenericGF::CreateQRCodeField256());
  const std::vector<unsigned char> data{32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
  EXPECT_EQ(rs.Encode(data, 10), (std::vector<unsigned char>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
}
