/*
 * Edits and draws a table whose cells may span several rows and columns: each cell holds integer
 * start and end lines on both axes, and two size lists give the widths and heights of those lines.
 * The cells are meant to tile the grid exactly once, and insert, delete, merge, split and rotate
 * all move cell bounds and size lists together, then recompute the element's size from the sums
 * and the lists of selected rows and columns. Drawing places each cell by prefix sums of the sizes
 * and draws its six lines. Loading checks the lists and the tiling and falls back to a grid of
 * unit cells.
 */
#include "elements/ULabelGridEx.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "elements/UPenDraw.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

constexpr TLength KMinLine = TLength::FromRaw(2000); // 0.2 mm per row or column when sizing
// A line with this pen style is treated as no line and skipped in drawing.
constexpr int KClearPen = 5;
const QColor KSelectColor(255, 0, 0);
// Order matches LinesOf, so that saving and loading pair each key with the same line.
const char* const KLineKeys[] = {"LineLeft", "LineTop", "LineRight", "LineBottom", "LineLT2RB", "LineLB2RT"};

TLength Sum(const QList<TLength>& list, int from = 0, int to = -1)
{
  if (to < 0)
    to = static_cast<int>(list.size());
  TLength sum;
  for (int i = from; i < to; ++i)
    sum += list[i];
  return sum;
}

// The six lines of a cell in file order.
std::vector<TLabelRectLine*> LinesOf(TLabelGridRect& c)
{
  return {&c.LineLeft, &c.LineTop, &c.LineRight, &c.LineBottom, &c.LineLT2RB, &c.LineLB2RT};
}

// The line of a cell that a line property switches.
TLabelRectLine& LineOf(TLabelGridRect& c, TItemProp prop)
{
  // Any other property, including HasLineLT2RB, selects the left-top to right-bottom diagonal.
  switch (prop) {
  case TItemProp::HasTopLine: return c.LineTop;
  case TItemProp::HasLeftLine: return c.LineLeft;
  case TItemProp::HasRightLine: return c.LineRight;
  case TItemProp::HasBottomLine: return c.LineBottom;
  case TItemProp::HasLineLB2RT: return c.LineLB2RT;
  default: return c.LineLT2RB;
  }
}

void SaveLine(TXmlNode node, const TLabelRectLine& line)
{
  node.SetSonBool("Enabled", line.Enabled);
  node.SetSonLength("PenWidth", line.PenWidth);
  node.SetSonInt("PenStyle", line.PenStyle);
  node.SetSonInt("CapStart", line.CapStart);
  node.SetSonInt("CapEnd", line.CapEnd);
  node.SetSonInt("CapDash", line.CapDash);
}

// An absent key gives an enabled line of zero width and style 0.
void LoadLine(const TXmlNode& node, TLabelRectLine& line)
{
  line.Enabled = node.GetSonBool("Enabled", true);
  line.PenWidth = node.GetSonLength("PenWidth", TLength());
  line.PenStyle = node.GetSonInt("PenStyle", 0);
  line.CapStart = node.GetSonInt("CapStart", 0);
  line.CapEnd = node.GetSonInt("CapEnd", 0);
  line.CapDash = node.GetSonInt("CapDash", 0);
}

void LogBadGrid(const QString& what)
{
  if (!gLog)
    return;
  try {
    gLog->WriteString(QStringLiteral("TLabelGridEx: %1; one cell per row and column is used").arg(what));
  } catch (const EVantrelError&) {
  }
}

// A list is usable when it has one to KMaxCount entries, none of them negative.
bool ValidSizes(const QList<TLength>& list)
{
  return !list.isEmpty() && list.size() <= TLabelGridEx::KMaxCount &&
         std::all_of(list.begin(), list.end(), [](TLength v) { return v >= TLength(); });
}

} // namespace

// Diagonals start off; the four borders keep the line type's own defaults.
TLabelGridRect::TLabelGridRect(TLabelGridEx* owner) : Owner(owner)
{
  LineLB2RT.Enabled = false;
  LineLT2RB.Enabled = false;
}

// The cell's rectangle in millimetres on the page, from the table's corner plus prefix sums up to
// its start and end lines, with no draw offset.
QRectF TLabelGridRect::ItemRect() const
{
  const double x = Owner->Left().ToMM();
  const double y = Owner->Top().ToMM();
  return QRectF(QPointF(x + Sum(Owner->ColWidths(), 0, Left).ToMM(), y + Sum(Owner->RowHeights(), 0, Top).ToMM()),
                QPointF(x + Sum(Owner->ColWidths(), 0, Right).ToMM(), y + Sum(Owner->RowHeights(), 0, Bottom).ToMM()));
}

