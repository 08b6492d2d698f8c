/*
 * Checks serial-number arithmetic on texts whose characters are digits of an alphabet, where a
 * digit's value is its index, and the TLabelSN counter built on it. The free functions convert
 * text to numbers and back, step, compare, bound and count values. Their results saturate at
 * UINT64_MAX where a count would overflow, while stepping works on the text itself, past 64 bits.
 * TLabelSN steps ValueCur with NextValue in styles 0 to 4: styles 0 to 3 use fixed alphabets and
 * style 4 uses CharsUsed. It judges end, past-last and validity against ValueFirst, ValueLast,
 * SNLen and ActionEnd, and it round-trips through XML. The document tests use serials named in
 * element text as [#&name&#]: which ones count as used, how NextSN advances them, the smallest
 * remaining count, and setting, saving, loading and resetting values.
 */
#include <gtest/gtest.h>

#include "UTestItem.h"
#include "model/ULabelSN.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

namespace {

const QString KDec = "0123456789";
const QString KHex = "0123456789ABCDEF";

// Builds a serial named "s"; step, last value and end action take the defaults given here unless
// passed.
TLabelSN MakeSN(int style, const QString& cur, int step = 1, const QString& last = "999", int actionEnd = 0)
{
  TLabelSN sn("s");
  sn.Style = style;
  sn.ValueCur = cur;
  sn.ValueStep = step;
  sn.ValueLast = last;
  sn.ActionEnd = actionEnd;
  return sn;
}

// A NextValue case: style, CharsUsed, current value, step, LastJump4 and the expected next value.
struct TStepCase {
  int style;
  const char* chars;
  const char* cur;
  int step;
  bool jump4;
  const char* next;
};

} // namespace

TEST(SerialArithmetic, TextsAndNumbers)
{
  // Leading zeros add nothing, and an empty text is zero. A value too large for 64 bits is held at
  // UINT64_MAX.
  EXPECT_EQ(SNTextToNum("", KDec), 0u);
  EXPECT_EQ(SNTextToNum("0042", KDec), 42u);
  EXPECT_EQ(SNTextToNum("FF", KHex), 255u);
  EXPECT_EQ(SNTextToNum("99999999999999999999999", KDec), UINT64_MAX);  // held, not wrapped
  EXPECT_EQ(NumToSNText(KHex, 0), "");
  EXPECT_EQ(NumToSNText(KHex, 255), "FF");
  // In "ab", a is 0 and b is 1, so 5 = 1·4 + 0·2 + 1 is written "bab". Zero is written as an empty
  // text.
  EXPECT_EQ(NumToSNText("ab", 5), "bab");
  EXPECT_THROW(SNTextToNum("1a", KDec), EVantrelError);
  EXPECT_THROW(SNTextToNum("1", "1"), EVantrelError);  // an alphabet needs two characters
  // Checks the exact message text of the error raised for a character outside the alphabet.
  try {
    SNTextToNum("x", KDec);
  } catch (const EVantrelError& e) {
    EXPECT_EQ(e.Message(), "GetSNValue, 非法字符");
  }
  // Stepping returns the new text, or nullopt when the result would be below zero. A result of
  // zero is the empty text, and 2^64 - 1 plus 1 is written out in full.
  EXPECT_EQ(IncSNText("9", 1, KDec), std::optional<QString>("10"));
  EXPECT_EQ(IncSNText("1", -1, KDec), std::optional<QString>(""));
  EXPECT_EQ(IncSNText("1", -2, KDec), std::nullopt);  // below zero never wraps
  EXPECT_EQ(IncSNText("18446744073709551615", 1, KDec), std::optional<QString>("18446744073709551616"));
  // Comparison is by value, so "0999" equals "999" and "1000" is larger than "999".
  EXPECT_EQ(CompareSNText("1000", "999", KDec), 1);
  EXPECT_EQ(CompareSNText("0999", "999", KDec), 0);
  EXPECT_EQ(CompareSNText("", "1", KDec), -1);
  // A custom alphabet orders by its digits, not by character codes: in "BA", A is 1 and AAAAA 31.
  EXPECT_EQ(CompareSNText("A", "AAAAA", "BA"), -1);
  EXPECT_EQ(CompareSNText("BBA", "A", "BA"), 0);
  // In "zyxba", z is 0, a is 4 and b is 3, so "ab" = 4·5 + 3 = 23, which is larger than "z" = 0.
  EXPECT_EQ(CompareSNText("z", "ab", "zyxba"), -1);
  // The maximum is the alphabet size to the length, minus one: 10^3 - 1 = 999 and 16^2 - 1 = 255;
  // 10^30 saturates.
  EXPECT_EQ(SNMaxValue(KDec, 3), 999u);
  EXPECT_EQ(SNMaxValue(KHex, 2), 255u);
  EXPECT_EQ(SNMaxValue(KDec, 30), UINT64_MAX);
  // SortUniqueChars drops repeats, but SortCommaList keeps them.
  EXPECT_EQ(SortUniqueChars("cabca"), "abc");
  EXPECT_EQ(SortCommaList("b,a,c,a"), "a,a,b,c");
  // The result is three base-36 digits: 46655 = 36^3 - 1 gives "ZZZ", and 1333 = 1296 + 36 + 1
  // gives "111".
  EXPECT_EQ(IntToBase36_3(0), "000");
  EXPECT_EQ(IntToBase36_3(46655), "ZZZ");
  EXPECT_EQ(IntToBase36_3(1333), "111");
}

