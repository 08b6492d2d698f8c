#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/ULabelItem.h"

class TLabelGridEx;

// One line of a cell: drawn or not, a pen style as the shape's (0..6) and a width. The caps are kept
// for the file but not drawn.
struct TLabelRectLine {
  bool Enabled{true};
  int PenStyle{0};
  int CapEnd{0};
  TLength PenWidth{TLength::FromRaw(1000)};
  int CapDash{0};
  int CapStart{0};
};

// A cell of a cell table: grid lines Left..Right and Top..Bottom, half-open, with its four borders
// and two diagonals (the diagonals off for a new cell).
class TLabelGridRect {
public:
  explicit TLabelGridRect(TLabelGridEx* owner);

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  int Area() const { return std::abs(Width() * Height()); }
  // The cell on the label in millimetres.
  QRectF ItemRect() const;

  TLabelGridEx* Owner;
  int Right{0};
  int Bottom{0};
  int Top{0};
  int Left{0};
  bool IsSelected{false};
  TLabelRectLine LineLeft;
  TLabelRectLine LineBottom;
  TLabelRectLine LineLB2RT;
  TLabelRectLine LineLT2RB;
  TLabelRectLine LineTop;
  TLabelRectLine LineRight;
};

// The cell table: rows and columns of their own sizes covered by cells that may span several of
// them. The operations keep the invariant that the cells tile the grid exactly. Questions and
// messages of an operation go through a callback, so the model shows no window.
class TLabelGridEx : public TLabelItem {
public:
  explicit TLabelGridEx(TLabelPrint* _Owner);
  ~TLabelGridEx() override;

  QString ClassName() const override { return QStringLiteral("TLabelGridEx"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  void WidthChange() override;
  void HeightChange() override;
  // The base keys, then the grid: sizes, counts and cells. A file whose cells do not tile its grid
  // opens with one cell per row and column, logged.
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  // Sizes of the current rows or columns and the lines of the selected cells, besides the base ones.
  void SetProp(TItemProp prop, const TPropValue& value) override;
  void ClearCellSelection() override;
  bool SelectCellsInBand(const QRectF& band) override;

  // Cells at page quarter turn Angle at the target's dots per millimetre; cell numbers and the
  // selection are design aids and never print.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;

  void BuildGrids();
  void CacuCurRowCol();
  void CacuWidth();
  void CacuHeight();
  void InsertCol(int idx);
  void InsertRow(int idx);
  // The last column or row is never deleted.
  void DeleteCol(int idx);
  void DeleteRow(int idx);
  void MeanCol();
  void MeanRow();
  // Merges cells that tile their bounding box into the first of them; false (with the message "不能合并")
  // when they do not.
  bool MergeEx(const std::vector<TLabelGridRect*>& rects);
  void MergeRow(int a, int b);
  void MergeCol(int a, int b);
  // A merged cell back into selected unit cells.
  void Split(TLabelGridRect* aRect);
  // A unit cell into nRow x nCol cells; counts below 1 are refused with a message.
  bool Split(TLabelGridRect* aRect, int nRow, int nCol);
  void RotateLeft();
  void RotateRight();
  void Rotate180();

  int RowCnt() const { return static_cast<int>(FSizes[KRows].size()); }
  int ColCnt() const { return static_cast<int>(FSizes[KCols].size()); }
  const QList<TLength>& RowHeights() const { return FSizes[KRows]; }
  const QList<TLength>& ColWidths() const { return FSizes[KCols]; }
  // The panel's current-row and current-column edits set these.
  void SetRowHeight(int row, TLength value) { FSizes[KRows][row] = value; }
  void SetColWidth(int col, TLength value) { FSizes[KCols][col] = value; }
  const QList<int>& CurRows() const { return FCur[KRows]; }
  const QList<int>& CurCols() const { return FCur[KCols]; }
  const std::vector<std::unique_ptr<TLabelGridRect>>& Grids() const { return FGrids; }
  TLabelGridRect* Grid(int i) const { return FGrids[static_cast<size_t>(i)].get(); }
  // Whether the cells cover every unit of the grid exactly once.
  bool Tiles() const;

  // Where messages go ("不能合并", "可以合并", refused splits); unset: nowhere.
  using TMessage = std::function<void(const QString& text, const QString& caption)>;
  void SetMessageHandler(TMessage handler) { FMessage = std::move(handler); }

  // Rows and columns are capped so that a file cannot ask for unbounded cells.
  static constexpr int KMaxCount = 100;

private:
  static constexpr int KCols = 0;
  static constexpr int KRows = 1;

  // A cell's low and high grid lines along an axis.
  static int& Lo(TLabelGridRect& c, int axis) { return axis == KCols ? c.Left : c.Top; }
  static int& Hi(TLabelGridRect& c, int axis) { return axis == KCols ? c.Right : c.Bottom; }
  void Insert(int axis, int idx);
  void Delete(int axis, int idx);
  void Mean(int axis);
  void MergeLines(int axis, int a, int b);
  void Rescale(int axis, TLength& size);
  std::unique_ptr<TLabelGridRect> UnitCell(int col, int row, bool selected);
  void Message(const char* text) const;
  void DrawCells(QPainter* Canvas, TLength xOff, TLength yOff, double d, int Angle, bool design);

  QList<TLength> FSizes[2];
  std::vector<std::unique_ptr<TLabelGridRect>> FGrids;
  QList<int> FCur[2];
  TMessage FMessage;
};
