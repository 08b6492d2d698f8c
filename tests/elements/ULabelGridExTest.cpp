/*
 * Tests TLabelGridEx, a table element whose cells each cover a rectangle of a row and column grid
 * through Left, Top, Right and Bottom indices, with a width per column and a height per row. Most
 * tests use FTable, a table added to a 60 mm paper document, moved to 10 mm, with its messages
 * collected in FMessages. Structure changes such as insert, delete, merge, split and rotate must
 * leave tiling cells, the expected counts and sizes that sum from the lists. Each changed table is
 * then saved with Save2Node and read back with Load4Node. Further tests cover sizing, band
 * selection, broken nodes, printing at several resolutions, label files and paste.
 */
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "UFlatCell.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelGridEx.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

// Builds a list of millimetre lengths for comparison with ColWidths and RowHeights.
QList<TLength> MMs(std::initializer_list<double> values)
{
  QList<TLength> list;
  for (double v : values)
    list << MM(v);
  return list;
}

// Saves only the table's own node into a fresh document, so two tables compare by their saved
// text.
QString SavedNode(const TLabelGridEx& table)
{
  TXmlDocument xml("TLabelGridEx");
  table.Save2Node(xml.Root());
  return xml.SaveToString();
}

// The cell at grid position (col, row).
TLabelGridRect* CellAt(const TLabelGridEx& t, int col, int row)
{
  // A cell covers columns Left to Right-1 and rows Top to Bottom-1, so a merged cell is found from
  // any position inside it; nullptr when no cell covers the position.
  for (const auto& c : t.Grids())
    if (c->Left <= col && col < c->Right && c->Top <= row && row < c->Bottom)
      return c.get();
  return nullptr;
}

// Replaces the selection with the cells at the given positions, then CacuCurRowCol recomputes
// CurCols and CurRows; each position must hold a cell, since the result of CellAt is dereferenced.
void SelectCells(TLabelGridEx& t, std::initializer_list<std::pair<int, int>> cells)
{
  t.ClearCellSelection();
  for (const auto& [col, row] : cells)
    CellAt(t, col, row)->IsSelected = true;
  t.CacuCurRowCol();
}

class ULabelGridExTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    SetOneCellPaper(FDoc, 60_mm, 60_mm);
    // The raw pointer stays valid because the document owns the table it was given.
    FTable = static_cast<TLabelGridEx*>(FDoc.AddItem(std::make_unique<TLabelGridEx>(&FDoc)));
    // At 10 mm with its 30 mm default size, the table's right and bottom edges fall at 40 mm.
    FTable->OffsetTo(10_mm, 10_mm);
    // Only the message text is recorded; the second argument is ignored.
    FTable->SetMessageHandler([this](const QString& text, const QString&) { FMessages << text; });
  }

  TLabelPrint FDoc;
  TLabelGridEx* FTable{nullptr};
  QStringList FMessages;
};

} // namespace

TEST_F(ULabelGridExTest, NewTableHasNineUnitCellsRowByRow)
{
  // A standalone table, not added to the document.
  TLabelGridEx t(&FDoc);
  EXPECT_EQ(t.ItemRect(), QRectF(20, 20, 30, 30));
  ASSERT_EQ(t.Grids().size(), 9u);
  // Cell i sits at column i % 3 and row i / 3; for example, cell 5 is at column 2, row 1.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(t.Grid(i)->Left, i % 3);
    EXPECT_EQ(t.Grid(i)->Top, i / 3);
    EXPECT_EQ(t.Grid(i)->Area(), 1);
    EXPECT_TRUE(t.Grid(i)->LineTop.Enabled);
    EXPECT_FALSE(t.Grid(i)->LineLT2RB.Enabled || t.Grid(i)->LineLB2RT.Enabled);
  }
  EXPECT_TRUE(t.Tiles());
}

