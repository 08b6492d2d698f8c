#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "workflows/data/UGridFilter.h"

class TDataTable;

// The data grid's rows: the data table's records in the view that its filter and order give, which
// is also the order the print job walks. The model sets both on the table and keeps the same row
// list for display, so that showing a row never moves the table's current record.
class TDataGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  struct TColumn {
    QString Field;
    QString Caption;
    int Width{80};
    bool Visible{true};
  };

  explicit TDataGridModel(QObject* parent = nullptr);

  // Null shows nothing.
  void SetTable(TDataTable* table);
  TDataTable* Table() const { return FTable; }
  // The data table's own columns in order: id, print_cnt, print_time, field1 .. field20.
  static std::vector<TColumn> DefaultColumns();
  void SetColumns(std::vector<TColumn> columns);
  const std::vector<TColumn>& Columns() const { return FColumns; }

  void SetFilter(const TGridFilter& filter);
  const TGridFilter& Filter() const { return FFilter; }
  // An empty field name keeps record order.
  void SetOrder(const QString& fieldName, bool descending = false);
  // Re-reads the rows after the table's records changed.
  void Reload();
  // Repaints every row after values changed in place.
  void ValuesChanged();

  int RecIndex(int row) const { return FRows.at(size_t(row)); }
  // -1 when the record is not in view.
  int RowOfRecIndex(int recIndex) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  void RebuildRows();

  TDataTable* FTable{nullptr};
  std::vector<TColumn> FColumns{DefaultColumns()};
  std::vector<int> FFieldIndexes;
  TGridFilter FFilter;
  int FOrderField{-1};
  bool FOrderDescending{false};
  std::vector<int> FRows;
  std::vector<int> FRowOf;
};