TEST(SerialArithmetic, LeftCount)
{
  // With 5 digits the top is 99999, so 99990 through 99999 is ten values; with LastJump4 one fewer
  // is left.
  EXPECT_EQ(SNLeftCount("99990", KDec, 5, 1, false), 10u);
  EXPECT_EQ(SNLeftCount("99990", KDec, 5, 1, true), 9u);
  EXPECT_EQ(SNLeftCount("99990", KDec, 5, 3, false), 3u);
  // A value longer than SNLen is already past the top, so nothing is left.
  EXPECT_EQ(SNLeftCount("123456", KDec, 5, 1, false), 0u);
  EXPECT_EQ(SNLeftCount("10", KDec, 5, -3, false), 3u);
  EXPECT_EQ(SNLeftCount("10", KDec, 5, 0, false), 0u);  // a step of 0 never moves: nothing left
  EXPECT_EQ(SNLeftCount("", KDec, 40, 1, false), UINT64_MAX);
}

// Values count at every width, not only within 64 bits: a date-prefixed 20-digit serial, 17 hex digits.
TEST(SerialArithmetic, ValuesBeyondSixtyFourBits)
{
  EXPECT_EQ(IncSNText("20261213000000000001", 1, KDec), std::optional<QString>("20261213000000000002"));
  EXPECT_EQ(IncSNText("99999999999999999999", 1, KDec), std::optional<QString>("100000000000000000000"));
  EXPECT_EQ(IncSNText("100000000000000000000", -1, KDec), std::optional<QString>("99999999999999999999"));
  EXPECT_EQ(IncSNText("1FFFFFFFFFFFFFFFF", 1, KHex), std::optional<QString>("20000000000000000"));
  // The step is -6442450941, and 20261213000000000001 - 6442450941 = 20261212993557549060.
  EXPECT_EQ(IncSNText("20261213000000000001", -2147483647LL * 3, KDec), std::optional<QString>("20261212993557549060"));
  EXPECT_EQ(CompareSNText("20261213000000000002", "20261213000000000001", KDec), 1);
  EXPECT_EQ(CompareSNText("99999999999999999999", "100000000000000000000", KDec), -1);
  EXPECT_EQ(SNLeftCount("99999999999999999990", KDec, 20, 1, false), 10u);
  EXPECT_EQ(SNLeftCount("99999999999999999990", KDec, 20, 1, true), 9u);
  EXPECT_EQ(SNLeftCount("99999999999999999990", KDec, 20, 4, false), 2u);
  // The 20-digit distance exceeds 64 bits in either direction, so the count is held at UINT64_MAX.
  EXPECT_EQ(SNLeftCount("20261213000000000001", KDec, 20, 1, false), UINT64_MAX);  // held, not wrapped
  EXPECT_EQ(SNLeftCount("20261213000000000001", KDec, 20, -1, false), UINT64_MAX);

  // ValueLast bounds CheckSNValue: a value above it is refused even when it fits in SNLen.
  TLabelSN sn = MakeSN(0, "20261213000000000001", 1, "20261213999999999999");
  sn.SNLen = 20;
  for (int i = 0; i < 3; ++i)
    sn.NextValue(1);
  EXPECT_EQ(sn.ValueCur, "20261213000000000004");
  EXPECT_FALSE(sn.IsEnd());
  EXPECT_TRUE(sn.CheckSNValue("20261213000000000004"));
  EXPECT_FALSE(sn.CheckSNValue("20261214000000000000"));
}