// A new table is three by three lines of 10 mm at 20 mm, 30 mm square, with one unit cell per
// position.
TLabelGridEx::TLabelGridEx(TLabelPrint* _Owner) : TLabelItem(_Owner)
{
  FLeft = 20_mm;
  FTop = 20_mm;
  FSizes[KCols] = {10_mm, 10_mm, 10_mm};
  FSizes[KRows] = {10_mm, 10_mm, 10_mm};
  CacuWidth();
  CacuHeight();
  BuildGrids();
}

TLabelGridEx::~TLabelGridEx() = default;

std::unique_ptr<TLabelGridRect> TLabelGridEx::UnitCell(int col, int row, bool selected)
{
  auto cell = std::make_unique<TLabelGridRect>(this);
  cell->Left = col;
  cell->Right = col + 1;
  cell->Top = row;
  cell->Bottom = row + 1;
  cell->IsSelected = selected;
  return cell;
}

// Appends without clearing, so callers must empty FGrids first.
void TLabelGridEx::BuildGrids()
{
  for (int r = 0; r < RowCnt(); ++r)
    for (int c = 0; c < ColCnt(); ++c)
      FGrids.push_back(UnitCell(c, r, false));
}

// Sends the text and a title to the message callback when one is set; without it the call does
// nothing.
void TLabelGridEx::Message(const char* text) const
{
  if (FMessage)
    FMessage(QString::fromUtf8(text), QString::fromUtf8("结果"));
}

// True when each cell lies inside the grid with a positive span and every position is covered
// exactly once. Example: on a 2 by 2 grid, a cell from (0,0) to (2,1) plus two unit cells in row 1
// tile; leaving one unit out fails the final check.
bool TLabelGridEx::Tiles() const
{
  const int cols = ColCnt();
  const int rows = RowCnt();
  // Coverage count per grid position, row-major.
  std::vector<int> cover(static_cast<size_t>(cols * rows), 0);
  for (const auto& c : FGrids) {
    if (c->Left < 0 || c->Top < 0 || c->Right > cols || c->Bottom > rows || c->Left >= c->Right || c->Top >= c->Bottom)
      return false;
    for (int r = c->Top; r < c->Bottom; ++r)
      for (int k = c->Left; k < c->Right; ++k)
        if (++cover[static_cast<size_t>(r * cols + k)] > 1)
          return false;
  }
  return std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; });
}

// Collects each column and row touched by a selected cell, once each, in the order found; only
// SelectCellsInBand sorts them.
void TLabelGridEx::CacuCurRowCol()
{
  FCur[KCols].clear();
  FCur[KRows].clear();
  for (const auto& c : FGrids) {
    if (!c->IsSelected)
      continue;
    for (int k = c->Left; k < c->Right; ++k)
      if (!FCur[KCols].contains(k))
        FCur[KCols] << k;
    for (int r = c->Top; r < c->Bottom; ++r)
      if (!FCur[KRows].contains(r))
        FCur[KRows] << r;
  }
}

void TLabelGridEx::CacuWidth()
{
  SetWidth(Sum(FSizes[KCols]));
}

void TLabelGridEx::CacuHeight()
{
  SetHeight(Sum(FSizes[KRows]));
}

