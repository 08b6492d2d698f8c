/*
 * Checks TLabelCheck rules and how TLabelPrint runs them. DoCheck tests ParaA_Value by CheckAction
 * against MinV and MaxV and returns whether it holds. It sets the error text to the rule name plus
 * Fail, or leaves it empty when the rule holds. The document fills ParaA_Value from ParaA in
 * UpdateTextValue and reports only the first failing rule.
 */
#include <gtest/gtest.h>

#include "model/ULabelCheck.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"

namespace {

struct TCheckCase {
  const char* action;
  const char* minV;
  const char* maxV;
  const char* value;
  bool holds;
};

} // namespace

TEST(DataCheck, EachAction)
{
  // Check_Value compares texts, so 1500 lies between 100 and 200, while 99 and 3 sort after 200;
  // an empty MaxV imposes nothing. Under the usual mod-10 weighting, the first twelve digits of
  // 6291041500213 sum to 57, so its check digit is 3. A MinV of 14 makes the same 13-digit code
  // fail. Action names match case-sensitively, and an unknown one holds.
  const TCheckCase cases[] = {
    {"Check_Length", "3", "", "ab", false},
    {"Check_Length", "3", "", "abc", true},
    {"Check_Length", "", "2", "abc", false},
    {"Check_Length", "x", "", "", true},   // a bound that is no number reads 0
    {"Check_Value", "100", "200", "150", true},
    {"Check_Value", "100", "200", "1500", true},  // compared as texts
    {"Check_Value", "100", "200", "99", false},
    {"Check_Value", "", "200", "3", false},
    {"Check_Value", "", "", "anything", true},
    {"Check_IsDigit", "", "", "0123", true},
    {"Check_IsDigit", "", "", "١٢٣", true},
    {"Check_IsDigit", "", "", "12a", false},
    {"Check_IsDigit", "", "", "", true},
    {"Check_IsLetter", "", "", "abc中文", true},
    {"Check_IsLetter", "", "", "ab1", false},
    {"Check_IsLetterOrDigit", "", "", "ab12中", true},
    {"Check_IsLetterOrDigit", "", "", "ab-12", false},
    {"Check_Mod10", "", "", "6291041500213", true},
    {"Check_Mod10", "", "", "6291041500212", false},
    {"Check_Mod10", "", "", "7", false},
    {"Check_Mod10", "14", "", "6291041500213", false},
    {"Check_Mod10", "", "", "00", true},
    {"check_length", "3", "", "a", true},  // unknown actions hold
  };
  for (const TCheckCase& c : cases) {
    TLabelCheck check;
    check.Name = "rule";
    check.CheckAction = c.action;
    check.MinV = QString::fromUtf8(c.minV);
    check.MaxV = QString::fromUtf8(c.maxV);
    check.ParaA_Value = QString::fromUtf8(c.value);
    QString sErr;
    EXPECT_EQ(check.DoCheck(sErr), c.holds) << c.action << " " << c.value;
    EXPECT_EQ(sErr, c.holds ? QString() : QString("rule Fail"));
  }
}

TEST(DataCheck, DocumentReportsTheFirstFailure)
{
  TLabelPrint doc;
  QString sErr = "old";
  // With no rules, the document holds and clears whatever sErr held.
  EXPECT_TRUE(doc.CheckValues(sErr));
  EXPECT_EQ(sErr, "");
  for (const char* name : {"ok", "first", "second"}) {
    auto check = std::make_unique<TLabelCheck>();
    check->Name = name;
    check->CheckAction = QString(name) == "ok" ? "Check_IsDigit" : "Check_Length";
    check->ParaA = "[#{0x41}#]12";
    check->MinV = "5";
    doc.CheckItems().push_back(std::move(check));
  }
  // UpdateTextValue expands ParaA, giving A12 here. Changing ParaA later needs another call before
  // checking.
  doc.UpdateTextValue();
  EXPECT_EQ(doc.CheckItems()[0]->ParaA_Value, "A12");
  doc.CheckItems()[0]->ParaA = "12";
  doc.UpdateTextValue();
  // Both Length rules need five characters and A12 has three, yet only the first failure is
  // reported.
  EXPECT_FALSE(doc.CheckValues(sErr));
  EXPECT_EQ(sErr, "first Fail");
}

TEST(DataCheck, FileKeys)
{
  TXmlDocument xml;
  TXmlNode node = xml.SetRoot("Root").NodeNew("TLabelCheck");
  TLabelCheck check;
  check.Name = "n";
  check.CheckAction = "Check_Length";
  check.ParaA = "[#%p%#]";
  check.MinV = "1";
  check.MaxV = "9";
  check.ParaA_Value = "v";
  check.SaveToNode(node);
  QStringList keys;
  for (const TXmlNode& child : node.Children())
    keys << child.Name();
  // Keys are saved in this order, and ParaA with its percent signs loads back unchanged.
  EXPECT_EQ(keys, QStringList({"Name", "CheckAction", "ParaA", "MinV", "MaxV", "ParaA_Value"}));
  TLabelCheck back;
  back.LoadFromNode(node);
  EXPECT_EQ(back.ParaA, "[#%p%#]");
  EXPECT_EQ(back.MaxV, "9");
  EXPECT_EQ(back.ParaA_Value, "v");
}
