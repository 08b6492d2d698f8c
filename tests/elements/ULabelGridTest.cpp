/*
 * Tests for the table element: its default size and lines, how column and row lists and counts
 * keep the size equal to their sum, how malformed lists are refused, rescaling, the rasterised
 * lines at every resolution and page turn, printer commands, saving and loading across locales,
 * tolerant loading of bad files, and copying. A fixture gives each test a fresh document with one
 * 60 x 50 mm cell. Helpers build lengths in millimetres and add tables that the document places
 * first and the helper then moves.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "UFlatCell.h"
#include "elements/ULabelGrid.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

// Keeps the given order, so the result compares directly with ColumnWidthList or RowHeightList.
QList<TLength> MMs(std::initializer_list<double> values)
{
  QList<TLength> list;
  for (double v : values)
    list << MM(v);
  return list;
}

// The document places new elements itself; the table is moved once the document holds it.
TLabelGrid* NewGrid(TLabelPrint& doc, double left = 10, double top = 10)
{
  // The cast holds because AddItem hands back the element it was given, and moving it only after
  // adding undoes the document's own placement.
  auto* grid = static_cast<TLabelGrid*>(doc.AddItem(std::make_unique<TLabelGrid>(&doc)));
  grid->OffsetTo(MM(left), MM(top));
  return grid;
}

// Sets the locale for a test and gives the old one back.
class TLocaleScope {
public:
  explicit TLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  // FOld was filled by its member initialiser before the constructor body changed the default, so
  // this restores the locale that was in force before the scope.
  ~TLocaleScope() { QLocale::setDefault(FOld); }

private:
  QLocale FOld{QLocale()};
};

class ULabelGridTest : public ::testing::Test {
protected:
  void SetUp() override { SetOneCellPaper(FDoc, 60_mm, 50_mm); }

  TLabelPrint FDoc;
};

} // namespace

TEST_F(ULabelGridTest, NewTableIsThreeByThreeOfTenMillimetres)
{
  TLabelGrid grid(&FDoc);
  EXPECT_EQ(grid.ClassName(), "TLabelGrid");
  // Offset 10, 10 and three 10 mm entries each way give 30 x 30.
  EXPECT_EQ(grid.ItemRect(), QRectF(10, 10, 30, 30));
  EXPECT_EQ(grid.ColumnWidths(), "10,10,10");
  EXPECT_EQ(grid.RowHeights(), "10,10,10");
  EXPECT_EQ(grid.RowCnt(), 3);
  EXPECT_EQ(grid.ColumnCnt(), 3);
  EXPECT_EQ(grid.LineWidthBorder(), MM(0.5));
  EXPECT_EQ(grid.LineWidthInner(), MM(0.2));
  EXPECT_TRUE(grid.HasTopLine() && grid.HasLeftLine() && grid.HasRightLine() && grid.HasBottomLine());
  EXPECT_TRUE(grid.IsRegularRect);
}

// The size always follows the lists; counts cut or repeat the last entry and are floored at 1.
TEST_F(ULabelGridTest, CountsAndListsKeepTheSizeTheirSum)
{
  const struct {
    const char* widths;
    // For example, "10,12,8" with 5 repeats the last entry to 10,12,8,8,8, which sums to 46, while
    // -4 is floored to one column and keeps 10.
    int count; // 0: the list alone
    const char* expected;
    double width;
  } cases[] = {
    {"10,12,8", 5, "10,12,8,8,8", 46}, {"10,12,8", 2, "10,12", 22}, {"10,12,8", 0, "10,12,8", 30},
    {"10,12,8", -4, "10", 10},         {"10.5,2.25", 0, "10.5,2.25", 12.75}, {"7", 3, "7,7,7", 21},
    {"10,12,8", 100000, nullptr, 8 * 997 + 30},
  };
  for (const auto& c : cases) {
    TLabelGrid grid(&FDoc);
    grid.SetColumnWidths(c.widths);
    if (c.count != 0)
      grid.SetColumnCnt(c.count);
    if (c.expected) {
      EXPECT_EQ(grid.ColumnWidths(), c.expected) << c.widths << " " << c.count;
    }
    // Whatever path was taken, the count and the list length must agree.
    EXPECT_EQ(grid.ColumnCnt(), grid.ColumnWidthList().size());
    EXPECT_EQ(grid.Width(), MM(c.width)) << c.widths << " " << c.count;
    EXPECT_EQ(grid.Height(), 30_mm);
  }
}

TEST_F(ULabelGridTest, AListWithAnEntryThatIsNoLengthChangesNothing)
{
  for (const char* bad : {"10,,8", "10,x", "", "-5,10", "10;8"}) {
    TLabelGrid grid(&FDoc);
    // A refused list must leave both the previous list and the height as they were.
    EXPECT_THROW(grid.SetRowHeights(bad), EVantrelError) << bad;
    EXPECT_EQ(grid.RowHeights(), "10,10,10");
    EXPECT_EQ(grid.Height(), 30_mm);
  }
}

TEST_F(ULabelGridTest, EqualSizesAndRescalingAfterSizing)
{
  TLabelGrid grid(&FDoc);
  grid.SetColumnWidths("2,3,5");
  grid.EqualCols();
  // Each equal share is 3.3333, yet the width keeps the previous total of 10 mm rather than the
  // entries' sum of 9.9999.
  EXPECT_EQ(grid.ColumnWidthList(), MMs({3.3333, 3.3333, 3.3333}));
  EXPECT_EQ(grid.Width(), 10_mm);

  grid.SetColumnWidths("10,10,10");
  grid.SetWidth(45_mm);
  // Entries scale by the new total over the old: 45/30 turns each 10 into 15, and 5/10 turns 4,6
  // into 2,3.
  grid.WidthChange();
  EXPECT_EQ(grid.ColumnWidthList(), MMs({15, 15, 15}));
  grid.SetRowHeights("4,6");
  grid.SetHeight(5_mm);
  grid.HeightChange();
  EXPECT_EQ(grid.RowHeightList(), MMs({2, 3}));
}

// Lines at the accumulated sizes: outer lines of the border width, inner lines of the inner width, at
// every resolution and page turn.
TEST_F(ULabelGridTest, LinesLieAtTheAccumulatedSizes)
{
  TLabelGrid* grid = NewGrid(FDoc, 10, 8);
  grid->SetColumnWidths("12,8.5,15");
  grid->SetRowHeights("10,20");
  grid->SetLineWidthBorder(MM(0.75));
  grid->SetLineWidthInner(0_mm);
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    const double d = cell.D();
    const int b = Dots(d, 0.75);
    // R is 10 + 12 + 8.5 + 15 = 45.5 and B is 8 + 10 + 20 = 38.
    const int L = Dots(d, 10), T = Dots(d, 8), R = Dots(d, 45.5), B = Dots(d, 38);
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    // The border with its corners filled, and nothing outside it.
    const QRect outer(QPoint(L - b / 2, T - b / 2), QPoint(R - b / 2 + b - 1, B - b / 2 + b - 1));
    EXPECT_EQ(cell.InkBox(), outer);
    EXPECT_EQ(cell.DarkIn(QRect(outer.topLeft(), QSize(b, b))), b * b);
    // Inner lines one dot wide at the rounded sums, each entry rounded on its own.
    const int x1 = L + Dots(d, 12);
    // Each entry is rounded separately, so x2 is Dots(12) + Dots(8.5) past L, not Dots(20.5).
    const int x2 = x1 + Dots(d, 8.5);
    const int y1 = T + Dots(d, 10);
    const int midY = T + Dots(d, 5);
    for (int x : {x1, x2}) {
      EXPECT_TRUE(cell.Dark(x, midY)) << x;
      EXPECT_FALSE(cell.Dark(x - 1, midY)) << x;
      EXPECT_FALSE(cell.Dark(x + 1, midY)) << x;
    }
    // This column meets the top and bottom borders, b dots each, and the one-dot inner line at y1,
    // because an inner width of 0 still draws one dot.
    EXPECT_EQ(cell.DarkInColumn(L + 3 * b), 2 * b + 1);
    EXPECT_TRUE(cell.Dark(L + 3 * b, y1));
  }
}

TEST_F(ULabelGridTest, OuterLinesAreOptional)
{
  TLabelGrid* grid = NewGrid(FDoc);
  grid->SetHasTopLine(false);
  grid->SetHasLeftLine(false);
  grid->SetHasRightLine(false);
  grid->SetHasBottomLine(false);
  const TFlatCell cell(FDoc, 203, 0);
  const double d = cell.D();
  const int w = Dots(d, 0.2);
  // With every outer line off, only the inner lines show, and they run the full 10 to 40 mm at the
  // 0.2 mm inner width.
  EXPECT_EQ(cell.InkBox(), QRect(QPoint(Dots(d, 10) - w / 2, Dots(d, 10) - w / 2),
                                 QPoint(Dots(d, 40) + w / 2 - 1, Dots(d, 40) + w / 2 - 1)));
  // A 1 x 1 table has no inner lines, so nothing at all is drawn.
  grid->SetRowCnt(1);
  grid->SetColumnCnt(1);
  EXPECT_TRUE(TFlatCell(FDoc, 203, 0).InkBox().isEmpty());
}

TEST_F(ULabelGridTest, PrinterCommandsOfTheDefaultTable)
{
  TLabelGrid* grid = NewGrid(FDoc);
  QString sb;
  // At 8 dots per mm, 10 mm gives 80 and 40 mm gives 320; the 0.5 mm border is 4 dots and the 0.2
  // mm inner width, 1.6 dots, rounds to 2. Rows come first, top to bottom, then columns, left to
  // right.
  grid->ConvertToCmd(sb, 8, TLength(), TLength());
  EXPECT_EQ(sb.toStdString(), "LINE 80 80 320 80 4\r\n"
                              "LINE 80 160 320 160 2\r\n"
                              "LINE 80 240 320 240 2\r\n"
                              "LINE 80 320 320 320 4\r\n"
                              "LINE 80 80 80 320 4\r\n"
                              "LINE 160 80 160 320 2\r\n"
                              "LINE 240 80 240 320 2\r\n"
                              "LINE 320 80 320 320 4\r\n");
}

// Lists are written with "." whatever the locale, so a label saved under a decimal-comma locale
// opens with the same table under a point locale; older files' entries read with either separator.
TEST_F(ULabelGridTest, ListsRoundTripAcrossLocales)
{
  TXmlDocument xml("TLabelGrid");
  {
    const TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    TLabelGrid* grid = NewGrid(FDoc);
    grid->SetColumnWidths("10.5,2.25,7");
    grid->SetRowHeights("3.3333,4");
    grid->SetLineWidthBorder(MM(0.35));
    grid->SetHasRightLine(false);
    grid->Save2Node(xml.Root());
    // The German locale writes a decimal comma, yet the entry is stored with points.
    EXPECT_EQ(xml.Root().vecGetSonValue("ColumnWidths"), "10.5,2.25,7");
  }
  const TLocaleScope point(QLocale::c());
  TLabelGrid back(&FDoc);
  back.Load4Node(xml.Root());
  EXPECT_EQ(back.ColumnWidthList(), MMs({10.5, 2.25, 7}));
  EXPECT_EQ(back.RowHeightList(), MMs({3.3333, 4}));
  EXPECT_EQ(back.Width(), MM(19.75));
  EXPECT_EQ(back.Height(), MM(7.3333));
  EXPECT_EQ(back.LineWidthBorder(), MM(0.35));
  EXPECT_FALSE(back.HasRightLine());
  EXPECT_TRUE(back.HasTopLine());
  // Saved again where it was written, the entry is the same byte for byte.
  const TLocaleScope germanAgain(QLocale(QLocale::German, QLocale::Germany));
  TXmlDocument again("TLabelGrid");
  back.Save2Node(again.Root());
  // Saving again under the same locale must match the first save byte for byte.
  EXPECT_EQ(again.SaveToString().toStdString(), xml.SaveToString().toStdString());
}

// A label file's bad table values are defaulted or floored; the load goes on.
TEST_F(ULabelGridTest, BadFileValuesStillOpen)
{
  const struct {
    const char* rowCnt;
    const char* rows;
    const char* expectedRows;
  } cases[] = {
    {nullptr, nullptr, "10,8,8"}, {"0", nullptr, "10,8,8"}, {"-3", "x,y", "10"},
    {"5", "abc", "10,8,8,8,8"},   {"2", "", "10,8"},        {"999999999", "4,4", "4,4"},
  };
  for (const auto& c : cases) {
    TXmlDocument xml("TLabelGrid");
    if (c.rowCnt)
      xml.Root().vecSetSonValue("RowCnt", c.rowCnt);
    if (c.rows)
      xml.Root().vecSetSonValue("RowHeights", c.rows);
    TLabelGrid grid(&FDoc);
    EXPECT_NO_THROW(grid.Load4Node(xml.Root()));
    EXPECT_EQ(grid.RowHeights(), c.expectedRows) << (c.rowCnt ? c.rowCnt : "-") << " " << (c.rows ? c.rows : "-");
    EXPECT_GE(grid.RowCnt(), 1);
    EXPECT_EQ(grid.ColumnWidths(), "10,8,8");
    // The load defaults differ from a new table's: an inner width of 0.5 and no outer lines.
    EXPECT_EQ(grid.LineWidthInner(), MM(0.5));
    EXPECT_FALSE(grid.HasTopLine() || grid.HasLeftLine() || grid.HasRightLine() || grid.HasBottomLine());
  }
}

TEST_F(ULabelGridTest, CopyShiftsTheTableAndKeepsItsLists)
{
  TLabelGrid* grid = NewGrid(FDoc);
  grid->SetName("Grid2");
  grid->SetColumnWidths("4,5");
  grid->SetRowHeights("6,7,8,9");
  grid->SetLineWidthInner(MM(0.3));
  grid->SetHasBottomLine(false);
  const std::unique_ptr<TLabelItem> item = grid->Copy();
  auto* copy = dynamic_cast<TLabelGrid*>(item.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Grid2");
  // The copy is shifted 5 mm each way, and its size is 4 + 5 = 9 wide by 6 + 7 + 8 + 9 = 30 high.
  EXPECT_EQ(copy->ItemRect(), QRectF(15, 15, 9, 30));
  EXPECT_EQ(copy->RowHeights(), "6,7,8,9");
  EXPECT_EQ(copy->LineWidthInner(), MM(0.3));
  EXPECT_FALSE(copy->HasBottomLine());
}