void TLabelGridEx::Insert(int axis, int idx)
{
  QList<TLength>& sizes = FSizes[axis];
  const int cnt = static_cast<int>(sizes.size());
  if (cnt >= KMaxCount)
    return;
  idx = std::clamp(idx, 0, cnt);
  sizes.insert(idx, sizes[std::max(0, idx - 1)]);
  std::vector<std::unique_ptr<TLabelGridRect>> added;
  // Inside the grid, cells are shifted, copied or stretched so that the new line is covered
  // exactly once.
  if (idx > 0 && idx < cnt) {
    for (const auto& c : FGrids) {
      int& lo = Lo(*c, axis);
      int& hi = Hi(*c, axis);
      if (lo >= idx) {
        ++lo;
        ++hi;
      } else if (lo == idx - 1 && hi == idx) {
        // A cell of the line before the new one is repeated in it, lines and all.
        auto copy = std::make_unique<TLabelGridRect>(*c);
        ++Lo(*copy, axis);
        ++Hi(*copy, axis);
        added.push_back(std::move(copy));
      } else if (hi >= idx) {
        // A cell reaching into or across the new line spans it too, so that the cells still tile.
        ++hi;
      }
    }
  } else {
    // At either end no existing cell reaches the new line, so cells are shifted when it goes first
    // and a full row or column of unit cells fills it.
    if (idx == 0)
      for (const auto& c : FGrids) {
        ++Lo(*c, axis);
        ++Hi(*c, axis);
      }
    // Example: InsertCol(3) on three columns adds one unit cell at column 3 for each row.
    const int other = axis == KCols ? RowCnt() : ColCnt();
    for (int k = 0; k < other; ++k)
      added.push_back(axis == KCols ? UnitCell(idx, k, false) : UnitCell(k, idx, false));
  }
  for (auto& c : added)
    FGrids.push_back(std::move(c));
  axis == KCols ? CacuWidth() : CacuHeight();
  CacuCurRowCol();
}

void TLabelGridEx::InsertCol(int idx)
{
  Insert(KCols, idx);
}

void TLabelGridEx::InsertRow(int idx)
{
  Insert(KRows, idx);
}

void TLabelGridEx::Delete(int axis, int idx)
{
  QList<TLength>& sizes = FSizes[axis];
  if (sizes.size() <= 1)
    return;
  idx = std::clamp(idx, 0, static_cast<int>(sizes.size()) - 1);
  sizes.removeAt(idx);
  // Cells lying only in the removed line go; wider cells are shortened by the loop below.
  std::erase_if(FGrids, [&](const auto& c) { return Lo(*c, axis) == idx && Hi(*c, axis) == idx + 1; });
  for (const auto& c : FGrids) {
    if (Lo(*c, axis) > idx)
      --Lo(*c, axis);
    if (Hi(*c, axis) > idx)
      --Hi(*c, axis);
  }
  axis == KCols ? CacuWidth() : CacuHeight();
  CacuCurRowCol();
}

void TLabelGridEx::DeleteCol(int idx)
{
  Delete(KCols, idx);
}

void TLabelGridEx::DeleteRow(int idx)
{
  Delete(KRows, idx);
}

void TLabelGridEx::Mean(int axis)
{
  // Without a selection every line of the axis is averaged.
  QList<int> lines = FCur[axis];
  if (lines.isEmpty())
    for (int i = 0; i < FSizes[axis].size(); ++i)
      lines << i;
  TLength total;
  for (int i : lines)
    total += FSizes[axis][i];
  // Example: 31 mm over three lines gives each the rounded third, and the last listed line gets 31
  // minus twice that, so the sum stays 31. The last listed line need not be the highest index,
  // since FCur is in the order found.
  const TLength each = total.DivRound(lines.size());
  for (int i : lines)
    FSizes[axis][i] = each;
  // The last one takes what the rounding left, so the total stays.
  FSizes[axis][lines.back()] = total - each * (lines.size() - 1);
}

void TLabelGridEx::MeanCol()
{
  Mean(KCols);
}

void TLabelGridEx::MeanRow()
{
  Mean(KRows);
}

// Merges when the cells' areas add up to their bounding box, which on a tiling means they form a
// full rectangle. Example: unit cells at (0,0) and (1,0) give a 2 by 1 box of area 2 and merge;
// cells at (0,0) and (1,1) give area 2 against a box of 4 and are refused.
bool TLabelGridEx::MergeEx(const std::vector<TLabelGridRect*>& rects)
{
  if (rects.empty())
    return false;
  int left = rects[0]->Left, top = rects[0]->Top, right = rects[0]->Right, bottom = rects[0]->Bottom;
  int area = 0;
  for (const TLabelGridRect* r : rects) {
    left = std::min(left, r->Left);
    top = std::min(top, r->Top);
    right = std::max(right, r->Right);
    bottom = std::max(bottom, r->Bottom);
    area += r->Area();
  }
  if (area != (right - left) * (bottom - top)) {
    Message("不能合并");
    return false;
  }
  Message("可以合并");
  TLabelGridRect* first = rects[0];
  // The first cell is kept and grown to the box; the others are removed, which ends them.
  std::erase_if(FGrids, [&](const auto& c) {
    return c.get() != first && std::find(rects.begin(), rects.end(), c.get()) != rects.end();
  });
  first->Left = left;
  first->Top = top;
  first->Right = right;
  first->Bottom = bottom;
  // Lines that no other cell ends at inside the merged box are fused into one.
  auto crosses = [&](int axis, int lo, int hi) {
    return std::any_of(FGrids.begin(), FGrids.end(), [&](const auto& c) {
      return (Lo(*c, axis) > lo && Lo(*c, axis) < hi) || (Hi(*c, axis) > lo && Hi(*c, axis) < hi);
    });
  };
  // Rows (columns) are fused only when no remaining cell has an edge strictly inside the box on
  // that axis.
  if (!crosses(KRows, top, bottom))
    MergeRow(top, bottom - 1);
  if (!crosses(KCols, left, right))
    MergeCol(left, right - 1);
  return true;
}

