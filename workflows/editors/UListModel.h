#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

class QTableView;
class QWidget;

// One row of a list dialog's working table: field name -> value.
using TListRow = QVariantMap;

// A column of the grid: the row field it shows and its caption.
struct TListColumn {
  QString Field;
  QString Caption;
};

// The working copy of one of the document's lists while its dialog is open: rows in list order (the
// order written back), shown read-only in a grid. Order is the row's position, so any number of rows
// moves without a temporary index.
class TListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The text a cell shows; lookups (a style's name for its number) replace the stored value.
  using TDisplay = std::function<QString(const TListRow& row, const QString& field)>;

  explicit TListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetColumns(std::vector<TListColumn> columns);
  void SetCaption(const QString& field, const QString& caption);
  void SetDisplay(TDisplay display) { FDisplay = std::move(display); }

  int Count() const { return static_cast<int>(FRows.size()); }
  const TListRow& Row(int row) const { return FRows.at(static_cast<size_t>(row)); }
  const std::vector<TListRow>& Rows() const { return FRows; }
  QVariant Value(int row, const QString& field) const { return Row(row).value(field); }

  void Clear();
  int Append(const TListRow& row);
  void SetRow(int row, const TListRow& values);
  void Remove(int row);
  // Moves a row to another position; the rows between shift by one.
  void Move(int from, int to);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  std::vector<TListColumn> FColumns;
  std::vector<TListRow> FRows;
  TDisplay FDisplay;
};

// The read-only grid of a list: whole rows selected one at a time, the last column stretched, every
// column at least as wide as its caption.
QTableView* CreateListGrid(TListModel* model, QWidget* parent);
