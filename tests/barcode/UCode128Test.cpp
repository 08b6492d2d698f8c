/*
 * Tests Code 128 and GS1-128. It checks the values written for a text in a chosen or automatic
 * set, the check value, the automatic split into set escapes, and the escapes removed from shown
 * text. It also checks the refusal of texts that carry no data. Each parameterised case compares
 * TCode128::Values with its list plus a computed check value, then compares the modules the full
 * barcode engine draws for the same text.
 */
#include <gtest/gtest.h>

#include "barcode/UCode128.h"
#include "barcode/ULinearBarcode.h"
#include "platform/UError.h"

using T = TfrxBarcodeType;

namespace {

struct TValueCase {
  T Type;
  QByteArray Text;
  QList<int> Values; // without the check value
};

// GoogleTest prints parameters with this function, so a failing case shows its type number and
// text.
void PrintTo(const TValueCase& c, std::ostream* os)
{
  *os << static_cast<int>(c.Type) << " \"" << c.Text.toStdString() << "\"";
}

// Plain and GS1 types of the same set map alike; every other type lets the encoder choose.
TCode128::TSet SetOf(T type)
{
  switch (type) {
  case T::bcCode128A:
  case T::bcCodeEAN128A: return TCode128::TSet::A;
  case T::bcCode128B:
  case T::bcCodeEAN128B: return TCode128::TSet::B;
  case T::bcCode128C:
  case T::bcCodeEAN128C: return TCode128::TSet::C;
  default: return TCode128::TSet::Auto;
  }
}

// The start value counts once and each later value counts times its position, modulo 103. Example:
// {104, 33, 34} gives 104 + 33 + 68 = 205, and 205 mod 103 = 102.
int CheckValue(const QList<int>& values)
{
  int sum = values.first();
  for (qsizetype i = 1; i < values.size(); ++i)
    sum += values[i] * static_cast<int>(i);
  return sum % 103;
}

} // namespace

class TCode128ValueTest : public ::testing::TestWithParam<TValueCase> {};

TEST_P(TCode128ValueTest, WritesTheSymbolValues)
{
  const TValueCase& c = GetParam();
  // This relies on every GS1 type being declared at or after bcCodeEAN128 in the enum.
  const bool gs1 = static_cast<int>(c.Type) >= static_cast<int>(T::bcCodeEAN128);
  QList<int> expected = c.Values;
  expected << CheckValue(c.Values);
  EXPECT_EQ(TCode128::Values(c.Text, SetOf(c.Type), gs1), expected);
  // The engine draws exactly these values.
  TfrxBarcode b;
  b.SetTyp(c.Type);
  b.SetText(c.Text);
  // Comparing with the modules built from the expected values shows that the engine draws exactly
  // what Values returns.
  EXPECT_EQ(b.MakeData(), TCode128::Modules(expected));
}

