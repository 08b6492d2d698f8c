/*
 * Checks TLabelExp's actions against fixed inputs and results, TarnEncode and TarnDecode against
 * each other, and the keys SaveToNode writes. Each action case runs on a fresh expression whose
 * Value is first set to "stale", so an expected empty result shows that DoAction cleared it.
 */
#include <gtest/gtest.h>

#include "model/ULabelExp.h"
#include "model/UXmlDocument.h"

namespace {

// One action run: action is the CacuAction name, input goes to ParaA_Value, and expected is the
// Value that must follow.
struct TFunctionCase {
  const char* action;
  const char* input;
  const char* expected;
};

} // namespace

TEST(Expression, ActionsWithWorkedValues)
{
  // An empty input gives 0 for each of the three check sums, and TarnDecode and TarnEncode report
  // failures as the texts Err1 to Err4.
  const TFunctionCase cases[] = {
    {"TarnCheckSum", "", "0"},
    {"TarnCheckSum", "12345", "5"},
    {"TarnCheckSum", "12345678901234567", "17"},
    {"TarnCheckSum", "000000000000000000", "A"},
    {"TarnCheckSum", "100000000000000000", "C"},
    {"TarnCheckSum", "900000000000000000", "D"},      // n 1, a 9: (9 + 12) div 18 = 1
    {"TarnCheckSum", "999999999999999999", "F"},      // n 18, a 162: (162 - 18) div 18 = 8
    {"TarnCheckSum", "11111111111111111199", "X"},    // only the first 18 count: n 18, a 18
    {"TarnCheckSum", "ab1cd2efgh3ijklmno", "I"},      // n 3, a 6: (6 + 0) div 18 = 0
    {"CheckSum_Mod10", "629104150021", "3"},
    {"CheckSum_Mod10", "", "0"},
    {"CheckSum_Mod10", "0", "0"},
    {"CheckSum_Mod10", "1", "7"},
    {"CheckSum_Mod10", "a1", "7"},                    // a letter counts 0
    {"CheckSum_Mod34", "I", "error"},
    {"CheckSum_Mod34", "a", "error"},
    {"CheckSum_Mod34", "", "0"},
    {"CheckSum_Mod34", "1", "X"},                     // S 3: index 34 - 3 = 31
    {"CheckSum_Mod34", "Z1", "Y"},                    // S 3 + 33 = 36: index 34 - 2 = 32
    {"TarnDecode", "abc", "xxxxxxx:Err1"},
    {"TarnDecode", "abcdefgh", "xxxxxxx:Err2"},
    {"TarnDecode", "abcdef05", "xxxxxxx:Err3"},
    {"TarnDecode", "ab12c#d305", "xxxxxxx:Err4"},
    {"TarnEncode", "a b", "xxxxxxx:Err4"},
    {"Unknown", "123", ""},
  };
  for (const TFunctionCase& c : cases) {
    TLabelExp exp;
    exp.CacuAction = c.action;
    exp.ParaA_Value = QString::fromUtf8(c.input);
    exp.Value = "stale";
    exp.DoAction();
    EXPECT_EQ(exp.Value, QString::fromUtf8(c.expected)) << c.action << " " << c.input;
  }
}

TEST(Expression, TarnEncodeRoundTrips)
{
  const char* samples[] = {"abc", "Hello", "ABCxyz0918273645", "$-*%(+_)/.", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"};
  for (const char* s : samples) {
    const QString encoded = TarnEncode(s);
    // Encoding adds five characters and ends in 05, so "abc" becomes 8 characters.
    EXPECT_EQ(encoded.size(), qsizetype(strlen(s)) + 5);
    EXPECT_TRUE(encoded.endsWith("05"));
    EXPECT_EQ(TarnDecode(encoded), QString(s)) << s;
    QString damaged = encoded;
    // Changing only the final character is caught as Err2.
    damaged[damaged.size() - 1] = u'6';
    EXPECT_EQ(TarnDecode(damaged), "xxxxxxx:Err2");
  }
  // Decoding the 7-character encoding of "ab" gives Err1, the same error as the raw 3-character
  // "abc".
  EXPECT_EQ(TarnDecode(TarnEncode("ab")), "xxxxxxx:Err1");
}

TEST(Expression, FileKeysRoundTrip)
{
  TXmlDocument xml;
    TLabelExp exp;
  exp.Name = "e1";
  exp.CacuAction = "CheckSum_Mod10";
  exp.ParaA = "[#%p%#]";
  exp.ParaB = "b";
  exp.ParaC = "c";
  exp.ParaA_Value = "62910415002";
  exp.Value = "1";
  exp.SonExps = "x;y";
  TXmlNode node = xml.SetRoot("Root").NodeNew("TLabelExp");
  exp.SaveToNode(node);
  QStringList keys;
  for (const TXmlNode& child : node.Children())
    keys << child.Name();
  // All ten keys are written in this fixed order; ParaB_Value and ParaC_Value are written although
  // they were never set.
  EXPECT_EQ(keys, QStringList({"Name", "CacuAction", "ParaA", "ParaB", "ParaC", "ParaA_Value", "ParaB_Value",
                               "ParaC_Value", "Value", "SonExps"}));
  TLabelExp back;
  back.LoadFromNode(node);
  EXPECT_EQ(back.Name, "e1");
  EXPECT_EQ(back.ParaA, "[#%p%#]");
  EXPECT_EQ(back.SonExps, "x;y");
  // A key saved from an unset field reads back as an empty string.
  EXPECT_EQ(back.ParaC_Value, "");
}