// Fuses lines a..b, both clamped, into line a, which gets their summed size. Example: sizes 10,5,5
// merged 0..2 give 20.
void TLabelGridEx::MergeLines(int axis, int a, int b)
{
  QList<TLength>& sizes = FSizes[axis];
  const int last = static_cast<int>(sizes.size()) - 1;
  a = std::clamp(a, 0, last);
  b = std::clamp(b, 0, last);
  if (a >= b)
    return;
  sizes[a] = Sum(sizes, a, b + 1);
  // Deleting from the highest index down keeps the indexes still to delete valid.
  for (int k = b; k > a; --k) {
    sizes[k] = TLength();
    Delete(axis, k);
  }
}

void TLabelGridEx::MergeRow(int a, int b)
{
  MergeLines(KRows, a, b);
}

void TLabelGridEx::MergeCol(int a, int b)
{
  MergeLines(KCols, a, b);
}

// Replaces a spanning cell with selected unit cells over its area; the new cells have default
// lines. A pointer not in the table is ignored.
void TLabelGridEx::Split(TLabelGridRect* aRect)
{
  const auto it = std::find_if(FGrids.begin(), FGrids.end(), [&](const auto& c) { return c.get() == aRect; });
  if (it == FGrids.end())
    return;
  // The bounds are copied before erasing, since erasing ends the cell.
  const TLabelGridRect cell = **it;
  FGrids.erase(it);
  for (int r = cell.Top; r < cell.Bottom; ++r)
    for (int c = cell.Left; c < cell.Right; ++c)
      FGrids.push_back(UnitCell(c, r, true));
}

// Splits the cell's first row and column into nRow by nCol parts and then breaks the cell into
// unit cells. Counts below 1 or a result over KMaxCount are refused with a message.
bool TLabelGridEx::Split(TLabelGridRect* aRect, int nRow, int nCol)
{
  if (nRow < 1 || nCol < 1 || RowCnt() + nRow - 1 > KMaxCount || ColCnt() + nCol - 1 > KMaxCount) {
    Message("不能拆分");
    return false;
  }
  const int r = aRect->Top;
  const int c = aRect->Left;
  // Every bound past the cell's first column (row) moves on, so the cell itself and any other cell
  // crossing that column (row) span the new lines too. Example: splitting (1,1) of a 3 by 3 grid 2
  // by 2 gives 4 by 4 lines, and the other cells of column 1 now span two columns.
  for (const auto& g : FGrids) {
    if (g->Left > c)
      g->Left += nCol - 1;
    if (g->Right > c)
      g->Right += nCol - 1;
    if (g->Top > r)
      g->Top += nRow - 1;
    if (g->Bottom > r)
      g->Bottom += nRow - 1;
  }
  // The parts share the size; the last takes what the rounding left, so the table keeps its size.
  auto divide = [](QList<TLength>& sizes, int at, int n) {
    const TLength whole = sizes[at];
    const TLength part = whole.DivRound(n);
    sizes.removeAt(at);
    for (int i = 0; i < n; ++i)
      sizes.insert(at + i, i + 1 < n ? part : whole - part * (n - 1));
  };
  // Only the size at the cell's first column (row) is divided among the new lines, so the table
  // keeps its width and height.
  divide(FSizes[KCols], c, nCol);
  divide(FSizes[KRows], r, nRow);
  Split(aRect);
  CacuCurRowCol();
  return true;
}