// Every structure operation leaves cells that tile the grid exactly, a size that is the sum of the
// lists, and a node that saves and reads back byte for byte.
TEST_F(ULabelGridExTest, EveryOperationKeepsTheCellsTilingTheGrid)
{
  struct TCase {
    const char* name;
    std::function<void(TLabelGridEx&)> run;
    int rows, cols;
    size_t cells;
  };
  const TCase cases[] = {
    {"insert column left", [](TLabelGridEx& t) { t.InsertCol(0); }, 3, 4, 12},
    {"insert column inside", [](TLabelGridEx& t) { t.InsertCol(2); }, 3, 4, 12},
    {"insert column right", [](TLabelGridEx& t) { t.InsertCol(3); }, 3, 4, 12},
    {"insert row top", [](TLabelGridEx& t) { t.InsertRow(0); }, 4, 3, 12},
    {"insert row below the last", [](TLabelGridEx& t) { t.InsertRow(9); }, 4, 3, 12},
    {"delete column", [](TLabelGridEx& t) { t.DeleteCol(1); }, 3, 2, 6},
    {"delete row clamped", [](TLabelGridEx& t) { t.DeleteRow(-5); }, 2, 3, 6},
    {"merge a 2 x 2 block", [](TLabelGridEx& t) {
       // Four unit cells become one of area 4, giving 9 - 4 + 1 = 6 cells; rows and columns stay
       // because other cells cross the block's lines.
       t.MergeEx({CellAt(t, 0, 0), CellAt(t, 1, 0), CellAt(t, 0, 1), CellAt(t, 1, 1)});
     }, 3, 3, 6},
    {"merge a whole row", [](TLabelGridEx& t) { t.MergeEx({CellAt(t, 0, 1), CellAt(t, 1, 1), CellAt(t, 2, 1)}); },
     3, 3, 7},
    {"merge a column, then insert across it", [](TLabelGridEx& t) {
       // A 2-tall cell in column 1 with a new row inserted across it grows to three rows: 12
       // positions - 3 + 1 = 10 cells.
       t.MergeEx({CellAt(t, 1, 0), CellAt(t, 1, 1)});
       t.InsertRow(1);
     }, 4, 3, 10},
    {"merge, then insert a column beside the merged cell", [](TLabelGridEx& t) {
       // Column 1 is inserted inside the 2-wide merged cell, which widens to three columns: 12 - 3
       // + 1 = 10 cells.
       t.MergeEx({CellAt(t, 0, 0), CellAt(t, 1, 0)});
       t.InsertCol(1);
     }, 3, 4, 10},
    {"merge, then delete a column of the merged cell", [](TLabelGridEx& t) {
       // Deleting column 0 narrows the merged cell to one column, leaving 3 x 2 = 6 unit cells.
       t.MergeEx({CellAt(t, 0, 0), CellAt(t, 1, 0)});
       t.DeleteCol(0);
     }, 3, 2, 6},
    {"split a unit cell 2 x 3", [](TLabelGridEx& t) { t.Split(CellAt(t, 1, 1), 2, 3); }, 4, 5, 14},
    {"split a merged cell back", [](TLabelGridEx& t) {
       // Split without counts after the 2 x 2 merge must restore the 9 unit cells.
       t.MergeEx({CellAt(t, 1, 1), CellAt(t, 2, 1), CellAt(t, 1, 2), CellAt(t, 2, 2)});
       t.Split(CellAt(t, 1, 1));
     }, 3, 3, 9},
    {"merge rows", [](TLabelGridEx& t) { t.MergeRow(0, 1); }, 2, 3, 6},
    {"merge columns", [](TLabelGridEx& t) { t.MergeCol(1, 2); }, 3, 2, 6},
    {"rotate left", [](TLabelGridEx& t) {
       // After a 2-wide merge and a fourth column, one cell of the new column is selected; turning
       // left gives 4 rows by 3 columns, with the merged cell counted once: 12 - 2 + 1 = 11.
       t.MergeEx({CellAt(t, 0, 0), CellAt(t, 1, 0)});
       t.InsertCol(3);
       SelectCells(t, {{3, 0}});
       t.RotateLeft();
     }, 4, 3, 11},
    {"rotate right", [](TLabelGridEx& t) {
       // Splitting cell (0,0) into two columns gives 3 rows by 4 columns with 10 cells, and
       // turning right swaps this to 4 rows by 3 columns.
       t.Split(CellAt(t, 0, 0), 1, 2);
       t.RotateRight();
     }, 4, 3, 10},
    {"rotate half a turn", [](TLabelGridEx& t) {
       // A 2-tall merge in column 0 turned half a turn stays 3 x 3 with 8 cells.
       t.MergeEx({CellAt(t, 0, 0), CellAt(t, 0, 1)});
       t.Rotate180();
     }, 3, 3, 8},
  };
  for (const TCase& c : cases) {
    // Each case gets a fresh table, not FTable, so the cases do not affect one another.
    TLabelGridEx t(&FDoc);
    c.run(t);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(t.Tiles());
    EXPECT_EQ(t.RowCnt(), c.rows);
    EXPECT_EQ(t.ColCnt(), c.cols);
    EXPECT_EQ(t.Grids().size(), c.cells);
    // The current columns and rows must still be valid indices after the change.
    for (int col : t.CurCols())
      EXPECT_LT(col, t.ColCnt());
    for (int row : t.CurRows())
      EXPECT_LT(row, t.RowCnt());
    TLength width, height;
    for (TLength w : t.ColWidths())
      width += w;
    for (TLength h : t.RowHeights())
      height += h;
    // Width and Height must equal the sums of the column widths and the row heights.
    EXPECT_EQ(t.Width(), width);
    EXPECT_EQ(t.Height(), height);
    // The saved node must load into a new table that saves to the same text.
    const QString saved = SavedNode(t);
    TXmlDocument xml("TLabelGridEx");
    ASSERT_TRUE(xml.LoadFromString(saved));
    TLabelGridEx back(&FDoc);
    back.Load4Node(xml.Root());
    EXPECT_EQ(SavedNode(back).toStdString(), saved.toStdString());
  }
}