// Each list starts with the start value. Example: "ABC1234" opens in set B with 104, writes the
// letters as 33-35, switches to C with 99, then writes the digit pairs 12 and 34.
INSTANTIATE_TEST_SUITE_P(Code128, TCode128ValueTest, ::testing::Values(
  // Automatic sets.
  TValueCase{T::bcCode128, "ABC1234", {104, 33, 34, 35, 99, 12, 34}},
  TValueCase{T::bcCode128, "12345", {105, 12, 34, 100, 21}},
  TValueCase{T::bcCode128, "abc", {104, 65, 66, 67}},
  TValueCase{T::bcCode128, "Ab\tcd", {104, 33, 66, 98, 73, 67, 68}},
  TValueCase{T::bcCode128, "123", {104, 17, 18, 19}},
  TValueCase{T::bcCode128, "\x01\x02" "AB", {103, 65, 66, 33, 34}},
  TValueCase{T::bcCode128, "\x01\x02" "ab", {103, 65, 66, 100, 65, 66}},
  TValueCase{T::bcCode128, "&C;A&B;B", {104, 33, 34}},
  TValueCase{T::bcCode128, "12&1;34", {105, 12, 102, 34}},
  TValueCase{T::bcCode128, "1234&1;5678", {105, 12, 34, 102, 56, 78}},
  // Explicit sets and escapes; letters of escapes in either case.
  TValueCase{T::bcCode128A, "AB", {103, 33, 34}},
  TValueCase{T::bcCode128A, "A&S;b", {103, 33, 98, 66}},
  TValueCase{T::bcCode128B, "x&a;B", {104, 88, 101, 34}},
  TValueCase{T::bcCode128B, "A&fnc1;", {104, 33, 6, 70, 78, 67, 17, 27}},
  TValueCase{T::bcCode128B, "A&FNC1;B", {104, 33, 102, 34}},
  TValueCase{T::bcCode128B, "&2;&3;&4;A", {104, 97, 96, 100, 33}},
  TValueCase{T::bcCode128A, "&4;A", {103, 101, 33}},
  TValueCase{T::bcCode128C, "123456", {105, 12, 34, 56}},
  // A switch to the set in use writes nothing; shift and FNC2 to FNC4 have no meaning in set C.
  TValueCase{T::bcCode128C, "12&C;34", {105, 12, 34}},
  TValueCase{T::bcCode128A, "&A;AB", {103, 33, 34}},
  TValueCase{T::bcCode128B, "A&B;B", {104, 33, 34}},
  TValueCase{T::bcCode128C, "12&S;34&4;56&2;&3;78", {105, 12, 34, 56, 78}},
  // GS1-128: one FNC1 in first position.
  TValueCase{T::bcCodeEAN128, "0109506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52}},
  TValueCase{T::bcCodeEAN128C, "0109506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52}},
  TValueCase{T::bcCodeEAN128, "&1;0109506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52}},
  TValueCase{T::bcCodeEAN128C, "&1;0109506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52}},
  TValueCase{T::bcCodeEAN128, "&FNC1;0109506000134352", {105, 102, 1, 9, 50, 60, 0, 13, 43, 52}},
  TValueCase{T::bcCodeEAN128, "10ABC&1;2112", {104, 102, 17, 16, 33, 34, 35, 99, 102, 21, 12}},
  TValueCase{T::bcCodeEAN128B, "10AB", {104, 102, 17, 16, 33, 34}}));

// The weighted sum of a long text outgrows an int; the check value stays that of the exact sum.
TEST(Code128, CheckValueOfALongTextIsExact)
{
  // 20000 letters plus the start and check values make 20002.
  const QList<int> values = TCode128::Values(QByteArray(20000, 'A'), TCode128::TSet::B, false);
  ASSERT_EQ(values.size(), 20002);
  // In long long, 33 times the sum of positions 1 to 20000 is 6,600,330,000, above the largest
  // int.
  long long sum = values.front();
  for (qsizetype i = 1; i + 1 < values.size(); ++i)
    sum += static_cast<long long>(values[i]) * i;
  EXPECT_EQ(values.back(), sum % 103);
}

TEST(Code128, AutomaticSplitInsertsSetEscapes)
{
  // Set B holds letters; a run of four digits is worth a switch to C, which packs two digits per
  // value.
  EXPECT_EQ(TCode128::SplitCode128Auto("ABC1234"), "&B;ABC&C;1234");
  EXPECT_EQ(TCode128::SplitCode128Auto("12345"), "&C;1234&B;5");
  EXPECT_EQ(TCode128::SplitCode128Auto("Ab\tcd"), "&B;Ab&S;\tcd");
  // Escapes already in the text are dropped and worked out again.
  EXPECT_EQ(TCode128::SplitCode128Auto("&A;ab&s;c"), "&B;abc");
  // Set and shift escapes go, but &1; stays.
  EXPECT_EQ(TCode128::StripCode128Escapes("&A;x&b;y&C;&S;&1;"), "xy&1;");
}

TEST(Code128, TextRealDropsOnlyTheFunctionEscapes)
{
  // Only &1; to &4; are removed; &FNC1; and set escapes stay in the shown text.
  EXPECT_EQ(TCode128::TextReal("AB&1;CD&FNC1;&2;&3;&4;&A;"), "ABCD&FNC1;&A;");
  TfrxBarcode b;
  b.SetTyp(T::bcCodeEAN128);
  b.SetText("&1;0109506000134352");
  b.MakeData();
  // After MakeData, the shown text omits the leading FNC1 escape.
  EXPECT_EQ(b.TextReal(), "0109506000134352");
}

TEST(Code128, TextsWithoutValuesAreInvalid)
{
  const struct {
    QByteArray Text;
    TCode128::TSet Set;
    bool GS1;
  } cases[] = {
    {"12345", TCode128::TSet::C, false},
    {"", TCode128::TSet::Auto, false},
    {"", TCode128::TSet::B, false},
    {"&C;", TCode128::TSet::C, false},
    {"a", TCode128::TSet::A, false},
    {"\x01", TCode128::TSet::B, false},
    {"1a", TCode128::TSet::C, false},
    {"\xe9", TCode128::TSet::Auto, false},
    // Start and function codes alone carry no data.
    {"&1;", TCode128::TSet::A, false},
    {"", TCode128::TSet::A, true},
    {"&1;", TCode128::TSet::A, true},
    {"", TCode128::TSet::C, true},
    {"&1;", TCode128::TSet::C, true},
    {"&FNC1;", TCode128::TSet::B, true},
  };
  // Each text must throw EVantrelError with "Invalid Barcode"; returning normally is recorded as a
  // failure.
  for (const auto& [text, set, gs1] : cases) {
    try {
      TCode128::Values(text, set, gs1);
      ADD_FAILURE() << text.constData();
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), "Invalid Barcode") << text.constData();
    }
  }
}