// Quarter turn counterclockwise: the old rows become the columns, and the old columns, reversed,
// become the rows. Example with 3 columns: a cell in column 2 (2 to 3) ends up in row 0 (0 to 1).
void TLabelGridEx::RotateLeft()
{
  const int cols = ColCnt();
  QList<TLength> heights = FSizes[KCols];
  std::reverse(heights.begin(), heights.end());
  FSizes[KCols] = FSizes[KRows];
  FSizes[KRows] = heights;
  for (const auto& g : FGrids) {
    const TLabelGridRect o = *g;
    g->Left = o.Top;
    g->Right = o.Bottom;
    g->Top = cols - o.Right;
    g->Bottom = cols - o.Left;
    g->LineLeft = o.LineTop;
    g->LineTop = o.LineRight;
    g->LineRight = o.LineBottom;
    g->LineBottom = o.LineLeft;
    // A quarter turn maps each diagonal onto the other, so they swap.
    g->LineLT2RB = o.LineLB2RT;
    g->LineLB2RT = o.LineLT2RB;
  }
  CacuWidth();
  CacuHeight();
  CacuCurRowCol();
}

void TLabelGridEx::RotateRight()
{
  const int rows = RowCnt();
  QList<TLength> widths = FSizes[KRows];
  std::reverse(widths.begin(), widths.end());
  FSizes[KRows] = FSizes[KCols];
  FSizes[KCols] = widths;
  for (const auto& g : FGrids) {
    const TLabelGridRect o = *g;
    g->Left = rows - o.Bottom;
    g->Right = rows - o.Top;
    g->Top = o.Left;
    g->Bottom = o.Right;
    g->LineLeft = o.LineBottom;
    g->LineBottom = o.LineRight;
    g->LineRight = o.LineTop;
    g->LineTop = o.LineLeft;
    g->LineLT2RB = o.LineLB2RT;
    g->LineLB2RT = o.LineLT2RB;
  }
  CacuWidth();
  CacuHeight();
  CacuCurRowCol();
}

// A half turn reverses both size lists; diagonals stay as they are, since each maps onto itself,
// and the width and height do not change.
void TLabelGridEx::Rotate180()
{
  const int cols = ColCnt();
  const int rows = RowCnt();
  std::reverse(FSizes[KCols].begin(), FSizes[KCols].end());
  std::reverse(FSizes[KRows].begin(), FSizes[KRows].end());
  for (const auto& g : FGrids) {
    const TLabelGridRect o = *g;
    g->Left = cols - o.Right;
    g->Right = cols - o.Left;
    g->Top = rows - o.Bottom;
    g->Bottom = rows - o.Top;
    g->LineLeft = o.LineRight;
    g->LineRight = o.LineLeft;
    g->LineTop = o.LineBottom;
    g->LineBottom = o.LineTop;
  }
  CacuCurRowCol();
}

// Scales the selected lines, or all lines when none are selected, so that the axis sums to size.
// size is first raised so that each scaled line can keep at least KMinLine.
void TLabelGridEx::Rescale(int axis, TLength& size)
{
  QList<TLength>& sizes = FSizes[axis];
  const TLength total = Sum(sizes);
  TLength sel;
  for (int i : FCur[axis])
    sel += sizes[i];
  const QList<int>& listed = FCur[axis];
  // With a selection the unselected lines keep their sizes, so the floor is their sum plus the
  // minimum for each selected line.
  const TLength floor = listed.isEmpty() ? KMinLine * sizes.size() : total - sel + KMinLine * listed.size();
  size = Max(size, floor);
  const TLength base = listed.isEmpty() ? total : sel;
  if (base <= TLength())
    return;
  // Example: columns 10,10,10 with column 1 selected and width dragged to 40: sel 10, target 20,
  // factor 2, column 1 becomes 20 and the sum 40.
  const TLength target = listed.isEmpty() ? size : sel + size - total;
  const double factor = std::nearbyint(static_cast<double>(target.Raw()) / base.Raw() * 10000) / 10000;
  for (int i = 0; i < sizes.size(); ++i)
    if (listed.isEmpty() || listed.contains(i))
      sizes[i] = TLength::FromMM(sizes[i].ToMM() * factor);
}

// The element's size is then reset to the list sum, which can differ a little from the dragged
// size after the four-decimal factor.
void TLabelGridEx::WidthChange()
{
  TLength width = Width();
  Rescale(KCols, width);
  CacuWidth();
}

void TLabelGridEx::HeightChange()
{
  TLength height = Height();
  Rescale(KRows, height);
  CacuHeight();
}

