#include <algorithm>
#include <gtest/gtest.h>

#include "ULabelDrawTestItems.h"
#include "TestSupport.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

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

// A state holds the elements' complete entries: undo gives back content and flags as well as places.
TEST_F(ULabelPrintUndoTest, StatesGiveBackTheCompleteElements)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 30, 20);
  item->Content = "before";
  const QString saved = FDoc.SaveToString();
  {
    const TLabelPrint::TUndoStep step(FDoc);
    item->Content = "after";
    item->SetIsLock(true);
    item->Offset(2_mm, 0_mm);
  }
  const QString changed = FDoc.SaveToString();
  FDoc.UnDo();
  EXPECT_EQ(FDoc.SaveToString(), saved);
  EXPECT_EQ(item->Content, "before");
  FDoc.ReDo();
  EXPECT_EQ(FDoc.SaveToString(), changed);
  EXPECT_EQ(FDoc.Item(0), item);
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
  Drag(0, 1); // a new edit after undoing to the start keeps that state, so that it can be undone
  EXPECT_EQ(FDoc.listContent.size(), 2);
  EXPECT_EQ(FDoc.listPos, 1);
  EXPECT_FALSE(FDoc.CanReDo());
  FDoc.UnDo();
  EXPECT_EQ(FDoc.Item(0)->Top(), 10_mm);
}

// Past the fifty kept states each undo still gives back the entry from before its own edit, and a
// step that changed nothing is no state.
TEST_F(ULabelPrintUndoTest, PropertyEditsPastTheFiftyKeptUndoOneAtATime)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 20);
  item->SetSelected(true);
  FDoc.SaveCurState(false);
  const int pos = FDoc.listPos;
  {
    const TLabelPrint::TUndoStep unchanged(FDoc);
  }
  EXPECT_EQ(FDoc.listPos, pos);
  EXPECT_FALSE(FDoc.IsModified);
  for (int i = 1; i <= 55; ++i) {
    const TLabelPrint::TUndoStep step(FDoc);
    item->SetGS1Template(i);
  }
  EXPECT_TRUE(FDoc.IsModified);
  EXPECT_EQ(FDoc.listPos, 49);
  for (int i = 0; i < 49; ++i)
    FDoc.UnDo();
  EXPECT_EQ(item->GS1Template(), 6); // the oldest kept state: after edit 6
  FDoc.UnDo();
  EXPECT_EQ(item->GS1Template(), 6) << "nothing older is kept";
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
  EXPECT_FALSE(FDoc.Item(1)->Selected());
  FDoc.UnDo();
  EXPECT_EQ(FDoc.ItemCount(), 2);
  ASSERT_EQ(FDoc.RemovedItems().size(), 1u);
  EXPECT_EQ(FDoc.RemovedItems().front().get(), third);
  EXPECT_EQ(FDoc.CurPrintItem, FDoc.Item(1)); // the anchor and selection from before the add
  EXPECT_TRUE(FDoc.Item(1)->Selected());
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
  EXPECT_EQ(FDoc.Item(0), first); // back in its place in the z-order
  EXPECT_EQ(first->Content, "kept");
  EXPECT_EQ(first->Order(), 1);
}

// Elements are told apart by identity, never by name: a new element named as a deleted one is not
// taken for it, and two elements of one name come back each as it was.
TEST_F(ULabelPrintUndoTest, ElementsOfOneNameAreToldApart)
{
  TDrawTestItem* aaa = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  aaa->Content = "AAA";
  FDoc.DelItem(aaa);
  TDrawTestItem* bbb = AddDrawTestItem(FDoc, "TLabelText", 30, 10, 50, 15);
  bbb->Content = "BBB";
  ASSERT_EQ(bbb->Name(), aaa->Name());
  const QString withBbb = FDoc.SaveToString();
  FDoc.UnDo();
  EXPECT_EQ(FDoc.ItemCount(), 0);
  FDoc.ReDo();
  ASSERT_EQ(FDoc.ItemCount(), 1);
  EXPECT_EQ(FDoc.Item(0), bbb);
  EXPECT_EQ(FDoc.SaveToString(), withBbb);

  auto* twin = static_cast<TDrawTestItem*>(FDoc.CopyItem(bbb));
  twin->SetName(bbb->Name());
  twin->Content = "twin";
  FDoc.SelectAll();
  const QString twins = FDoc.SaveToString();
  FDoc.Offset(3_mm, 0_mm);
  FDoc.UnDo();
  EXPECT_EQ(FDoc.SaveToString(), twins);
  EXPECT_EQ(bbb->Left(), 30_mm);
  EXPECT_EQ(twin->Left(), 35_mm);
}