// Characters beyond the BMP are whole digits: they sort, count, pad and save exactly.
TEST(SerialArithmetic, AlphabetsBeyondTheBmp)
{
  // Each of these is one code point held as two UTF-16 units in the QString, yet it counts as one
  // digit.
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x81");   // U+1F601
  const QString a = QStringLiteral("a");
  EXPECT_EQ(SortUniqueChars(grin + smile + a + grin), a + smile + grin);
  const QString alphabet = a + smile + grin;
  // In the alphabet a, smile, grin the digits are 0, 1 and 2, so grin + 1 = 3, which is written
  // smile then a.
  EXPECT_EQ(IncSNText(grin, 1, alphabet), std::optional<QString>(smile + a));
  EXPECT_EQ(SNTextToNum(smile + grin, alphabet), 5u);
  EXPECT_EQ(NumToSNText(alphabet, 5), smile + grin);
  EXPECT_EQ(SNTextLength(smile + grin), 2);
  EXPECT_TRUE(SNInAlphabet(grin + a, alphabet));
  // A lone first UTF-16 unit of a pair is not a member of the alphabet.
  EXPECT_FALSE(SNInAlphabet(QString(grin.at(0)), alphabet));  // half a character is none of them

  // CharsUsed makes smile 0 and grin 1, so padding to SNLen 3 uses smile. Stepping grin (1) by one
  // gives 2, which is written grin then smile.
  TLabelSN sn = MakeSN(4, grin, 1, grin + grin + grin);
  sn.ValueFirst = smile;
  sn.CharsUsed = smile + grin;
  sn.SNLen = 3;
  EXPECT_EQ(sn.PaddedCur(), smile + smile + grin);
  sn.NextValue(1);
  EXPECT_EQ(sn.ValueCur, grin + smile);
  EXPECT_TRUE(sn.CheckSNValue(grin + grin + grin));
  EXPECT_FALSE(sn.CheckSNValue(grin + grin + grin + grin));  // four characters, SNLen 3

  // The round trip goes through UTF-8 text, so the pairs must be written and read back whole.
  TXmlDocument xml("Root");
  sn.SaveToNode(xml.Root().NodeNew("TLabelSN"));
  TXmlDocument back;
  ASSERT_TRUE(back.LoadFromBytes(xml.SaveToString().toUtf8()));
  TLabelSN read;
  read.LoadFromNode(back.Root().FindNode("TLabelSN"));
  EXPECT_EQ(read.CharsUsed, smile + grin);
  EXPECT_EQ(read.ValueCur, grin + smile);
}

TEST(Serial, NextValueInEveryStyle)
{
  const TStepCase cases[] = {
    {0, "", "7", 1, false, "8"},
    {0, "", "13", 1, true, "15"},
    {0, "", "4", 10, true, "24"},      // one skip per step, "24" stays
    {0, "", "99", 1, false, "100"},
    {0, "", "5", -1, false, "4"},
    {1, "", "F", 1, false, "10"},
    {1, "", "9", 1, false, "A"},
    {2, "", "Z", 1, false, "10"},
    {2, "", "H", 1, false, "I"},
    {3, "", "H", 1, false, "J"},
    {3, "", "N", 1, false, "P"},
    {3, "XYZ", "H", 1, false, "J"},   // styles 0 to 3 ignore CharsUsed
    {0, "AB", "9", 1, false, "10"},
    {4, "ACGT", "T", 1, false, "CA"},
    {4, "ACGT", "CA", -1, false, "T"},
    {4, "xy", "yy", 1, false, "yxx"},
  };
  for (const TStepCase& c : cases) {
    TLabelSN sn = MakeSN(c.style, c.cur, c.step, "ZZZZZZ");
    sn.CharsUsed = c.chars;
    sn.LastJump4 = c.jump4;
    sn.NextValue(1);
    EXPECT_EQ(sn.ValueCur, QString(c.next)) << c.style << " " << c.cur;
  }
}

