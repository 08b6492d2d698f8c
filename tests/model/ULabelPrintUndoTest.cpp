#include <gtest/gtest.h>

#include "ULabelDrawTestItems.h"
#include "model/UXmlDocument.h"

namespace {

class ULabelPrintUndoTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterDrawTestItems(); }

  // One completed drag of the anchor by dx, dy millimetres: one undo step.
  void Drag(double dx, double dy)
  {
    const TLength x = FDoc.CurPrintItem->Left() + 1_mm;
    const TLength y = FDoc.CurPrintItem->Top() + 1_mm;
    FDoc.DoSelectingObj(x, y);
    FDoc.DoingMoving(x + TLength::FromMM(dx), y + TLength::FromMM(dy));
    FDoc.StopMoving(x, y);
  }

  TLabelPrint FDoc;
};

TEST_F(ULabelPrintUndoTest, NewDocumentHasOneState)
{
  EXPECT_EQ(FDoc.listContent.size(), 1);
  EXPECT_EQ(FDoc.listPos, 0);
  EXPECT_TRUE(FDoc.CanUnDo());
  EXPECT_FALSE(FDoc.CanReDo());
  EXPECT_FALSE(FDoc.IsModified);
}

TEST_F(ULabelPrintUndoTest, SnapshotHoldsLayoutKeysOnly)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 30, 20);
  item->Content = "secret";
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromString(FDoc.SavePosToString()));
  EXPECT_EQ(xml.Root().Name(), "LablePrint_POS");
  const TXmlNode entry = xml.Root().FindNode("Items").Nodes(0);
  EXPECT_EQ(entry.Name(), "TLabelText");
  QStringList keys;
  for (const TXmlNode& key : entry.Children())
    keys << key.Name();
  EXPECT_EQ(keys, QStringList({"Name", "Left", "Top", "Width", "Height", "Order", "IsLock", "IsConvert", "IsGS1",
                               "GS1Template"}));
}

TEST_F(ULabelPrintUndoTest, FiftyOneEditsKeepTheLastFifty)
{
  AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 20); // edit 1
  for (int i = 0; i < 50; ++i)                      // edits 2 .. 51
    Drag(1, 0);
  EXPECT_EQ(FDoc.listContent.size(), TLabelPrint::KMaxUndoStates);
  EXPECT_EQ(FDoc.listPos, 49);
  EXPECT_EQ(FDoc.Item(0)->Left(), 60_mm);
  for (int i = 0; i < 49; ++i)
    FDoc.UnDo();
  EXPECT_EQ(FDoc.listPos, 0);
  EXPECT_EQ(FDoc.Item(0)->Left(), 11_mm); // the oldest kept state: after edit 2
  FDoc.UnDo();
  EXPECT_EQ(FDoc.listPos, -1);
  EXPECT_FALSE(FDoc.CanUnDo());
  EXPECT_EQ(FDoc.Item(0)->Left(), 11_mm);
  Drag(0, 1); // a new edit after undoing to the start forgets every older state
  EXPECT_EQ(FDoc.listContent.size(), 1);
  EXPECT_EQ(FDoc.listPos, 0);
  EXPECT_FALSE(FDoc.CanReDo());
}

// Property edits ride along with their states: past the fifty kept, each undo still gives back the
// entry from before its own edit, and an edit that changed nothing is no state.
TEST_F(ULabelPrintUndoTest, PropertyEditsPastTheFiftyKeptUndoOneAtATime)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 20);
  item->SetSelected(true);
  FDoc.SaveCurState(false);
  const int pos = FDoc.listPos;
  const TLabelPrint::TItemStates unchanged = FDoc.SaveItemStates();
  FDoc.SavePropertyState(unchanged);
  EXPECT_EQ(FDoc.listPos, pos);
  EXPECT_FALSE(FDoc.IsModified);
  for (int i = 1; i <= 55; ++i) {
    const TLabelPrint::TItemStates before = FDoc.SaveItemStates();
    item->SetGS1Template(i);
    FDoc.SavePropertyState(before);
  }
  EXPECT_TRUE(FDoc.IsModified);
  EXPECT_EQ(FDoc.listPos, 49);
  for (int i = 0; i < 49; ++i)
    FDoc.UnDo();
  EXPECT_EQ(item->GS1Template(), 6); // the oldest kept state: after edit 6
  FDoc.UnDo();
  EXPECT_EQ(item->GS1Template(), 5);
  FDoc.ReDo();
  EXPECT_EQ(item->GS1Template(), 6);
  FDoc.ReDo();
  EXPECT_EQ(item->GS1Template(), 7);
  EXPECT_TRUE(item->Selected());
}

