/*
 * Tests how a TLabelPrint document handles mouse selection, moving, sizing and handle hit-testing.
 * The fixture lays out four drawable test items on a millimetre grid. SelectThree selects the top
 * row and makes its first item the anchor (CurPrintItem). Each test presses with DoSelectingObj or
 * DoSelectingObj_append, then drives DoingMoving/StopMoving or the sizing calls. It then checks
 * positions, the selection count, the anchor and how many entries listContent holds.
 */
#include <gtest/gtest.h>

#include "ULabelDrawTestItems.h"

namespace {

// Lets every coordinate in the tests be written in millimetres.
TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

class ULabelPrintMouseTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    RegisterDrawTestItems();
    // Rectangles are left, top, right, bottom in mm: A (10,10)-(20,20), B (30,10)-(40,20) and C
    // (50,10)-(60,20) form a row, and D (10,30)-(20,40) sits below A. SelectThree never selects D,
    // so D shows what stays put.
    FA = AddDrawTestItem(FDoc, "TLabelText", 10, 10, 20, 20);
    FB = AddDrawTestItem(FDoc, "TLabelText", 30, 10, 40, 20);
    FC = AddDrawTestItem(FDoc, "TLabelText", 50, 10, 60, 20);
    FD = AddDrawTestItem(FDoc, "TLabelText", 10, 30, 20, 40);
  }

  void SelectThree()
  {
    // Adding an item can make it the anchor (see LineOffersTwoHandlesOnly), so the selection is
    // cleared first to leave exactly A, B and C selected.
    FDoc.SelectNo();
    for (TLabelItem* it : {FA, FB, FC})
      it->SetSelected(true);
    FDoc.CurPrintItem = FA;
  }

  // Tests read this before and after an operation to see whether it added an entry to listContent.
  int States() const { return static_cast<int>(FDoc.listContent.size()); }

  TLabelPrint FDoc;
  TDrawTestItem* FA{nullptr};
  TDrawTestItem* FB{nullptr};
  TDrawTestItem* FC{nullptr};
  TDrawTestItem* FD{nullptr};
};

TEST_F(ULabelPrintMouseTest, ClickOnAnUnselectedElementSelectsOnlyIt)
{
  SelectThree();
  // (15,35) lies inside D, which is unselected, so the press replaces the three-item selection
  // with D alone.
  FDoc.DoSelectingObj(MM(15), MM(35));
  EXPECT_EQ(FDoc.GetSelectCnt(), 1);
  EXPECT_TRUE(FD->Selected());
  EXPECT_EQ(FDoc.CurPrintItem, FD);
}

TEST_F(ULabelPrintMouseTest, ClickOnOneOfSeveralSelectedDragsThemAll)
{
  SelectThree();
  const int states = States();
  // (35,15) is inside B, which is already selected, so the selection is kept and only the anchor
  // moves to B.
  FDoc.DoSelectingObj(MM(35), MM(15));
  EXPECT_EQ(FDoc.GetSelectCnt(), 3);
  EXPECT_EQ(FDoc.CurPrintItem, FB);
  // Offsets are taken from the press point, so the final (38,19) minus (35,15) gives (3,4): A's
  // left goes 10→13, B's top 10→14 and C's right 60→63.
  FDoc.DoingMoving(MM(37), MM(18));
  FDoc.DoingMoving(MM(38), MM(19)); // relative to the press, not to the last move
  FDoc.StopMoving(MM(38), MM(19));
  EXPECT_EQ(FA->Left(), 13_mm);
  EXPECT_EQ(FB->Top(), 14_mm);
  EXPECT_EQ(FC->Right(), 63_mm);
  EXPECT_EQ(FD->Left(), 10_mm);
  // Only StopMoving adds an entry, however many DoingMoving calls came before it.
  EXPECT_EQ(States(), states + 1);
  EXPECT_TRUE(FDoc.IsModified);
}

TEST_F(ULabelPrintMouseTest, ClickOnEmptySpaceDeselectsAndStartsNoMove)
{
  SelectThree();
  FDoc.DoSelectingObj(MM(80), MM(80));
  EXPECT_EQ(FDoc.GetSelectCnt(), 0);
  EXPECT_EQ(FDoc.CurPrintItem, nullptr);
  // The press hit nothing, so no move is armed and this drag leaves A at 10 mm.
  FDoc.DoingMoving(MM(90), MM(90));
  EXPECT_EQ(FA->Left(), 10_mm);
}

TEST_F(ULabelPrintMouseTest, ClickOnAnEdgeIsNoHit)
{
  // x = 10 mm is A's left edge, and edges count as outside the item.
  FDoc.DoSelectingObj(MM(10), MM(15));
  EXPECT_EQ(FDoc.CurPrintItem, nullptr);
}