TEST(Serial, PrintedValuePadsWithTheStylesCharacter)
{
  TLabelSN sn = MakeSN(0, "7");
  sn.Prefix = "A-";
  TLabelPrint doc;
  doc.SNs().push_back(std::make_unique<TLabelSN>(sn));
  // The default SNLen is 5, so "7" prints as "00007", between Prefix and Suffix. An unknown name
  // gives an empty text.
  EXPECT_EQ(doc.GetSNValue("s"), "A-00007");
  EXPECT_EQ(doc.GetSNCur("s"), "00007");
  EXPECT_EQ(doc.GetSNValue("nope"), "");
  TLabelSN& custom = *doc.SNs()[0];
  custom.Style = 4;
  custom.CharsUsed = "xyz";
  custom.ValueCur = "zy";
  custom.Suffix = "!";
  // Style 4 pads with the first character of CharsUsed, here x, to fill five digits.
  EXPECT_EQ(doc.GetSNValue("s"), "A-xxxzy!");
  custom.SNLen = 1;
  EXPECT_EQ(doc.GetSNCur("s"), "zy");  // never cut
}

TEST(Serial, EndsAndRestarts)
{
  // With ActionEnd 1, a value already at ValueLast restarts at ValueFirst instead of stepping to
  // 1000.
  TLabelSN restart = MakeSN(0, "999", 1, "999", 1);
  restart.ValueFirst = "5";
  restart.NextValue(1);
  EXPECT_EQ(restart.ValueCur, "5");

  // From 998 the step lands past the last value without a restart. IsPastLast reports it, but with
  // ActionEnd 1, IsEnd does not.
  TLabelSN goesOn = MakeSN(0, "998", 2, "999", 1);
  goesOn.NextValue(1);
  EXPECT_EQ(goesOn.ValueCur, "1000");
  EXPECT_FALSE(goesOn.IsEnd());
  EXPECT_TRUE(goesOn.IsPastLast());

  TLabelSN atLast = MakeSN(0, "999");
  EXPECT_FALSE(atLast.IsEnd());  // the last value still prints
  atLast.ValueCur = "1000";
  EXPECT_TRUE(atLast.IsEnd());

  // Counting down from 5 by one with ValueLast 1 reaches 1 after four steps. One more step gives
  // zero, below the last value.
  TLabelSN down = MakeSN(0, "5", -1, "1");
  for (int i = 0; i < 4; ++i)
    down.NextValue(1);
  EXPECT_EQ(down.ValueCur, "1");
  EXPECT_FALSE(down.IsEnd());
  down.NextValue(1);
  EXPECT_EQ(down.ValueCur, "");  // zero, printed padded
  EXPECT_TRUE(down.IsEnd());
}

TEST(Serial, CountingBelowZeroEndsInsteadOfWrappingAndPast64BitsGoesOn)
{
  // From 1, a step of -2 would go below zero: the value stays "1" and the serial reports its end,
  // although ValueLast is 0.
  TLabelSN down = MakeSN(0, "1", -2, "0");
  EXPECT_FALSE(down.IsEnd());
  down.NextValue(1);
  EXPECT_EQ(down.ValueCur, "1");
  EXPECT_TRUE(down.IsEnd());
  EXPECT_TRUE(down.IsPastLast());
  down.ValueCur = "7";  // set anew: counting resumes
  EXPECT_FALSE(down.IsEnd());

  // With ActionEnd 1, the same underflow restarts at ValueFirst instead of ending.
  TLabelSN restart = MakeSN(0, "1", -2, "0", 1);
  restart.ValueFirst = "9";
  restart.NextValue(1);
  EXPECT_EQ(restart.ValueCur, "9");

  // Sixteen F's plus one needs 65 bits, and the step still yields the exact text.
  TLabelSN up = MakeSN(1, "FFFFFFFFFFFFFFFF", 1, "FFFFFFFFFFFFFFFFF");
  up.NextValue(1);
  EXPECT_EQ(up.ValueCur, "10000000000000000");
  EXPECT_FALSE(up.IsEnd());
}

