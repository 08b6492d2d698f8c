/*
 * Checks saving and loading of the scan strategy. The flags and divide settings are stored as
 * keys, and each item is a child of StrategyItems named TLabelScanStrategyItem and read back in
 * document order whatever its element name. An empty LabelScanStrategy node clears any items
 * already held.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanStrategy.h"
#include "model/UXmlDocument.h"

using TLabelScanStrategyTest = TProgramDirTest;

TEST_F(TLabelScanStrategyTest, RoundTripsWithItemsNamedAfterTheirClass)
{
  TLabelPrint doc;
  TLabelScanStrategy& s = *doc.LabelScanStrategy();
  s.Enable = true;
  s.DivideCnt = 2;
  s.DivideStyle = 1;
  s.DivideSeparator = 2;
  s.StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(0, 4, "lot"));
  s.StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(1, 6, QString::fromUtf8("批号")));

  TXmlDocument xml("LablePrint");
  doc.SaveToXml(xml);
  // Items sit under StrategyItems, one node per item; Enable true is written as "1".
  const TXmlNode items = xml.Root().FindNode("LabelScanStrategy").vecFindNode("StrategyItems");
  ASSERT_EQ(items.NodeCount(), 2);
  EXPECT_EQ(items.Nodes(0).Name(), "TLabelScanStrategyItem");
  EXPECT_EQ(xml.Root().FindNode("LabelScanStrategy").vecGetSonValue("Enable"), "1");

  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelScanStrategy& b = *back.LabelScanStrategy();
  EXPECT_TRUE(b.Enable);
  EXPECT_EQ(b.DivideCnt, 2);
  EXPECT_EQ(b.DivideStyle, 1);
  EXPECT_EQ(b.DivideSeparator, 2);
  ASSERT_EQ(b.StrategyItems.size(), 2u);
  EXPECT_EQ(b.StrategyItems[1]->Idx, 1);
  EXPECT_EQ(b.StrategyItems[1]->Len, 6);
  EXPECT_EQ(b.StrategyItems[1]->ParaName, QString::fromUtf8("批号"));
}

TEST_F(TLabelScanStrategyTest, ItemsOfAnyNameReadInDocumentOrder)
{
  TLabelPrint doc;
  // The items are named A, TLabelScanStrategyItem and Z; all three are read in that order. Enable
  // holds "true", not "1".
  doc.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelScanStrategy><Enable>true</Enable>"
                     "<StrategyItems><A><Idx>2</Idx><ParaName>c</ParaName></A><TLabelScanStrategyItem>"
                     "<Idx>0</Idx><Len>x</Len><ParaName>a</ParaName></TLabelScanStrategyItem><Z><Idx>1</Idx></Z>"
                     "</StrategyItems></LabelScanStrategy></LablePrint>");
  const TLabelScanStrategy& s = *doc.LabelScanStrategy();
  EXPECT_FALSE(s.Enable); // only "1" reads as true
  // DivideCnt is absent and reads as 1.
  EXPECT_EQ(s.DivideCnt, 1);
  ASSERT_EQ(s.StrategyItems.size(), 3u);
  EXPECT_EQ(s.StrategyItems[0]->ParaName, "c");
  // A Len of "x" reads as 0, and the third item has no ParaName, so it reads as empty.
  EXPECT_EQ(s.StrategyItems[1]->Len, 0);
  EXPECT_EQ(s.StrategyItems[2]->Idx, 1);
  EXPECT_TRUE(s.StrategyItems[2]->ParaName.isEmpty());
}

TEST_F(TLabelScanStrategyTest, MissingContainerClearsTheItems)
{
  TLabelPrint doc;
  doc.LabelScanStrategy()->StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(0, 1, "p"));
  // The node has no StrategyItems child, so the item added above is removed.
  doc.LoadFromString("<?xml version=\"1.0\"?><LablePrint><LabelScanStrategy/></LablePrint>");
  EXPECT_TRUE(doc.LabelScanStrategy()->StrategyItems.empty());
}
