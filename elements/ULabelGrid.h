#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

#include "model/ULabelItem.h"

// The simple table: a ruled grid of rows and columns whose sizes are lists of millimetres, four
// optional outer lines of one width and full-length inner lines of another. It has no cell contents.
// Its width and height always equal the sums of its lists; sizing it with the mouse rescales them.
class TLabelGrid : public TLabelItem {
public:
  explicit TLabelGrid(TLabelPrint* _Owner);

  QString ClassName() const override { return QStringLiteral("TLabelGrid"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  void WidthChange() override;
  void HeightChange() override;
  void Save2Node(TXmlNode node) const override;
  // Bad values of a file are defaulted or floored and logged; the load never fails on them.
  void Load4Node(TXmlNode node) override;
  // A size list that is no list of lengths leaves the table as it was.
  void SetProp(TItemProp prop, const TPropValue& value) override;
  // One "LINE" command per drawn line.
  void ConvertToCmd(QString& sb, float dx, TLength xOff, TLength yOff) const override;

  // The lines at page quarter turn Angle (0..3) in dots per millimetre; widths follow dx.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
  // Every column (row) the width (height) divided by the count; the size itself stays.
  void EqualCols();
  void EqualRows();

  // Lists are written with "." as decimal separator in every locale, the entries joined by ",".
  QString ColumnWidths() const { return ListText(FColumnWidths); }
  QString RowHeights() const { return ListText(FRowHeights); }
  // A list text sets the count and the size; an entry that is no length throws EVantrelError and
  // leaves the table as it was.
  void SetColumnWidths(const QString& value);
  void SetRowHeights(const QString& value);
  // Counts are floored at 1 and capped at KMaxCount; a list is cut or extended with its last entry.
  int ColumnCnt() const { return static_cast<int>(FColumnWidths.size()); }
  int RowCnt() const { return static_cast<int>(FRowHeights.size()); }
  void SetColumnCnt(int value);
  void SetRowCnt(int value);
  const QList<TLength>& ColumnWidthList() const { return FColumnWidths; }
  const QList<TLength>& RowHeightList() const { return FRowHeights; }

  TLength LineWidthBorder() const { return FLineWidthBorder; }
  void SetLineWidthBorder(TLength value) { FLineWidthBorder = value; }
  TLength LineWidthInner() const { return FLineWidthInner; }
  void SetLineWidthInner(TLength value) { FLineWidthInner = value; }
  bool HasTopLine() const { return FHasTopLine; }
  void SetHasTopLine(bool value) { FHasTopLine = value; }
  bool HasLeftLine() const { return FHasLeftLine; }
  void SetHasLeftLine(bool value) { FHasLeftLine = value; }
  bool HasRightLine() const { return FHasRightLine; }
  void SetHasRightLine(bool value) { FHasRightLine = value; }
  bool HasBottomLine() const { return FHasBottomLine; }
  void SetHasBottomLine(bool value) { FHasBottomLine = value; }

  static constexpr int KMaxCount = 1000;

  // A line of the table in dots, unturned, with its width in millimetres.
  struct TGridLine {
    QPoint P;
    QPoint Q;
    TLength Width;
  };
  // The lines drawn at s dots per millimetre, outer and inner, in drawing order.
  std::vector<TGridLine> LineWalk(double s, TLength xOff, TLength yOff) const;

  // Reads a list text: entries cut at every ","; false when an entry is no length.
  static bool ParseList(const QString& text, QList<TLength>& list);
  static QString ListText(const QList<TLength>& list);

private:
  static TLength Sum(const QList<TLength>& list);
  static void SetCount(QList<TLength>& list, int count);
  // Every entry scaled so that the list sums to total.
  static void Rescale(QList<TLength>& list, TLength total);
  static void Equalise(QList<TLength>& list, TLength total);

  TLength FLineWidthBorder{TLength::FromRaw(5000)};
  QList<TLength> FRowHeights;
  TLength FLineWidthInner{TLength::FromRaw(2000)};
  QList<TLength> FColumnWidths;
  bool FHasBottomLine{true};
  bool FHasTopLine{true};
  bool FHasLeftLine{true};
  bool FHasRightLine{true};
};