void TLabelGridEx::SetProp(TItemProp prop, const TPropValue& value)
{
  switch (prop) {
  // Only selected rows change; with none selected only the height is recomputed.
  case TItemProp::RowHeight:
    for (int r : FCur[KRows])
      FSizes[KRows][r] = PropLength(value);
    CacuHeight();
    break;
  case TItemProp::ColumnWidth:
    for (int c : FCur[KCols])
      FSizes[KCols][c] = PropLength(value);
    CacuWidth();
    break;
  case TItemProp::HasTopLine:
  case TItemProp::HasLeftLine:
  case TItemProp::HasRightLine:
  case TItemProp::HasBottomLine:
  case TItemProp::HasLineLB2RT:
  case TItemProp::HasLineLT2RB:
    for (const auto& c : FGrids)
      if (c->IsSelected)
        LineOf(*c, prop).Enabled = PropBool(value);
    break;
  default:
    TLabelItem::SetProp(prop, value);
  }
}

void TLabelGridEx::ClearCellSelection()
{
  for (const auto& c : FGrids)
    c->IsSelected = false;
  FCur[KCols].clear();
  FCur[KRows].clear();
}

// band is in page millimetres, like ItemRect. Each cell is selected exactly when it touches the
// band, and the lists of selected lines are sorted; the result is always true.
bool TLabelGridEx::SelectCellsInBand(const QRectF& band)
{
  for (const auto& c : FGrids)
    c->IsSelected = c->ItemRect().intersects(band);
  CacuCurRowCol();
  std::sort(FCur[KCols].begin(), FCur[KCols].end());
  std::sort(FCur[KRows].begin(), FCur[KRows].end());
  return true;
}

// Every cell draws its own borders, so an edge shared by two cells is drawn by both.
void TLabelGridEx::DrawCells(QPainter* Canvas, TLength xOff, TLength yOff, double d, int Angle, bool design)
{
  const QTransform turn = ItemPaperTurn(*this, d, d, Angle);
  const double x0 = (FLeft + xOff).ToMM();
  const double y0 = (FTop + yOff).ToMM();
  for (size_t i = 0; i < FGrids.size(); ++i) {
    TLabelGridRect& c = *FGrids[i];
    // Cell edges come from prefix sums in millimetres and are rounded once, so neighbouring cells
    // place a shared edge on the same dot.
    const int l = RoundDots(d * (x0 + Sum(FSizes[KCols], 0, c.Left).ToMM()));
    const int r = RoundDots(d * (x0 + Sum(FSizes[KCols], 0, c.Right).ToMM()));
    const int t = RoundDots(d * (y0 + Sum(FSizes[KRows], 0, c.Top).ToMM()));
    const int b = RoundDots(d * (y0 + Sum(FSizes[KRows], 0, c.Bottom).ToMM()));
    // Ends in LinesOf order: left, top, right, bottom, then the two diagonals.
    const std::pair<QPoint, QPoint> ends[] = {{{l, t}, {l, b}}, {{l, t}, {r, t}}, {{r, t}, {r, b}},
                                              {{l, b}, {r, b}}, {{l, t}, {r, b}}, {{l, b}, {r, t}}};
    const std::vector<TLabelRectLine*> lines = LinesOf(c);
    for (size_t k = 0; k < lines.size(); ++k) {
      const TLabelRectLine& line = *lines[k];
      if (!line.Enabled || line.PenStyle == KClearPen)
        continue;
      TLinePen pen;
      pen.Width = std::max(1, RoundDots(d * line.PenWidth.ToMM()));
      pen.Style = line.PenStyle;
      // Borders meet with square caps; diagonals end at the corners.
      if (k < 4)
        pen.CapStart = pen.CapEnd = 1;
      DrawPenLine(Canvas, ends[k].first, ends[k].second, pen, turn);
    }
    // Cell numbers and the dotted selection box appear only in design drawing and are drawn
    // without the page turn.
    if (!design)
      continue;
    Canvas->save();
    Canvas->setPen(Qt::black);
    Canvas->drawText(QPoint(l + 5, t + 5 + Canvas->fontMetrics().ascent()), QString::number(i + 1));
    if (c.IsSelected) {
      Canvas->setPen(QPen(KSelectColor, 1, Qt::DotLine));
      Canvas->setBrush(Qt::NoBrush);
      Canvas->drawRect(QRect(QPoint(l + 2, t + 2), QPoint(r - 2, b - 2)));
    }
    Canvas->restore();
  }
}