TEST(Serial, CheckValue)
{
  // Accepted values lie from ValueFirst to ValueLast inclusive, may carry leading zeros within
  // SNLen 5, and must be non-empty digits of the alphabet.
  TLabelSN sn = MakeSN(0, "1", 1, "500");
  sn.ValueFirst = "10";
  EXPECT_TRUE(sn.CheckSNValue("10"));
  EXPECT_TRUE(sn.CheckSNValue("0250"));
  EXPECT_TRUE(sn.CheckSNValue("500"));
  EXPECT_FALSE(sn.CheckSNValue("9"));
  EXPECT_FALSE(sn.CheckSNValue("501"));
  EXPECT_FALSE(sn.CheckSNValue(""));
  EXPECT_FALSE(sn.CheckSNValue("000100"));  // six characters with SNLen 5
  EXPECT_FALSE(sn.CheckSNValue("1A"));
  // With a negative step, the range runs from ValueLast 10 up to ValueFirst 500.
  sn.ValueStep = -1;
  sn.ValueFirst = "500";
  sn.ValueLast = "10";
  EXPECT_TRUE(sn.CheckSNValue("250"));
  EXPECT_FALSE(sn.CheckSNValue("501"));
  sn.ValueStep = 0;
  EXPECT_FALSE(sn.CheckSNValue("250"));  // a step of 0 is refused
  sn.ValueStep = 1;
  // Style 5 is outside 0 to 4, and every value is refused.
  sn.Style = 5;
  EXPECT_FALSE(sn.CheckSNValue("250"));
  TLabelSN custom = MakeSN(4, "b", 1, "dd");
  custom.CharsUsed = "abcd";
  custom.ValueFirst = "b";
  EXPECT_TRUE(custom.CheckSNValue("cd"));
  EXPECT_FALSE(custom.CheckSNValue("ce"));
  // Characters kept in the order typed: B is 0 and A is 1.
  TLabelSN typed = MakeSN(4, "A", 1, "AAAAA");
  typed.CharsUsed = "BA";
  typed.ValueFirst = "A";
  EXPECT_TRUE(typed.CheckSNValue("AB"));
  EXPECT_TRUE(typed.CheckSNValue("AAAA"));
  EXPECT_FALSE(typed.CheckSNValue("B"));
  EXPECT_TRUE(typed.CheckSNValue("ABBBB"));  // 16
  typed.ValueCur = "AAAA";
  EXPECT_FALSE(typed.IsPastLast());
  typed.ValueCur = "ABBBBB";
  EXPECT_TRUE(typed.IsPastLast());
}

TEST(Serial, FileKeysRoundTripWithReaderDefaults)
{
  TXmlDocument xml;
  TXmlNode node = xml.SetRoot("Root").NodeNew("TLabelSN");
  TLabelSN sn = MakeSN(4, "CA", -3, "A", 1);
  sn.Prefix = "P";
  sn.Suffix = "S";
  sn.SNLen = 8;
  sn.ValueFirst = "GG";
  sn.LastJump4 = true;
  sn.CharsUsed = "ACGT";
  sn.SaveToNode(node);
  QStringList keys;
  for (const TXmlNode& child : node.Children())
    keys << child.Name();
  // The keys are written in this order, one child per field. A true LastJump4 is written as "1".
  EXPECT_EQ(keys, QStringList({"Name", "Prefix", "Suffix", "SNLen", "ValueFirst", "ValueStep", "ValueLast",
                               "ValueCur", "ActionEnd", "LastJump4", "Style", "CharsUsed"}));
  EXPECT_EQ(node.vecGetSonValue("LastJump4"), "1");
  TLabelSN back;
  back.LoadFromNode(node);
  EXPECT_EQ(back.Name, "s");
  EXPECT_EQ(back.ValueStep, -3);
  EXPECT_EQ(back.SNLen, 8);
  EXPECT_EQ(back.CharsUsed, "ACGT");
  EXPECT_TRUE(back.LastJump4);

  // A non-numeric SNLen and an empty ValueStep fall back to 5 and 1. Absent keys leave ValueFirst,
  // ValueLast and ValueCur at their defaults.
  TXmlNode odd = xml.Root().NodeNew("TLabelSN");
  odd.vecSetSonValue("SNLen", "x");
  odd.vecSetSonValue("ValueStep", "");
  TLabelSN defaults;
  defaults.LoadFromNode(odd);
  EXPECT_EQ(defaults.SNLen, 5);
  EXPECT_EQ(defaults.ValueStep, 1);
  EXPECT_EQ(defaults.ValueFirst, "1");
  EXPECT_EQ(defaults.ValueLast, "999");
  EXPECT_EQ(defaults.ValueCur, "1");
}

class SerialDocument : public ::testing::Test {
protected:
  // Returns a reference into the document's owned serial. It stays valid as more are added,
  // because the vector holds unique_ptrs and the objects themselves never move.
  TLabelSN& Add(const QString& name, const QString& cur, const QString& last = "999", int actionEnd = 0)
  {
    auto sn = std::make_unique<TLabelSN>(name);
    sn->ValueCur = cur;
    sn->ValueLast = last;
    sn->ActionEnd = actionEnd;
    doc.SNs().push_back(std::move(sn));
    return *doc.SNs().back();
  }
  void Use(const QString& text, const QString& className = "TLabelText")
  {
    // Places a 10 by 5 mm element of the given class at the origin, holding the given text.
    AddAt(doc, 0_mm, 0_mm, 10_mm, 5_mm, className)->SetText(text);
  }