TEST_F(ULabelGridExTest, MergingNeedsCellsThatFormARectangle)
{
  // Two diagonal cells do not form a rectangle, so the merge is refused with a message and all 9
  // cells remain.
  EXPECT_FALSE(FTable->MergeEx({CellAt(*FTable, 0, 0), CellAt(*FTable, 1, 1)}));
  EXPECT_EQ(FMessages, QStringList({QString::fromUtf8("不能合并")}));
  EXPECT_EQ(FTable->Grids().size(), 9u);
  // A 2 x 2 block: other cells still cross its lines, so no row or column is fused.
  EXPECT_TRUE(FTable->MergeEx({CellAt(*FTable, 0, 0), CellAt(*FTable, 1, 0), CellAt(*FTable, 0, 1),
                               CellAt(*FTable, 1, 1)}));
  EXPECT_EQ(FMessages.last(), QString::fromUtf8("可以合并"));
  EXPECT_EQ(CellAt(*FTable, 1, 1)->Area(), 4);
  EXPECT_EQ(FTable->RowCnt(), 3);
  // The whole table: one cell, one row and one column of 30 mm.
  std::vector<TLabelGridRect*> all;
  for (const auto& c : FTable->Grids())
    all.push_back(c.get());
  // Merging every cell also fuses the rows and columns: the three 10 mm ones become a single 30 mm
  // row and column.
  EXPECT_TRUE(FTable->MergeEx(all));
  EXPECT_EQ(FTable->Grids().size(), 1u);
  EXPECT_EQ(FTable->RowHeights(), MMs({30}));
  EXPECT_EQ(FTable->ColWidths(), MMs({30}));
}

TEST_F(ULabelGridExTest, MeanSharesTheTotalAndTheLastTakesTheRemainder)
{
  // Widths 2 + 3 + 5 = 10 mm are shared as 3.3333 each, kept to four decimals, and the last column
  // takes the remainder, 10 - 6.6666 = 3.3334.
  FTable->SetColWidth(0, 2_mm);
  FTable->SetColWidth(1, 3_mm);
  FTable->SetColWidth(2, 5_mm);
  FTable->MeanCol();
  EXPECT_EQ(FTable->ColWidths(), MMs({3.3333, 3.3333, 3.3334}));
  FTable->SetColWidth(1, 10_mm);
  FTable->SetColWidth(2, 11_mm);
  // With columns 1 and 2 selected, only they are evened: 10 + 11 = 21 gives 10.5 each, and column
  // 0 is unchanged.
  SelectCells(*FTable, {{1, 0}, {2, 0}});
  FTable->MeanCol();
  EXPECT_EQ(FTable->ColWidths(), MMs({3.3333, 10.5, 10.5}));
}