TEST_F(ULabelPrintUndoTest, NewEditCutsTheRedoBranch)
{
  AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 20);
  Drag(1, 0);
  Drag(1, 0);
  Drag(1, 0);
  FDoc.UnDo();
  FDoc.UnDo();
  EXPECT_EQ(FDoc.Item(0)->Left(), 11_mm);
  EXPECT_TRUE(FDoc.CanReDo());
  FDoc.ReDo();
  EXPECT_EQ(FDoc.Item(0)->Left(), 12_mm);
  Drag(0, 2);
  EXPECT_FALSE(FDoc.CanReDo());
  EXPECT_EQ(FDoc.listPos, static_cast<int>(FDoc.listContent.size()) - 1);
  FDoc.UnDo();
  EXPECT_EQ(FDoc.Item(0)->Left(), 12_mm);
  EXPECT_EQ(FDoc.Item(0)->Top(), 10_mm);
}

TEST_F(ULabelPrintUndoTest, UndoOfAMoveRestoresBothEdges)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  Drag(7.5, 3.25);
  EXPECT_EQ(item->Left(), TLength::FromMM(17.5));
  FDoc.UnDo();
  EXPECT_EQ(item->Left(), 10_mm);
  EXPECT_EQ(item->Top(), 10_mm);
  EXPECT_EQ(item->Right(), 20_mm);
  EXPECT_EQ(item->Bottom(), 15_mm);
}

TEST_F(ULabelPrintUndoTest, UndoAtTheFirstStateChangesNothing)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  FDoc.ClearUnDoList();
  FDoc.listPos = -1;
  FDoc.SaveCurState(false);
  FDoc.UnDo();
  EXPECT_FALSE(FDoc.CanUnDo());
  EXPECT_EQ(FDoc.ItemCount(), 1);
  EXPECT_EQ(item->Left(), 10_mm);
  FDoc.ReDo();
  EXPECT_TRUE(FDoc.CanUnDo());
  EXPECT_EQ(FDoc.ItemCount(), 1);
  EXPECT_EQ(item->Left(), 10_mm);
}

TEST_F(ULabelPrintUndoTest, AddedElementLeavesAndComesBackOnTop)
{
  AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  AddDrawTestItem(FDoc, "TLabelBar1D", 30, 5, 45, 12);
  TDrawTestItem* third = AddDrawTestItem(FDoc, "TLabelLine", 2, 2, 8, 3);
  FDoc.UnDo();
  EXPECT_EQ(FDoc.ItemCount(), 2);
  ASSERT_EQ(FDoc.RemovedItems().size(), 1u);
  EXPECT_EQ(FDoc.RemovedItems().front().get(), third);
  EXPECT_EQ(FDoc.CurPrintItem, nullptr); // the anchor left with it
  FDoc.ReDo();
  EXPECT_EQ(FDoc.ItemCount(), 3);
  EXPECT_EQ(FDoc.Item(2), third);
  EXPECT_EQ(third->Order(), 3);
  EXPECT_EQ(third->Left(), 2_mm);
  EXPECT_EQ(third->Right(), 8_mm);
  EXPECT_TRUE(FDoc.RemovedItems().empty());
}

TEST_F(ULabelPrintUndoTest, DeletedElementIsBroughtBack)
{
  TDrawTestItem* first = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  AddDrawTestItem(FDoc, "TLabelBar1D", 30, 5, 45, 12);
  first->Content = "kept";
  FDoc.DelItem(first);
  EXPECT_EQ(FDoc.ItemCount(), 1);
  FDoc.UnDo();
  ASSERT_EQ(FDoc.ItemCount(), 2);
  EXPECT_EQ(FDoc.Item(1), first); // appended on top
  EXPECT_EQ(first->Content, "kept");
  EXPECT_EQ(first->Order(), 2);
}

TEST_F(ULabelPrintUndoTest, OnlyTheFirstOfTwoEqualNamesIsRestored)
{
  TDrawTestItem* original = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  const QString snapshot = FDoc.SavePosToString();
  auto* twin = static_cast<TDrawTestItem*>(FDoc.CopyItem(original));
  twin->SetName(original->Name());
  original->Offset(3_mm, 0_mm);
  twin->Offset(3_mm, 0_mm);
  FDoc.LoadPosFromString(snapshot);
  ASSERT_EQ(FDoc.ItemCount(), 2); // the twin's name is in the snapshot, so it stays, unrestored
  EXPECT_EQ(original->Left(), 10_mm);
  EXPECT_EQ(twin->Left(), 18_mm);
}

TEST_F(ULabelPrintUndoTest, SnapshotOfAnotherRootChangesNothing)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  FDoc.LoadPosFromString("<LablePrint><Items/></LablePrint>");
  FDoc.LoadPosFromString("not xml at all");
  EXPECT_EQ(FDoc.ItemCount(), 1);
  EXPECT_EQ(item->Left(), 10_mm);
}

class ULabelPrintClipboardTest : public ULabelPrintUndoTest {};