// A deleted element that no state holds any more is freed: the kept-aside list does not grow for good.
TEST_F(ULabelPrintUndoTest, ElementsNoStateHoldsAreFreed)
{
  for (int i = 0; i < 3 * TLabelPrint::KMaxUndoStates; ++i) {
    AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
    FDoc.DelSelectedItem();
  }
  EXPECT_LE(FDoc.RemovedItems().size(), size_t(TLabelPrint::KMaxUndoStates));
  TDrawTestItem* kept = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  const TLabelItem* undone = AddDrawTestItem(FDoc, "TLabelText", 30, 10, 40, 15);
  FDoc.UnDo(); // the add is kept aside for redo
  const auto heldAside = [&] {
    return std::any_of(FDoc.RemovedItems().begin(), FDoc.RemovedItems().end(),
                       [&](const auto& it) { return it.get() == undone; });
  };
  ASSERT_TRUE(heldAside());
  FDoc.SelectNo();
  kept->SetSelected(true);
  FDoc.Offset(1_mm, 0_mm); // a new edit cuts the redo branch, and the add with it
  EXPECT_FALSE(FDoc.CanReDo());
  EXPECT_FALSE(heldAside());
  EXPECT_EQ(FDoc.listPos, static_cast<int>(FDoc.listContent.size()) - 1);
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
  EXPECT_EQ(static_cast<int>(FDoc.listContent.size()), states + 1); // one paste is one state
  EXPECT_DOUBLE_EQ(pastedBar->DesignDotsPerMM, FDoc.DotsPerMM());
  FDoc.UnDo();
  EXPECT_EQ(FDoc.ItemCount(), 3);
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

// What changed outside any command belongs to the state it happened in: undo of the next command gives
// the label back with it, and redo after an undo brings it back too.
TEST_F(ULabelPrintUndoTest, ChangesOutsideCommandsBelongToTheirState)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15);
  item->Content = "refitted";
  item->SetRight(25_mm); // as a value re-fitted to its text
  const QString before = FDoc.SaveToString();
  FDoc.SelectAll();
  FDoc.Offset(1_mm, 0_mm);
  const QString after = FDoc.SaveToString();
  FDoc.UnDo();
  EXPECT_EQ(FDoc.SaveToString(), before);
  FDoc.ReDo();
  EXPECT_EQ(FDoc.SaveToString(), after);
  item->Content = "renamed";
  const QString renamed = FDoc.SaveToString();
  FDoc.UnDo();
  FDoc.ReDo();
  EXPECT_EQ(FDoc.SaveToString(), renamed);
}

// A label that is only opened and printed (as the print service's are) copies none of its elements
// for undo; its first state is taken when a command first needs it, and a state pushed without one
// never gives back an empty label.
TEST_F(ULabelPrintUndoTest, TheFirstStateIsTakenWhenACommandNeedsIt)
{
  AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 15)->Content = "kept";
  const QString file = FDoc.SaveToString();
  TLabelPrint loaded;
  loaded.LoadFromString(file);
  ASSERT_EQ(loaded.listContent.size(), 1);
  EXPECT_TRUE(loaded.listContent[0].Entries.empty());
  EXPECT_FALSE(loaded.IsModified);
  loaded.SelectAll();
  const QString selected = loaded.SaveToString();
  loaded.Offset(2_mm, 0_mm);
  loaded.UnDo();
  EXPECT_EQ(loaded.SaveToString(), selected);

  TLabelPrint pushed;
  pushed.LoadFromString(file);
  pushed.Item(0)->Offset(1_mm, 0_mm);
  pushed.SaveCurState(true);
  pushed.UnDo();
  pushed.UnDo();
  EXPECT_EQ(pushed.ItemCount(), 1);
  EXPECT_EQ(pushed.Item(0)->Left(), 11_mm);
}

namespace {

// An element whose entry reads back and then raises, as a text does whose value is refused as too long.
class TRefusingItem : public TDrawTestItem {
public:
  explicit TRefusingItem(TLabelPrint* owner) : TDrawTestItem(owner, "TLabelText") {}
  void Load4Node(TXmlNode node) override
  {
    TDrawTestItem::Load4Node(node);
    if (Content == "refused")
      throw EVantrelError("refused");
  }
};

} // namespace

// An entry that raises while undo reads it back leaves the label whole: every element of the state
// is back, the others too, and the undo is done.
TEST_F(ULabelPrintUndoTest, AnEntryThatRaisesStillLeavesTheWholeState)
{
  auto* refusing = static_cast<TRefusingItem*>(FDoc.AddItem(std::make_unique<TRefusingItem>(&FDoc)));
  TDrawTestItem* other = AddDrawTestItem(FDoc, "TLabelLine", 30, 10, 40, 15);
  refusing->Content = "refused";
  FDoc.SelectAll();
  {
    const TLabelPrint::TUndoStep step(FDoc);
    refusing->Content = "accepted";
    FDoc.Offset(1_mm, 0_mm);
  }
  const int pos = FDoc.listPos;
  EXPECT_EQ(ThrownMessage([&] { FDoc.UnDo(); }), "refused");
  EXPECT_EQ(FDoc.listPos, pos - 1);
  ASSERT_EQ(FDoc.ItemCount(), 2);
  EXPECT_EQ(refusing->Content, "refused");
  EXPECT_EQ(other->Left(), 30_mm);
}