// Design marks are drawn only when the element is drawn as selected.
void TLabelGridEx::DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool IsDrawSelected)
{
  DrawCells(Canvas, xOff, yOff, FOwner->DotsPerMM(), 0, IsDrawSelected);
}

void TLabelGridEx::Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double, int Angle)
{
  DrawCells(Canvas, xOff, yOff, dx, Angle, false);
}

void TLabelGridEx::Save2Node(TXmlNode node) const
{
  // The table's own format lists its edges besides the base keys (which write "Selected").
  TLabelItem::Save2Node(node);
  node.SetSonLength("Right", Right());
  node.SetSonLength("Bottom", Bottom());
  node.SetSonInt("ColCnt", ColCnt());
  node.SetSonInt("RowCnt", RowCnt());
  node.vecSetSonCurrList("RowHeight", FSizes[KRows]);
  node.vecSetSonCurrList("ColWidth", FSizes[KCols]);
  TXmlNode grids = node.NodeNew("Grids");
  for (const auto& c : FGrids) {
    TXmlNode cell = grids.NodeNew("TLabelGridRect");
    cell.SetSonInt("Left", c->Left);
    cell.SetSonInt("Top", c->Top);
    cell.SetSonInt("Right", c->Right);
    cell.SetSonInt("Bottom", c->Bottom);
    const std::vector<TLabelRectLine*> lines = LinesOf(*c);
    for (size_t k = 0; k < lines.size(); ++k)
      SaveLine(cell.NodeNew(KLineKeys[k]), *lines[k]);
    cell.SetSonBool("IsSelected", c->IsSelected);
  }
}

// Either file problem, bad size lists or cells that do not tile, falls back to unit cells and is
// logged instead of failing the load.
void TLabelGridEx::Load4Node(TXmlNode node)
{
  TLabelItem::Load4Node(node);
  // Files without the edges keep those of width and height; either way the grid's sizes decide below.
  if (node.vecFindNode("Right"))
    SetRight(node.GetSonLength("Right"));
  if (node.vecFindNode("Bottom"))
    SetBottom(node.GetSonLength("Bottom"));
  // Everything loaded earlier is cleared first, because BuildGrids and the reads below only
  // append.
  FSizes[KRows].clear();
  FSizes[KCols].clear();
  FGrids.clear();
  FCur[KRows].clear();
  FCur[KCols].clear();
  node.vecGetSonCurrList("RowHeight", FSizes[KRows]);
  node.vecGetSonCurrList("ColWidth", FSizes[KCols]);
  if (!ValidSizes(FSizes[KRows]) || !ValidSizes(FSizes[KCols])) {
    LogBadGrid(QStringLiteral("row heights or column widths cannot be read"));
    FSizes[KRows] = {10_mm, 10_mm, 10_mm};
    FSizes[KCols] = {10_mm, 10_mm, 10_mm};
  }
  const TXmlNode grids = node.vecFindNode("Grids");
  for (const TXmlNode& child : grids ? grids.Children() : QList<TXmlNode>()) {
    // Reading stops at the first child that is not a cell or once there are as many cells as grid
    // positions.
    if (child.Name() != QLatin1String("TLabelGridRect") || FGrids.size() >= static_cast<size_t>(RowCnt() * ColCnt()))
      break;
    auto cell = std::make_unique<TLabelGridRect>(this);
    cell->Left = child.GetSonInt("Left", 0);
    cell->Top = child.GetSonInt("Top", 0);
    cell->Right = child.GetSonInt("Right", 0);
    cell->Bottom = child.GetSonInt("Bottom", 0);
    const std::vector<TLabelRectLine*> lines = LinesOf(*cell);
    for (size_t k = 0; k < lines.size(); ++k)
      if (const TXmlNode line = child.vecFindNode(KLineKeys[k]))
        LoadLine(line, *lines[k]);
    cell->IsSelected = child.GetSonBool("IsSelected", false);
    FGrids.push_back(std::move(cell));
  }
  // Cells that do not tile the lists are replaced with one unit cell per position.
  if (!Tiles()) {
    LogBadGrid(QStringLiteral("the cells do not cover the grid"));
    FGrids.clear();
    BuildGrids();
  }
  // Width and height come from the size sums, overriding the Right and Bottom read above.
  CacuWidth();
  CacuHeight();
  CacuCurRowCol();
}