TEST_F(ULabelPrintClipboardTest, CopiedElementsPasteLowerRightWithNewNames)
{
  TDrawTestItem* text = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  TDrawTestItem* bar = AddDrawTestItem(FDoc, "TLabelBar1D", 30, 5, 45, 12);
  AddDrawTestItem(FDoc, "TLabelLine", 2, 2, 8, 3);
  text->Content = "  two  blanks ";
  bar->Content = "12345";
  FDoc.SelectNo();
  text->SetSelected(true);
  bar->SetSelected(true);
  FDoc.CurPrintItem = bar;
  const int states = static_cast<int>(FDoc.listContent.size());
  FDoc.LoadItemsFromString(FDoc.SaveSelectedItemsToString());

  ASSERT_EQ(FDoc.ItemCount(), 5);
  auto* pastedText = static_cast<TDrawTestItem*>(FDoc.Item(3));
  auto* pastedBar = static_cast<TDrawTestItem*>(FDoc.Item(4));
  EXPECT_EQ(pastedText->ClassName(), "TLabelText");
  EXPECT_EQ(pastedText->Content, "  two  blanks ");
  EXPECT_EQ(pastedBar->Content, "12345");
  EXPECT_EQ(pastedText->Left(), 20_mm);
  EXPECT_EQ(pastedText->Top(), 20_mm);
  EXPECT_EQ(pastedText->Width(), 10_mm);
  EXPECT_EQ(pastedBar->Left(), 40_mm);
  EXPECT_EQ(pastedBar->Bottom(), 22_mm);
  EXPECT_EQ(pastedText->Order(), 4);
  EXPECT_EQ(pastedBar->Order(), 5);
  EXPECT_EQ(pastedText->Name(), "Text2");
  EXPECT_EQ(pastedBar->Name(), "Barcode2");
  EXPECT_TRUE(pastedText->Selected());
  EXPECT_TRUE(text->Selected()); // the existing selection and the anchor stay
  EXPECT_EQ(FDoc.CurPrintItem, bar);
  EXPECT_EQ(static_cast<int>(FDoc.listContent.size()), states); // paste pushes no state
  EXPECT_DOUBLE_EQ(pastedBar->DesignDotsPerMM, FDoc.DotsPerMM());
}

TEST_F(ULabelPrintClipboardTest, ClipboardTextHoldsCompleteEntries)
{
  TDrawTestItem* text = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  text->Content = "abc";
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromString(FDoc.SaveSelectedItemsToString()));
  EXPECT_EQ(xml.Root().Name(), "LablePrintItems");
  const TXmlNode entry = xml.Root().FindNode("Items").Nodes(0);
  EXPECT_EQ(entry.Name(), "TLabelText");
  EXPECT_EQ(entry.vecGetSonValue("Selected"), "1");
  EXPECT_EQ(entry.vecGetSonValue("Content"), "abc");
}

struct TPasteCase {
  const char* text;
  int pasted;
};

TEST_F(ULabelPrintClipboardTest, ForeignTextsPasteNothingOrOnlyKnownClasses)
{
  const QString items = "<Items><TLabelText><Name>A</Name></TLabelText><TLabelOther><Name>B</Name></TLabelOther>"
                        "<TLabelFoo/><TLabelRect/></Items>";
  const TPasteCase cases[] = {
    {"<LablePrint><Items><TLabelText/></Items></LablePrint>", 0}, // a whole label
    {"not xml <<", 0},
    {"", 0},
    {"<LablePrintItems/>", 0},
    {"<LablePrintItems><Other><Items><TLabelText/></Items></Other></LablePrintItems>", 1}, // found depth-first
  };
  for (const auto& c : cases) {
    TLabelPrint doc;
    doc.LoadItemsFromString(QString::fromUtf8(c.text));
    EXPECT_EQ(doc.ItemCount(), c.pasted) << c.text;
  }
  TLabelPrint doc;
  doc.LoadItemsFromString("<LablePrintItems>" + items + "</LablePrintItems>");
  ASSERT_EQ(doc.ItemCount(), 2); // registered but not pastable, and unknown classes, are skipped
  EXPECT_EQ(doc.Item(0)->ClassName(), "TLabelText");
  EXPECT_EQ(doc.Item(1)->ClassName(), "TLabelRect");
  EXPECT_EQ(doc.Item(1)->Name(), "Shape1");
}

} // namespace

TEST_F(ULabelPrintUndoTest, ContentEditsUndoAndRedoWithTheirSnapshot)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  item->SetText("old");
  FDoc.SaveCurState(false);
  item->SetText("new");
  FDoc.SaveContentState(item, "old", false);
  EXPECT_TRUE(FDoc.IsModified);
  item->Offset(1_mm, 0_mm);
  FDoc.SaveCurState(true);
  FDoc.UnDo();
  EXPECT_EQ(item->Text(), "new");
  FDoc.UnDo();
  EXPECT_EQ(item->Text(), "old");
  FDoc.ReDo();
  EXPECT_EQ(item->Text(), "new");
  // A new state cuts the redo branch off, content edits included.
  FDoc.UnDo();
  FDoc.SaveCurState(true);
  FDoc.ReDo();
  EXPECT_EQ(item->Text(), "old");
}