TEST_F(ULabelPrintMouseTest, LockedLayoutIgnoresADrag)
{
  SelectThree();
  // The document-wide lock blocks both the move and the sizing that follow, and listContent stays
  // the same length.
  FDoc.FIsLock = true;
  const int states = States();
  FDoc.DoSelectingObj(MM(15), MM(15));
  FDoc.DoingMoving(MM(25), MM(25));
  FDoc.StopMoving(MM(25), MM(25));
  FDoc.StartSizing(MM(20), MM(20));
  FDoc.SizingRightBottom(MM(30), MM(30));
  FDoc.StopSizing();
  EXPECT_EQ(FA->Left(), 10_mm);
  EXPECT_EQ(FA->Right(), 20_mm);
  EXPECT_EQ(States(), states);
}

TEST_F(ULabelPrintMouseTest, LockedElementStaysWhileTheOthersMove)
{
  SelectThree();
  FB->SetIsLock(true);
  FDoc.DoSelectingObj(MM(15), MM(15));
  // A drag of (5,0) shifts A and C by 5 mm, while the locked B keeps its left at 30 mm.
  FDoc.DoingMoving(MM(20), MM(15));
  EXPECT_EQ(FA->Left(), 15_mm);
  EXPECT_EQ(FB->Left(), 30_mm);
  EXPECT_EQ(FC->Left(), 55_mm);
}

TEST_F(ULabelPrintMouseTest, AppendTogglesAndKeepsAnAnchor)
{
  FDoc.SelectNo();
  // Selecting A directly sets no anchor, so CurPrintItem starts out null.
  FA->SetSelected(true); // selected but no anchor
  // An append press toggles A off but still makes it the anchor.
  FDoc.DoSelectingObj_append(MM(15), MM(15));
  EXPECT_FALSE(FA->Selected());
  EXPECT_EQ(FDoc.CurPrintItem, FA); // the anchor even though the toggle deselected it
  FDoc.DoSelectingObj_append(MM(35), MM(15));
  EXPECT_TRUE(FB->Selected());
  EXPECT_EQ(FDoc.CurPrintItem, FA);
  // An append press on empty space changes nothing, so B stays as the only selected item.
  FDoc.DoSelectingObj_append(MM(80), MM(80));
  EXPECT_EQ(FDoc.GetSelectCnt(), 1);
}

TEST_F(ULabelPrintMouseTest, CornerSizingRunsTheElementsFollowUps)
{
  SelectThree();
  const int states = States();
  // The items' own StartSizing is called here, with the press at A's bottom-right corner (20,20).
  FA->StartSizing(MM(20), MM(20));
  FB->StartSizing(MM(20), MM(20));
  FC->StartSizing(MM(20), MM(20));
  // The delta from the press is (5,2): A's right goes 20→25 and its bottom 20→22, and C's right
  // goes 60→65. Each dimension's follow-up hook runs once.
  FDoc.SizingRightBottom(MM(25), MM(22));
  EXPECT_EQ(FA->Right(), 25_mm);
  EXPECT_EQ(FA->Bottom(), 22_mm);
  EXPECT_EQ(FC->Right(), 65_mm);
  EXPECT_EQ(FA->WidthChanges, 1);
  EXPECT_EQ(FA->HeightChanges, 1);
  // The left edge is pushed toward 40, past A's right edge at 25, and the 1 mm minimum width
  // clamps it at 24.
  FDoc.SizingLeft(MM(40), MM(22)); // past the right edge: the 1 mm floor holds
  EXPECT_EQ(FA->Left(), 24_mm);
  EXPECT_EQ(FA->WidthChanges, 2);
  // Ending the sizing clears IsSizing on the items and adds one entry to listContent.
  FDoc.StopSizing();
  EXPECT_FALSE(FA->IsSizing);
  EXPECT_EQ(States(), states + 1);
}

TEST_F(ULabelPrintMouseTest, DeltaAndFontSizing)
{
  SelectThree();
  // A's right edge grows by 2 to 22. The bottom would fall by 15 from 20 to 5, above the top at
  // 10, so the 1 mm floor leaves it at 11.
  FDoc.SizingRight_d(MM(2), MM(0));
  FDoc.SizingBottom_d(MM(0), MM(-15)); // the floor keeps 1 mm
  EXPECT_EQ(FA->Right(), 22_mm);
  EXPECT_EQ(FA->Bottom(), 11_mm);
  EXPECT_EQ(FA->WidthChanges, 1);
  EXPECT_EQ(FA->HeightChanges, 1);
  // Each font variant fits every selected item once, so A counts two fits and the unselected D
  // counts none.
  FDoc.SizingRightFont_d(MM(1), MM(0));
  FDoc.SizingBottomFont_d(MM(0), MM(1));
  EXPECT_EQ(FA->Fits, 2);
  EXPECT_EQ(FD->Fits, 0);
}

// One probe point in mm, with the hit flag, sizing direction and cursor IsInSmallRect is expected
// to report for it.
struct THandleCase {
  double x;
  double y;
  bool hit;
  TSizingDirection direction;
  Qt::CursorShape cursor;
};

