/*
 * Tests the base element behaviour through TTestItem: hit testing, moving and sizing against a
 * start snapshot, the edge and width setters, and the keys Save2Node writes and both loaders read.
 */
#include "UTestItem.h"
#include "model/UXmlDocument.h"

namespace {

// FDoc is declared before FItem, so the document the item points to is built first and destroyed
// last.
struct TItemFixture : ::testing::Test {
  TLabelPrint FDoc;
  TTestItem FItem{&FDoc};
  void SetUp() override { FItem.OffsetTo(10_mm, 20_mm); } // 10..20 x 20..25 mm
};

} // namespace

TEST_F(TItemFixture, HitTestIsStrictlyInsideTheNormalisedRectangle)
{
  const struct {
    TLength x, y;
    bool hit;
  } cases[] = {{15_mm, 22_mm, true}, {10_mm, 22_mm, false}, {15_mm, 20_mm, false},
               {20_mm, 22_mm, false}, {TLength::FromRaw(100001), TLength::FromRaw(200001), true}};
  for (const auto& c : cases)
    EXPECT_EQ(FItem.IsMatch(c.x, c.y), c.hit) << c.x.ToMM() << "," << c.y.ToMM();

  TTestItem line(&FDoc, "TLabelLine");
  line.IsRegularRect = false;
  line.SetLeft(30_mm);
  line.SetRight(10_mm); // drawn leftwards
  line.SetTop(5_mm);
  line.SetBottom(15_mm);
  // The leftward line is normalised to 10..30 mm before testing, so x 20 lies inside.
  EXPECT_TRUE(line.IsMatch(20_mm, 10_mm));
}

TEST_F(TItemFixture, MovesAreRelativeToTheStartSnapshot)
{
  FItem.StartMoving(12_mm, 22_mm);
  FItem.DoingMoving(15_mm, 24_mm);
  // The second identical move changes nothing: each move is the start rectangle plus the pointer's
  // shift from (12, 22), here 3 mm right and 2 mm down, giving left 13 and right 23.
  FItem.DoingMoving(15_mm, 24_mm);
  EXPECT_EQ(FItem.Left(), 13_mm);
  EXPECT_EQ(FItem.Right(), 23_mm);
  EXPECT_EQ(FItem.Top(), 22_mm);
  EXPECT_EQ(FItem.Bottom(), 27_mm);
}

TEST_F(TItemFixture, SizingKeepsAOneMillimetreFloorOnlyForRegularRectangles)
{
  FItem.StartSizing(20_mm, 25_mm);
  EXPECT_TRUE(FItem.IsSizing);
  FItem.SizingRight(2_mm, 25_mm);
  // Dragging the right edge to 2 mm stops at left + 1 mm, which is 11 mm.
  EXPECT_EQ(FItem.Right(), 11_mm);
  FItem.SizingLeftTop(40_mm, 40_mm);
  EXPECT_EQ(FItem.Left(), 10_mm) << "left may not pass right - 1 mm";
  EXPECT_EQ(FItem.Top(), 24_mm);
  FItem.StopSizing();
  EXPECT_FALSE(FItem.IsSizing);

  FItem.IsRegularRect = false;
  FItem.StartSizing(11_mm, 24_mm);
  FItem.SizingRight(2_mm, 24_mm);
  EXPECT_EQ(FItem.Right(), 2_mm) << "edges may cross without the floor";
  // A change of -10 mm moves the bottom from 25 to 15 mm.
  FItem.SizingBottom_d(TLength(), -10_mm);
  EXPECT_EQ(FItem.Bottom(), 15_mm);
}

TEST_F(TItemFixture, WidthMovesTheRightEdgeAndLeftDoesNot)
{
  FItem.SetWidth(TLength::FromMM(12.5));
  EXPECT_EQ(FItem.Right(), TLength::FromMM(22.5));
  FItem.SetLeft(0_mm);
  // Setting the left after the width keeps the right at 22.5 mm, so the width grows to 22.5 mm.
  EXPECT_EQ(FItem.Right(), TLength::FromMM(22.5));
  EXPECT_EQ(FItem.ItemRect(), QRectF(QPointF(0, 20), QPointF(22.5, 25)));
}

TEST_F(TItemFixture, BaseKeysRoundTripAndReadTheirDefaults)
{
  FItem.SetName("Text7");
  FItem.SetOrder(3);
  FItem.SetSelected(true);
  FItem.SetIsConvert(true);
  FItem.SetGS1Template(2);
  TXmlDocument doc("R");
  FItem.Save2Node(doc.Root());
  const QStringList keys{"Name", "Left", "Top", "Width", "Height", "Order", "Selected", "IsLock", "IsConvert", "IsGS1", "GS1Template"};
  // The order is checked by index: Save2Node writes these eleven keys first, in this order.
  for (int i = 0; i < keys.size(); ++i)
    EXPECT_EQ(doc.Root().Nodes(i).Name(), keys[i]);

  TTestItem back(&FDoc);
  back.Load4Node(doc.Root());
  EXPECT_EQ(back.Name(), "Text7");
  EXPECT_EQ(back.Left(), 10_mm);
  EXPECT_EQ(back.Bottom(), 25_mm);
  EXPECT_EQ(back.Order(), 3);
  EXPECT_TRUE(back.Selected());
  EXPECT_TRUE(back.IsConvert());
  EXPECT_EQ(back.GS1Template(), 2);

  TXmlDocument odd;
  ASSERT_TRUE(odd.LoadFromString("<X><Left>5</Left><Width>-12.5</Width><IsLock>true</IsLock></X>"));
  TTestItem line(&FDoc, "TLabelLine");
  line.SetSelected(true);
  line.Load4NodeRoot(odd.Root());
  // Left 5 plus width -12.5 gives right -7.5: loading neither orders nor clamps the edges, and the
  // text true does not set IsLock.
  EXPECT_EQ(line.Right(), TLength::FromMM(-7.5));
  EXPECT_FALSE(line.IsLock());
  EXPECT_TRUE(line.Selected()) << "snapshots leave the selection alone";
  line.Load4Node(odd.Root());
  // Load4Node, unlike Load4NodeRoot, clears Selected when the node has no Selected key.
  EXPECT_FALSE(line.Selected());
}

TEST_F(TItemFixture, SettingTheTextResolvesItsValues)
{
  FItem.SetText("ABC");
  EXPECT_EQ(FItem.Text(), "ABC");
  EXPECT_EQ(FItem.TextValue(), "ABC");
  EXPECT_EQ(FItem.TextValueGS1(), "ABC");
}
