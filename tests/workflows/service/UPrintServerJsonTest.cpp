/*
 * Tests the service's JSON reader. TServiceJsonValue::Parse turns text into a value tree whose
 * Members are visited from the highest MemberHash down, and a repeated name keeps its last value.
 * ValueText decodes string escapes, keeps numbers as their digits and returns arrays and objects
 * as written. The tests also pin down what Parse refuses, that it stops after the first value, and
 * how ToParaRecords turns an array into one name/text record per element.
 */
#include <gtest/gtest.h>

#include "HostileInputs.h"
#include "workflows/service/UPrintServerJson.h"

namespace {

// Lists names in the order the Members container yields them, so a test can check that order.
QStringList MemberNames(const TServiceJsonValue& v)
{
  QStringList names;
  for (const auto& [name, value] : v.Members)
    names << name;
  return names;
}

} // namespace

TEST(TServiceJsonValueTest, MemberHashFollowsTheServiceFormula)
{
  // Expected hashes for a few names; the empty name hashes to 0.
  const struct {
    const char* Name;
    uint32_t Hash;
  } cases[] = {{"", 0u}, {"A", 0x9E370042u}, {"AB", 0x57EE2185u}, {"PARA_GET", 0xB409726Bu}, {"P_code", 0x454E4550u}};
  for (const auto& c : cases)
    EXPECT_EQ(TServiceJsonValue::MemberHash(QString::fromLatin1(c.Name)), c.Hash) << c.Name;
}

TEST(TServiceJsonValueTest, MembersAreVisitedFromTheHighestHashAndRepeatedNamesKeepTheLastValue)
{
  const auto v = TServiceJsonValue::Parse(R"({"P_code":"X","PARA_GET":1,"P_qty":"7","P_code":"Y"})");
  ASSERT_TRUE(v);
  // The order follows the hash, not the written order: P_code is written first but comes last.
  EXPECT_EQ(MemberNames(*v), QStringList({"P_qty", "PARA_GET", "P_code"}));
  EXPECT_EQ(v->Member("P_code")->ValueText(), "Y");
}

TEST(TServiceJsonValueTest, ValueTextsKeepWhatWasWritten)
{
  const struct {
    const char* Json;
    const char* Text;
    TServiceJsonValue::TKind Kind;
  } cases[] = {
    {R"("abc")", "abc", TServiceJsonValue::TKind::String},
    {R"("a\"b\\c\u4e2d\n")", "a\"b\\c中\n", TServiceJsonValue::TKind::String},
    {"123456789012345678901234567890", "123456789012345678901234567890", TServiceJsonValue::TKind::Number},
    {"-0.50", "-0.50", TServiceJsonValue::TKind::Number},
    {"1.5e3", "1.5e3", TServiceJsonValue::TKind::Number},
    {"true", "true", TServiceJsonValue::TKind::Bool},
    {"null", "null", TServiceJsonValue::TKind::Null},
    {R"([1, "a"])", R"([1, "a"])", TServiceJsonValue::TKind::Array},
    {R"({"a" : 1})", R"({"a" : 1})", TServiceJsonValue::TKind::Object},
  };
  for (const auto& c : cases) {
    const auto v = TServiceJsonValue::Parse(QString::fromUtf8(c.Json));
    ASSERT_TRUE(v) << c.Json;
    EXPECT_EQ(v->ValueText(), QString::fromUtf8(c.Text)) << c.Json;
    EXPECT_EQ(v->Kind, c.Kind) << c.Json;
  }
}

TEST(TServiceJsonValueTest, MalformedTextsAreRefused)
{
  // Each text is refused: empty, unclosed containers, a missing colon or value, trailing commas, a
  // bare minus, an unfinished fraction or exponent, a raw tab in a string, an unknown or short
  // escape, a cut-off literal, and a non-string key.
  for (const char* bad : {"", "{", "{abc}", R"({"a":})", R"({"a" 1})", R"({"a":1,})", "[1,]", "-", "1.", "1e",
                          R"("abc)", "\"a\tb\"", R"("\x")", R"("\u12")", "tru", R"({1:2})"})
    EXPECT_FALSE(TServiceJsonValue::Parse(QString::fromUtf8(bad))) << bad;
}

TEST(TServiceJsonValueTest, TextAfterTheFirstValueIsIgnored)
{
  const auto v = TServiceJsonValue::Parse(R"({"a":1} trailing)");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Member("a")->ValueText(), "1");
}

TEST(TServiceJsonValueTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
  // Sixty levels parse, but 100000 are refused with a failed result rather than by running out of
  // stack.
  EXPECT_TRUE(TServiceJsonValue::Parse(QString(60, u'[') + QString(60, u']')));
  EXPECT_FALSE(TServiceJsonValue::Parse(QString(100000, u'[') + QString(100000, u']')));
}

TEST(TServiceJsonValueTest, RecordArraysKeepWrittenOrderAndNumbersAsTheirDigits)
{
  const auto v = TServiceJsonValue::Parse(
    R"({"PARA_GROUP":[{"z":12345678901234567890,"w":2.50,"n":null,"o":{"a":1},"ok":true,"a":"x","z":"y"},7]})");
  ASSERT_TRUE(v);
  const TParaRecords records = v->Member("PARA_GROUP")->ToParaRecords();
  ASSERT_EQ(records.size(), 2u);
  // The second "z" replaces the first value but keeps its first place, null becomes empty text,
  // the nested object "o" is left out, and the element 7, which is no object, gives an empty
  // record.
  const TParaRecord expected{{"z", "y"}, {"w", "2.50"}, {"n", ""}, {"ok", "true"}, {"a", "x"}};
  EXPECT_EQ(records[0], expected);
  EXPECT_TRUE(records[1].empty());
}

TEST(TServiceJsonValueTest, ARequestOfManyMembersKeepsEachNameOnceWithItsLastValue)
{
  const auto v = TServiceJsonValue::Parse(QString::fromUtf8(hostile::RequestOfManyMembers()));
  ASSERT_TRUE(v);
  // Counts distinct names only; P_5 holding 90005 shows that a later write of that name won.
  EXPECT_EQ(v->Members.size(), 90001u);
  EXPECT_EQ(v->Member("P_5")->ValueText(), "90005");
  EXPECT_EQ(v->Member("P_89999")->ValueText(), "89999");
}
