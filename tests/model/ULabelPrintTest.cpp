/*
 * Tests for the label document's editing model: how new elements are named and placed, copying,
 * deleting, z-order, selection by point and rectangle, alignment, sizing, spacing, nudging and the
 * bounded undo list. Every test builds a fresh TLabelPrint and adds elements through AddItem, then
 * checks the element list, each element's geometry and flags, and the anchor CurPrintItem. The
 * helpers below keep that setup short.
 */
#include "UTestItem.h"

namespace {

// The document takes ownership through the unique_ptr and returns the stored element. With the
// default class, names come out as Text1, Text2 and so on.
TLabelItem* AddNew(TLabelPrint& doc, const QString& className = "TLabelText")
{
  return doc.AddItem(std::make_unique<TTestItem>(&doc, className));
}

// Items() runs bottom to top in z-order, so the list shows stacking order as well as names.
QStringList Names(const TLabelPrint& doc)
{
  QStringList names;
  for (const auto& it : doc.Items())
    names << it->Name();
  return names;
}

// Clearing first keeps earlier selections out of the case. The anchor is set directly, not through
// the selection methods.
void SelectOnly(TLabelPrint& doc, std::initializer_list<TLabelItem*> items, TLabelItem* anchor)
{
  doc.SelectNo();
  for (TLabelItem* it : items)
    it->SetSelected(true);
  doc.CurPrintItem = anchor;
}

} // namespace

TEST(LabelDocument, StartsWithOneUnmodifiedUndoState)
{
  TLabelPrint doc;
  EXPECT_EQ(doc.listContent.size(), 1);
  EXPECT_EQ(doc.listPos, 0);
  EXPECT_FALSE(doc.IsModified);
  EXPECT_EQ(doc.FWidth, 50_mm);
  EXPECT_EQ(doc.FPaperHeight, 24_mm);
  EXPECT_EQ(doc.FDPI, 300);
}

TEST(LabelDocument, GeneratesNamesAndCascadesPositions)
{
  TLabelPrint doc;
  TLabelItem* t1 = AddNew(doc);
  TLabelItem* t2 = AddNew(doc);
  TLabelItem* t3 = AddNew(doc);
  EXPECT_EQ(Names(doc), (QStringList{"Text1", "Text2", "Text3"}));
  // Each new element goes 5 mm right and down from the last slot, so the first is at 10 mm and the
  // third at 20 mm.
  EXPECT_EQ(t1->Left(), 10_mm);
  EXPECT_EQ(t2->Top(), 15_mm);
  EXPECT_EQ(t3->Left(), 20_mm);
  EXPECT_EQ(t3->Width(), 10_mm) << "placement keeps the size";
  EXPECT_TRUE(t3->Selected());
  EXPECT_FALSE(t2->Selected());
  EXPECT_EQ(doc.CurPrintItem, t3);
  EXPECT_TRUE(doc.IsModified);
  EXPECT_EQ(t3->Order(), 3);

  doc.DelItem(t2);
  // Once Text2 is deleted, the lowest free number is reused instead of Text4.
  EXPECT_EQ(AddNew(doc)->Name(), "Text2");
  EXPECT_EQ(AddNew(doc, "TLabelPdf")->Name(), "1");
  EXPECT_EQ(AddNew(doc, "TLabelBar2D")->Name(), "Barcode2D1");
  EXPECT_EQ(AddNew(doc, "TLabelRect")->Name(), "Shape1");
}

TEST(LabelDocument, TheCascadeRestartsFurtherRightAfterFiftyMillimetres)
{
  TLabelPrint doc;
  for (int i = 0; i < 9; ++i)
    AddNew(doc);
  // Nine slots run 10, 15, … 50 mm (10 + 8 × 5). The tenth would pass 50 mm, so it starts a new
  // cascade at left 20 mm and top 10 mm.
  EXPECT_EQ(doc.Item(8)->Left(), 50_mm);
  TLabelItem* tenth = AddNew(doc);
  EXPECT_EQ(tenth->Left(), 20_mm);
  EXPECT_EQ(tenth->Top(), 10_mm);
}

TEST(LabelDocument, NearnessRoundsHalfToEven)
{
  const struct {
    double offset;
    TLength expectedLeft;
  } cases[] = {{1.5, 10_mm}, {1.4, 15_mm}, {-1.5, 10_mm}, {0.0, 15_mm}};
  for (const auto& c : cases) {
    TLabelPrint doc;
    AddAt(doc, TLength::FromMM(10 + c.offset), 10_mm);
    EXPECT_EQ(AddNew(doc)->Left(), c.expectedLeft) << c.offset;
  }
}