TEST_F(ULabelGridExTest, SplittingDividesTheSizeAndWidensTheNeighbours)
{
  // Splitting the centre cell into two columns halves its 10 mm column into 5 + 5.
  EXPECT_TRUE(FTable->Split(CellAt(*FTable, 1, 1), 1, 2));
  EXPECT_EQ(FTable->ColWidths(), MMs({10, 5, 5, 10}));
  // The cells above and below it in that column become 2 columns wide, which keeps the grid tiled.
  EXPECT_EQ(CellAt(*FTable, 1, 0)->Width(), 2);
  EXPECT_EQ(CellAt(*FTable, 1, 2)->Width(), 2);
  EXPECT_EQ(FTable->CurCols(), QList<int>({1, 2}));
  // Zero rows or negative columns are refused, and the tiling stays intact.
  for (const auto& [rows, cols] : {std::pair{0, 2}, std::pair{2, -1}}) {
    EXPECT_FALSE(FTable->Split(CellAt(*FTable, 0, 0), rows, cols));
    EXPECT_TRUE(FTable->Tiles());
  }
  EXPECT_EQ(FTable->ColCnt(), 4);
}

TEST_F(ULabelGridExTest, TheLastRowOrColumnIsNeverDeleted)
{
  // Fusing columns 0 to 2 leaves one column; deleting it is refused.
  FTable->MergeCol(0, 2);
  FTable->DeleteCol(0);
  EXPECT_EQ(FTable->ColCnt(), 1);
  EXPECT_TRUE(FTable->Tiles());
}

TEST_F(ULabelGridExTest, SizingScalesAllOrTheCurrentColumns)
{
  // 45 mm over three 10 mm columns gives a factor of 1.5, so each column is 15 mm.
  FTable->SetWidth(45_mm);
  FTable->WidthChange();
  EXPECT_EQ(FTable->ColWidths(), MMs({15, 15, 15}));
  // With only column 2 current, only it is scaled: 15 to 20 mm needs factor 1.3333, giving 19.9995
  // and a total of 49.9995.
  SelectCells(*FTable, {{2, 0}});
  FTable->SetWidth(50_mm);
  FTable->WidthChange();
  // The factor is kept to four decimals; the width follows the sum.
  EXPECT_EQ(FTable->ColWidths(), MMs({15, 15, 19.9995}));
  EXPECT_EQ(FTable->Width(), MM(49.9995));
  // The other columns stay at 15 mm and the current one ends at 0.2 mm, so the width is 30.2 mm.
  FTable->SetWidth(1_mm);
  FTable->WidthChange();
  EXPECT_EQ(FTable->Width(), MM(30.2));
}

TEST_F(ULabelGridExTest, ABandSelectsTheCellsItOverlaps)
{
  // The table starts at 10 mm with 10 mm columns, so a band from x 21 to 35 and y 12 to 14
  // overlaps columns 1 and 2 of row 0.
  EXPECT_TRUE(FTable->SelectCellsInBand(QRectF(QPointF(21, 12), QPointF(35, 14))));
  EXPECT_EQ(FTable->CurCols(), QList<int>({1, 2}));
  EXPECT_EQ(FTable->CurRows(), QList<int>({0}));
  FTable->ClearCellSelection();
  EXPECT_TRUE(FTable->CurCols().isEmpty());
}

// A file whose cells do not tile the grid, or whose sizes cannot be read, still opens.
TEST_F(ULabelGridExTest, ABrokenNodeOpensWithOneCellPerRowAndColumn)
{
  TXmlDocument xml("TLabelGridEx");
  TXmlNode root = xml.Root();
  // The file gives heights of 5 and 6 mm, one width of 7 mm, and a cell that reaches column 5.
  // These cells do not tile, so loading rebuilds one cell per row and column: two cells and 11 mm
  // of height.
  root.vecSetSonCurrList("RowHeight", MMs({5, 6}));
  root.vecSetSonCurrList("ColWidth", MMs({7}));
  TXmlNode cell = root.NodeNew("Grids").NodeNew("TLabelGridRect");
  cell.SetSonInt("Right", 5);
  cell.SetSonInt("Bottom", 1);
  TLabelGridEx t(&FDoc);
  t.Load4Node(root);
  EXPECT_TRUE(t.Tiles());
  EXPECT_EQ(t.Grids().size(), 2u);
  EXPECT_EQ(t.Height(), 11_mm);
  TXmlDocument empty("TLabelGridEx");
  // An empty node falls back to the default nine cells.
  t.Load4Node(empty.Root());
  EXPECT_EQ(t.Grids().size(), 9u);
}

