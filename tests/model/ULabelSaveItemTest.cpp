/*
 * Checks that a document's save items are written under SaveItems as TLabelSaveItem nodes. Only
 * FieldName, Caption and Text are written, so Value is dropped, and a node with none of these keys
 * reads all three as empty.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSaveItem.h"
#include "model/UXmlDocument.h"

using TLabelSaveItemTest = TProgramDirTest;

TEST_F(TLabelSaveItemTest, RoundTripsWithoutTheValue)
{
  TLabelPrint doc;
  auto item = std::make_unique<TLabelSaveItem>("FIELD_50_01", QString::fromUtf8("批次"), "[#%lot%#]");
  // Value is set here but never written, so after the round trip it is empty.
  item->Value = "L1";
  doc.SaveItems().push_back(std::move(item));
  doc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&sn&#]"));

  TXmlDocument xml("LablePrint");
  doc.SaveToXml(xml);
  const TXmlNode first = xml.Root().FindNode("SaveItems").Nodes(0);
  EXPECT_EQ(first.Name(), "TLabelSaveItem");
  QStringList keys;
  for (const TXmlNode& n : first.Children())
    keys << n.Name();
  EXPECT_EQ(keys, QStringList({"FieldName", "Caption", "Text"}));

  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  ASSERT_EQ(back.SaveItems().size(), 2u);
  EXPECT_EQ(back.SaveItems()[0]->FieldName, "FIELD_50_01");
  EXPECT_EQ(back.SaveItems()[0]->Caption, QString::fromUtf8("批次"));
  EXPECT_EQ(back.SaveItems()[0]->Text, "[#%lot%#]");
  EXPECT_TRUE(back.SaveItems()[0]->Value.isEmpty());
  EXPECT_EQ(back.SaveItems()[1]->FieldName, "SN_200");
}

TEST(LabelSaveItem, MissingKeysReadEmpty)
{
  TXmlDocument xml("TLabelSaveItem");
  TLabelSaveItem item("a", "b", "c");
  // The root node has no children, so loading clears the three values passed to the constructor.
  item.LoadFromNode(xml.Root());
  EXPECT_TRUE(item.FieldName.isEmpty());
  EXPECT_TRUE(item.Caption.isEmpty());
  EXPECT_TRUE(item.Text.isEmpty());
}