  TLabelPrint doc;
};

TEST_F(SerialDocument, OnlyUsedSerialsAdvance)
{
  TLabelSN& a = Add("a", "1");
  TLabelSN& b = Add("b", "1");
  TLabelSN& c = Add("c", "1");
  // Text and 2D barcode elements count as using a serial; the line element's text does not, so c
  // stays untouched.
  Use("[#&a&#]");
  Use("x[#&b&#]", "TLabelBar2D");
  Use("[#&c&#]", "TLabelLine");
  EXPECT_TRUE(doc.IsUseSN("a"));
  EXPECT_TRUE(doc.IsUseSN("b"));
  EXPECT_FALSE(doc.IsUseSN("c"));
  EXPECT_TRUE(doc.IsUseSNAny());
  bool isEnd = true;
  // The second argument is the number of steps, so each used serial moves from 1 to 4.
  doc.NextSN(isEnd, 3);
  EXPECT_FALSE(isEnd);
  EXPECT_EQ(a.ValueCur, "4");
  EXPECT_EQ(b.ValueCur, "4");
  EXPECT_EQ(c.ValueCur, "1");
}

TEST_F(SerialDocument, NextSNReportsTheEndAndMovesNothingPastIt)
{
  // a starts past its last value of 999, so NextSN reports the end and moves no serial at all.
  TLabelSN& a = Add("a", "1000");
  TLabelSN& b = Add("b", "5");
  Use("[#&a&#][#&b&#]");
  bool isEnd = false;
  doc.NextSN(isEnd);
  EXPECT_TRUE(isEnd);
  EXPECT_EQ(a.ValueCur, "1000");
  EXPECT_EQ(b.ValueCur, "5");

  a.ValueCur = "999";
  doc.NextSN(isEnd);
  EXPECT_TRUE(isEnd);  // a reached its end, but every used serial moved
  EXPECT_EQ(a.ValueCur, "1000");
  EXPECT_EQ(b.ValueCur, "6");
}

TEST_F(SerialDocument, LeftMinOverOverUsedSerials)
{
  // With no serials in use the minimum is 0. Here a has 10 values left, b has 5, and the unused c
  // is ignored.
  EXPECT_EQ(doc.SNGetLeftMin(), 0u);
  Add("a", "99990");
  TLabelSN& b = Add("b", "99995");
  Add("c", "99999");
  Use("[#&a&#] [#&b&#]");
  EXPECT_EQ(doc.SNGetLeftMin(), 5u);
  // A serial with ActionEnd 1 restarts rather than running out, so it leaves the minimum. With
  // both excluded the result is the largest signed 64-bit value.
  b.ActionEnd = 1;
  EXPECT_EQ(doc.SNGetLeftMin(), 10u);
  doc.SNs()[0]->ActionEnd = 1;
  EXPECT_EQ(doc.SNGetLeftMin(), 9223372036854775807u);
}

TEST_F(SerialDocument, SetCurIsOverSaveAndReset)
{
  TLabelSN& a = Add("a", "7", "20");
  TLabelSN& b = Add("b", "30", "20", 1);
  b.ValueFirst = "3";
  Use("[#&a&#][#&b&#]");
  // SetSNCur throws for an unknown name and for a value past ValueLast, and leaves the current
  // value unchanged.
  EXPECT_THROW(doc.SetSNCur("zz", "1"), EVantrelError);
  EXPECT_THROW(doc.SetSNCur("a", "21"), EVantrelError);
  EXPECT_EQ(a.ValueCur, "7");
  doc.SetSNCur("a", "12");
  EXPECT_EQ(a.ValueCur, "12");

  // b, past its last value with ActionEnd 1, reads its ValueFirst once this check has run. a at 21
  // is past 20, which makes IsSNOver true.
  EXPECT_FALSE(doc.IsSNOver());
  EXPECT_EQ(b.ValueCur, "3");  // restarted
  a.ValueCur = "21";
  EXPECT_TRUE(doc.IsSNOver());

  // SaveSNs keeps the current values so that LoadSNs can put them back; ResetAllSNCur returns each
  // serial to ValueFirst.
  doc.SaveSNs();
  a.ValueCur = "15";
  doc.LoadSNs();
  EXPECT_EQ(a.ValueCur, "21");
  doc.ResetAllSNCur();
  EXPECT_EQ(a.ValueCur, "1");
  EXPECT_EQ(b.ValueCur, "3");
}