// Lines at the cell edges at the target's resolution: the table has the same size in millimetres
// at 203 and 300 dpi, and cell numbers never print.
TEST_F(ULabelGridExTest, PrintsAtTheTargetsResolution)
{
  // The top-left pair is merged, so the line between columns 0 and 1 is missing in row 0 only.
  FTable->MergeEx({CellAt(*FTable, 0, 0), CellAt(*FTable, 1, 0)});
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    // d is dots per millimetre; the line is 0.1 mm wide in dots, and at least 1 dot.
    const double d = cell.D();
    const int w = Dots(d, 0.1) > 0 ? Dots(d, 0.1) : 1;
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    const QRect box = cell.InkBox();
    // The box measures 30 mm within 0.2 mm at every resolution and starts half a line width left
    // of the 10 mm edge.
    EXPECT_NEAR(box.width() / d, 30, 0.2);
    EXPECT_NEAR(box.height() / d, 30, 0.2);
    EXPECT_EQ(box.left(), Dots(d, 10) - w / 2);
    // The merged cell has no line between its two columns; the row below has.
    const int x = Dots(d, 20);
    EXPECT_FALSE(cell.Dark(x, Dots(d, 15)));
    EXPECT_TRUE(cell.Dark(x, Dots(d, 25)));
    // Inside a cell: no number, nothing at all.
    EXPECT_EQ(cell.DarkIn(QRect(QPoint(Dots(d, 11), Dots(d, 11)), QPoint(Dots(d, 18), Dots(d, 18)))), 0);
  }
}

TEST_F(ULabelGridExTest, ALabelFileKeepsTheCellTableWhole)
{
  RegisterElementClasses();
  // A split cell, a diagonal line and a 0.35 mm pen width give the node content beyond the
  // defaults.
  FTable->Split(CellAt(*FTable, 2, 2), 2, 2);
  CellAt(*FTable, 0, 0)->LineLT2RB.Enabled = true;
  CellAt(*FTable, 0, 0)->LineTop.PenWidth = MM(0.35);
  QTemporaryDir dir;
  const QString file = dir.filePath("cells.mpt");
  FDoc.SaveToFile(file);
  TLabelPrint back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.ItemCount(), 1);
  auto* table = dynamic_cast<TLabelGridEx*>(back.Item(0));
  ASSERT_NE(table, nullptr);
  // After a trip through a label file, the table's node must save to the same text.
  EXPECT_EQ(SavedNode(*table).toStdString(), SavedNode(*FTable).toStdString());
}

// The table's node lists its edges and its selection besides the base keys, and reads them back.
TEST_F(ULabelGridExTest, ItsNodeWritesAndReadsRightBottomAndSelected)
{
  FTable->SetSelected(true);
  TXmlDocument xml("TLabelGridEx");
  FTable->Save2Node(xml.Root());
  const TXmlNode node = xml.Root();
  // The right and bottom edges are 10 mm + 30 mm = 40 mm.
  EXPECT_EQ(node.GetSonLength("Right"), 40_mm);
  EXPECT_EQ(node.GetSonLength("Bottom"), 40_mm);
  EXPECT_EQ(node.vecGetSonValue("Selected"), "1");
  TLabelGridEx back(&FDoc);
  back.Load4Node(node);
  EXPECT_EQ(back.Left(), 10_mm);
  EXPECT_EQ(back.Right(), 40_mm);
  EXPECT_EQ(back.Bottom(), 40_mm);
  EXPECT_TRUE(back.Selected());
  EXPECT_EQ(SavedNode(back), SavedNode(*FTable));
}

// Copy and paste carry a cell table like any other element: the pasted one is whole and shifted.
TEST_F(ULabelGridExTest, CopyAndPasteCarryTheTable)
{
  RegisterElementClasses();
  FTable->Split(CellAt(*FTable, 1, 1), 1, 2);
  FTable->SetSelected(true);
  const QString clip = FDoc.SaveSelectedItemsToString();
  // The clip holds one element, so pasting adds exactly one, appended as the last item.
  ASSERT_EQ(FDoc.LoadItemsFromString(clip), 1);
  auto* pasted = dynamic_cast<TLabelGridEx*>(FDoc.Item(FDoc.ItemCount() - 1));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->Grids().size(), FTable->Grids().size());
  // The four columns from the split are carried over.
  EXPECT_EQ(pasted->ColCnt(), 4);
  // The pasted table is shifted to the right of the original.
  EXPECT_GT(pasted->Left(), FTable->Left());
}