TEST(LabelDocument, CopyIsShiftedOnTopWithAFreshName)
{
  TLabelPrint doc;
  TLabelItem* a = AddAt(doc, 10_mm, 10_mm);
  // The copy is appended on top, moved 5 mm right and down, given the next free name and left
  // unselected.
  TLabelItem* copy = doc.CopyItem(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(doc.ItemCount(), 2);
  EXPECT_EQ(doc.Item(1), copy);
  EXPECT_EQ(copy->Name(), "Text2");
  EXPECT_EQ(copy->Left(), 15_mm);
  EXPECT_EQ(copy->Top(), 15_mm);
  EXPECT_EQ(copy->Order(), 2);
  EXPECT_FALSE(copy->Selected());
  EXPECT_EQ(doc.CurPrintItem, a);
  EXPECT_EQ(doc.CopyItem(nullptr), nullptr);
}

TEST(LabelDocument, DeletingKeepsElementsForUndoAndRespectsLocks)
{
  TLabelPrint doc;
  TLabelItem* a = AddNew(doc);
  TLabelItem* b = AddNew(doc);
  TLabelItem* c = AddNew(doc);
  SelectOnly(doc, {a, b, c}, c);
  b->SetIsLock(true);

  // The layout lock blocks the whole delete.
  doc.FIsLock = true;
  doc.DelSelectedItem();
  EXPECT_EQ(doc.ItemCount(), 3);

  doc.FIsLock = false;
  const qsizetype states = doc.listContent.size();
  // Only a and c go. The locked b stays and keeps its selection, the deleted two are held in
  // RemovedItems for undo, and the anchor is cleared because c went.
  doc.DelSelectedItem();
  EXPECT_EQ(Names(doc), QStringList{"Text2"});
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(doc.RemovedItems().size(), 2u);
  EXPECT_EQ(doc.listContent.size(), states + 1) << "one delete is one undo state";
  EXPECT_EQ(doc.CurPrintItem, nullptr);
}

TEST(LabelDocument, ZOrderAndRenumbering)
{
  TLabelPrint doc;
  TLabelItem* a = AddNew(doc);
  TLabelItem* b = AddNew(doc);
  TLabelItem* c = AddNew(doc);
  doc.CurPrintItem = a;
  // LevelTop moves the anchor to the end of the list and renumbers Order from 1, so a becomes 3.
  doc.LevelTop();
  EXPECT_EQ(Names(doc), (QStringList{"Text2", "Text3", "Text1"}));
  EXPECT_EQ(a->Order(), 3);
  doc.CurPrintItem = c;
  doc.LevelBottom();
  EXPECT_EQ(Names(doc), (QStringList{"Text3", "Text2", "Text1"}));
  EXPECT_EQ(b->Order(), 2);

  // While the layout is locked, ReOrder leaves a hand-set order alone.
  doc.FIsLock = true;
  c->SetOrder(9);
  doc.ReOrder();
  EXPECT_EQ(c->Order(), 9);
}

TEST(LabelDocument, PointAndBandSelection)
{
  TLabelPrint doc;
  TLabelItem* low = AddAt(doc, 0_mm, 0_mm, 20_mm, 20_mm);
  TLabelItem* high = AddAt(doc, 10_mm, 10_mm, 20_mm, 20_mm);
  TLabelItem* apart = AddAt(doc, 40_mm, 0_mm, 5_mm, 5_mm);

  // The point at 15 mm lies in both low and high; high was added later, so it is on top.
  doc.SelectObj(15_mm, 15_mm);
  EXPECT_EQ(doc.CurPrintItem, high) << "the topmost hit wins";
  EXPECT_EQ(doc.GetSelectCnt(), 1);

  doc.SelectNo();
  // This band meets high's right edge at 30 mm and apart's left edge at 40 mm, and nothing more.
  doc.SelectObj(QRectF(QPointF(30, 0), QPointF(40, 5)));
  EXPECT_FALSE(high->Selected()) << "touching an edge is no overlap";
  EXPECT_FALSE(apart->Selected());
  doc.SelectObj(QRectF(QPointF(5, 4), QPointF(41, 11)));
  EXPECT_TRUE(low->Selected() && high->Selected() && apart->Selected());
  EXPECT_EQ(doc.CurPrintItem, apart) << "the first found from the top";

  // Ctrl over apart alone deselects it.
  doc.SelectObj_ctrl(QRectF(QPointF(39, 0), QPointF(50, 50)));
  EXPECT_FALSE(apart->Selected());
  EXPECT_EQ(doc.CurPrintItem, high) << "the anchor moves to the topmost selected";
  doc.SelectObj_shift(QRectF(QPointF(0, 0), QPointF(50, 50)));
  EXPECT_TRUE(apart->Selected());
  EXPECT_FALSE(low->Selected());
  EXPECT_EQ(doc.CurPrintItem, apart);
}

TEST(LabelDocument, NextAndLastWalkTheListAroundTheAnchor)
{
  TLabelPrint doc;
  TLabelItem* a = AddNew(doc);
  TLabelItem* b = AddNew(doc);
  TLabelItem* c = AddNew(doc);
  SelectOnly(doc, {a, b}, a);
  doc.SelectNext();
  EXPECT_FALSE(a->Selected());
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(doc.CurPrintItem, b);
  doc.SelectNext();
  doc.SelectNext();
  EXPECT_EQ(doc.CurPrintItem, a) << "after the last comes the first";
  doc.SelectLast();
  EXPECT_EQ(doc.CurPrintItem, c);
  doc.SelectNo();
  // With an empty document, SelectNext has nothing to pick, so the anchor stays null.
  doc.SelectNext();
  EXPECT_EQ(doc.CurPrintItem, a);

  TLabelPrint empty;
  empty.SelectNext();
  EXPECT_EQ(empty.CurPrintItem, nullptr);
}

TEST(LabelDocument, SelectedAndWholeBoundingBoxes)
{
  TLabelPrint doc;
  // An empty document yields a null rectangle, not one at the origin.
  EXPECT_EQ(doc.MaxItemRect(), QRectF());
  TLabelItem* a = AddAt(doc, 5_mm, 6_mm, 10_mm, 4_mm);
  AddAt(doc, 30_mm, 1_mm, 2_mm, 2_mm);
  SelectOnly(doc, {a}, a);
  EXPECT_EQ(doc.SelectedRect(), QRectF(QPointF(5, 6), QPointF(15, 10)));
  // The union runs from a's left and bottom (5, 10) to the second element's left top and right
  // edges (1, 32).
  EXPECT_EQ(doc.MaxItemRect(), QRectF(QPointF(5, 1), QPointF(32, 10)));
}

TEST(LabelDocument, AlignmentMovesEverySelectedElementToTheAnchor)
{
  TLabelPrint doc;
  TLabelItem* anchor = AddAt(doc, 10_mm, 10_mm, 10_mm, 5_mm);
  TLabelItem* other = AddAt(doc, 30_mm, 22_mm, TLength::FromMM(3.3333), 3_mm);
  const struct {
    void (TLabelPrint::*op)();
    TLength left, top;
  } cases[] = {
    {&TLabelPrint::AlignLeft, 10_mm, 22_mm},
    {&TLabelPrint::AlignRight, TLength::FromMM(16.6667), 22_mm},
    {&TLabelPrint::AlignTop, 30_mm, 10_mm},
    {&TLabelPrint::AlignBottom, 30_mm, 12_mm},
    // centre 15 mm; the other's centre 31.66665 rounds half to even to 31.6666
    {&TLabelPrint::AlignCenterH, TLength::FromMM(13.3334), 22_mm},
    {&TLabelPrint::AlignCenterV, 30_mm, TLength::FromMM(11)},
  };
  for (const auto& c : cases) {
    // Each case moves the other element, so both are put back before the next one.
    other->OffsetTo(30_mm, 22_mm);
    anchor->OffsetTo(10_mm, 10_mm);
    SelectOnly(doc, {anchor, other}, anchor);
    (doc.*c.op)();
    EXPECT_EQ(other->Left(), c.left);
    EXPECT_EQ(other->Top(), c.top);
    EXPECT_EQ(anchor->Left(), 10_mm);
  }
  doc.CurPrintItem = nullptr;
  doc.AlignLeft();
  EXPECT_EQ(other->Left(), 30_mm) << "no anchor, no alignment";
}

TEST(LabelDocument, CentringOnTheLabelMovesTheSelectionAsABlock)
{
  TLabelPrint doc; // 50 x 24 mm
  TLabelItem* a = AddAt(doc, 0_mm, 0_mm, 10_mm, 4_mm);
  TLabelItem* b = AddAt(doc, 20_mm, 6_mm, 10_mm, 4_mm);
  SelectOnly(doc, {a, b}, a);
  // The selection spans 0–30 mm by 0–10 mm on a 50 × 24 mm label, so the block moves right (50 −
  // 30) / 2 = 10 mm and down (24 − 10) / 2 = 7 mm.
  doc.AlignCenterH_Label();
  doc.AlignCenterV_Label();
  EXPECT_EQ(a->Left(), 10_mm);
  EXPECT_EQ(b->Right(), 40_mm);
  EXPECT_EQ(a->Top(), 7_mm);
  EXPECT_EQ(b->Bottom(), 17_mm);
}

TEST(LabelDocument, EqualSizesAndSquareSymbols)
{
  TLabelPrint doc;
  TLabelItem* anchor = AddAt(doc, 0_mm, 0_mm, 12_mm, 7_mm);
  TLabelItem* text = AddAt(doc, 0_mm, 20_mm, 3_mm, 3_mm);
  class TSquare : public TTestItem {
  public:
    using TTestItem::TTestItem;
    bool KeepsSquare() const override { return true; }
  };
  TLabelItem* square = doc.AddItem(std::make_unique<TSquare>(&doc, "TLabelBar2D", 4_mm, 4_mm));
  SelectOnly(doc, {anchor, text, square}, anchor);
  // The anchor's 12 mm width goes to both. The text keeps its height, while the square symbol's
  // height follows to 12 mm.
  doc.SameWidth();
  EXPECT_EQ(text->Width(), 12_mm);
  EXPECT_EQ(text->Height(), 3_mm);
  EXPECT_EQ(square->Height(), 12_mm);
  doc.SameHeight();
  EXPECT_EQ(text->Height(), 7_mm);
  EXPECT_EQ(square->Width(), 7_mm);
}

TEST(LabelDocument, EqualSpacingFollowsTheLeftEdges)
{
  TLabelPrint doc;
  TLabelItem* c = AddAt(doc, 40_mm, 0_mm, 5_mm, 5_mm);
  TLabelItem* a = AddAt(doc, 0_mm, 9_mm, 5_mm, 5_mm);
  TLabelItem* b = AddAt(doc, 20_mm, 3_mm, 8_mm, 5_mm);
  SelectOnly(doc, {a, b, c}, a);
  // Elements are ordered by left edge (a, b, c), not list order. With a zero gap, b starts at a's
  // right edge (5 mm) and c at b's right edge (5 + 8 = 13 mm), and tops stay put.
  doc.SetSpaceH(0_mm);
  EXPECT_EQ(b->Left(), 5_mm);
  EXPECT_EQ(c->Left(), 13_mm);
  EXPECT_EQ(c->Top(), 0_mm);
  // Vertically, the order follows the tops after the horizontal step (c 0, b 3, a 9): b goes to
  // c's bottom 5 + 1 = 6 mm, and a to b's bottom 11 + 1 = 12 mm.
  doc.SetSpaceV(1_mm);
  EXPECT_EQ(b->Top(), 6_mm);
  EXPECT_EQ(a->Top(), 12_mm);

  SelectOnly(doc, {a}, a);
  // With a single element there is nothing to space, so it stays put.
  doc.SetSpaceH(3_mm);
  EXPECT_EQ(a->Left(), 0_mm);
}

TEST(LabelDocument, NudgingSkipsLockedElementsAndLockedLayouts)
{
  TLabelPrint doc;
  TLabelItem* a = AddAt(doc, 0_mm, 0_mm);
  TLabelItem* b = AddAt(doc, 20_mm, 0_mm);
  SelectOnly(doc, {a, b}, a);
  b->SetIsLock(true);
  // The locked b is skipped, and the layout lock below stops the whole nudge.
  doc.Offset(1_mm, 2_mm);
  EXPECT_EQ(a->Left(), 1_mm);
  EXPECT_EQ(b->Left(), 20_mm);
  doc.FIsLock = true;
  doc.Offset(1_mm, 2_mm);
  EXPECT_EQ(a->Left(), 1_mm);
}

TEST(LabelDocument, UndoStatesAreBoundedAndCutTheRedoBranch)
{
  TLabelPrint doc;
  for (int i = 0; i < 60; ++i)
    doc.SaveCurState(true);
  EXPECT_EQ(doc.listContent.size(), TLabelPrint::KMaxUndoStates);
  EXPECT_EQ(doc.listPos, TLabelPrint::KMaxUndoStates - 1);
  // Stepping back to state 10 stands in for undos. The next add drops every later state and pushes
  // one, giving 11 + 1 = 12.
  doc.listPos = 10;
  TLabelItem* added = AddNew(doc);
  EXPECT_EQ(doc.listContent.size(), 12);
  ASSERT_EQ(doc.listContent.last().Entries.size(), 1u);
  // A state entry refers to the element itself and holds its serialized content, with the name in
  // it.
  EXPECT_EQ(doc.listContent.last().Entries[0].Item, added);
  EXPECT_TRUE(doc.listContent.last().Entries[0].Content.contains("<Name>Text1</Name>"));
  EXPECT_FALSE(doc.listContent.last().Entries[0].Content.contains("Selected")) << "kept apart with the layout";
}