TEST_F(ULabelPrintMouseTest, CornerHandlesOfTheAnchor)
{
  // The anchor spans (10, 10) - (20, 20) mm; each square is 2 mm outside a corner, bounds included.
  const THandleCase cases[] = {
    {8, 8, true, TSizingDirection::sdLeftTop, Qt::SizeFDiagCursor},
    {10, 10, true, TSizingDirection::sdLeftTop, Qt::SizeFDiagCursor},
    {9, 9.5, true, TSizingDirection::sdLeftTop, Qt::SizeFDiagCursor},
    {20, 8, true, TSizingDirection::sdRightTop, Qt::SizeBDiagCursor},
    {22, 10, true, TSizingDirection::sdRightTop, Qt::SizeBDiagCursor},
    {22, 22, true, TSizingDirection::sdRightBottom, Qt::SizeFDiagCursor},
    {20, 20, true, TSizingDirection::sdRightBottom, Qt::SizeFDiagCursor},
    {8, 22, true, TSizingDirection::sdLeftBottom, Qt::SizeBDiagCursor},
    {10, 20, true, TSizingDirection::sdLeftBottom, Qt::SizeBDiagCursor},
    {7.9999, 8, false, TSizingDirection::sdNull, Qt::ArrowCursor},
    {8, 22.0001, false, TSizingDirection::sdNull, Qt::ArrowCursor},
    {15, 15, false, TSizingDirection::sdNull, Qt::ArrowCursor}, // inside the element
    {15, 9, false, TSizingDirection::sdNull, Qt::ArrowCursor},  // beside an edge: no edge handles
  };
  // Makes A the selected anchor, the item whose corner squares are probed.
  FDoc.SelectObj(MM(15), MM(15));
  for (const auto& c : cases) {
    // The outputs start out wrong on purpose, so each check proves IsInSmallRect wrote that
    // output.
    bool hit = !c.hit;
    TSizingDirection direction = TSizingDirection::sdLeft;
    Qt::CursorShape cursor = Qt::WaitCursor;
    FDoc.IsInSmallRect(MM(c.x), MM(c.y), hit, direction, cursor);
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
    EXPECT_EQ(direction, c.direction) << c.x << "," << c.y;
    EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
  }
}

TEST_F(ULabelPrintMouseTest, LineOffersTwoHandlesOnly)
{
  // Only the squares outside the top-left (69,9) and bottom-right (81,21) corners of this line
  // report a hit; the other two corners miss.
  TDrawTestItem* line = AddDrawTestItem(FDoc, "TLabelLine", 70, 10, 80, 20);
  ASSERT_EQ(FDoc.CurPrintItem, line);
  bool hit = false;
  TSizingDirection direction{};
  Qt::CursorShape cursor{};
  const std::pair<QPointF, bool> cases[] = {{{69, 9}, true}, {{81, 21}, true}, {{81, 9}, false}, {{69, 21}, false}};
  for (const auto& [point, expected] : cases) {
    FDoc.IsInSmallRect(MM(point.x()), MM(point.y()), hit, direction, cursor);
    EXPECT_EQ(hit, expected) << point.x() << "," << point.y();
  }
}

TEST_F(ULabelPrintMouseTest, NoHandlesWithoutASelectedAnchor)
{
  FDoc.SelectObj(MM(15), MM(15));
  // A stays the anchor but is no longer selected, so no handle is offered and every output is
  // reset.
  FA->SetSelected(false);
  bool hit = true;
  TSizingDirection direction = TSizingDirection::sdLeft;
  Qt::CursorShape cursor = Qt::WaitCursor;
  FDoc.IsInSmallRect(MM(8), MM(8), hit, direction, cursor);
  EXPECT_FALSE(hit);
  EXPECT_EQ(direction, TSizingDirection::sdNull);
  EXPECT_EQ(cursor, Qt::ArrowCursor);
}

TEST_F(ULabelPrintMouseTest, HitTestsOfSelectedAndUnselectedElements)
{
  FDoc.SelectNo();
  FA->SetSelected(true);
  bool inSelected = false;
  bool inNotSelected = false;
  // The two hit tests split by selection state: A is selected, so only the first reports the point
  // (15,15).
  FDoc.IsInSelectedItem(MM(15), MM(15), inSelected);
  FDoc.IsInNotSelectedItem(MM(15), MM(15), inNotSelected);
  EXPECT_TRUE(inSelected);
  EXPECT_FALSE(inNotSelected);
  FDoc.IsInSelectedItem(MM(35), MM(15), inSelected);
  FDoc.IsInNotSelectedItem(MM(35), MM(15), inNotSelected);
  EXPECT_FALSE(inSelected);
  EXPECT_TRUE(inNotSelected);
  // x = 20 mm is A's right edge, which does not count as inside.
  FDoc.IsInSelectedItem(MM(20), MM(15), inSelected); // on the edge
  EXPECT_FALSE(inSelected);
}

} // namespace
