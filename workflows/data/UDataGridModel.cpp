/*
 * Supplies the data grid's rows by mapping each visible row to a data-table record and back.
 * SetFilter and SetOrder store the choice and pass it through SetTable, which applies it to the
 * table itself and then rebuilds the row list the same way, so the grid and the table agree on the
 * view. RebuildRows fills FRows (row to record) and FRowOf (record to row, -1 when hidden). Reload
 * must follow any change to the table's records, and ValuesChanged follows edits made in place.
 */
#include "workflows/data/UDataGridModel.h"

#include <algorithm>
#include <vector>

#include "formats/UDataTable.h"

namespace {

// The data table's order rule: empty values first, whole numbers by value, texts by code units.
int CompareValues(const QVariant& a, const QVariant& b)
{
  // Null sorts before any value: a null and b set gives 0 - 1 = -1, two nulls compare equal.
  if (a.isNull() || b.isNull()) return int(b.isNull()) - int(a.isNull());
  // Both ints compare by value, so 9 sorts before 10; any other pair falls back to text
  // comparison, where "10" sorts before "9".
  if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int) return (a.toInt() > b.toInt()) - (a.toInt() < b.toInt());
  return a.toString().compare(b.toString());
}

} // namespace

TDataGridModel::TDataGridModel(QObject* parent) : QAbstractTableModel(parent)
{
  SetColumns(DefaultColumns());
}

std::vector<TDataGridModel::TColumn> TDataGridModel::DefaultColumns()
{
  // Default widths are in pixels: 60 for id, 70 for print_cnt, 130 for print_time, 100 for each
  // numbered field.
  std::vector<TColumn> columns{{"id", "序号", 60}, {"print_cnt", "打印次数", 70}, {"print_time", "打印时间", 130}};
  for (int i = 1; i <= 20; ++i)
    columns.push_back({QStringLiteral("field%1").arg(i), QStringLiteral("字段%1").arg(i), 100});
  return columns;
}

void TDataGridModel::SetColumns(std::vector<TColumn> columns)
{
  beginResetModel();
  FColumns = std::move(columns);
  FFieldIndexes.clear();
  for (const TColumn& c : FColumns)
    FFieldIndexes.push_back(TDataTable::FieldIndex(c.Field));
  endResetModel();
}

void TDataGridModel::SetTable(TDataTable* table)
{
  FTable = table;
  if (FTable) {
    // The table gets the same filter and order as the grid, so the records it walks match the rows
    // shown; an empty filter clears the table's filter.
    FTable->SetFilter(FFilter.IsEmpty() ? TDataTable::TFilter() : [f = FFilter](const TDataTable& t, int rec) { return f.Matches(t, rec); });
    FTable->SetOrder(FOrderField < 0 ? QString() : TDataTable::FieldDefs()[size_t(FOrderField)].Name, FOrderDescending);
  }
  // Reached from SetFilter and SetOrder too, so every change of view rebuilds the rows.
  Reload();
}

void TDataGridModel::SetFilter(const TGridFilter& filter)
{
  FFilter = filter;
  SetTable(FTable);
}

void TDataGridModel::SetOrder(const QString& fieldName, bool descending)
{
  // An unknown field name also gives -1, which keeps record order.
  FOrderField = fieldName.isEmpty() ? -1 : TDataTable::FieldIndex(fieldName);
  FOrderDescending = descending;
  SetTable(FTable);
}

void TDataGridModel::Reload()
{
  beginResetModel();
  RebuildRows();
  endResetModel();
}

void TDataGridModel::ValuesChanged()
{
  // Nothing is emitted for an empty grid, since index(-1, ...) would be invalid.
  if (!FRows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TDataGridModel::RebuildRows()
{
  FRows.clear();
  const int count = FTable ? FTable->RecordCount() : 0;
  for (int i = 0; i < count; ++i)
    if (FFilter.IsEmpty() || FFilter.Matches(*FTable, i)) FRows.push_back(i);
  if (FOrderField >= 0) {
    // The table makes a value on each read: the keys are read once, not for every comparison.
    std::vector<QVariant> keys(static_cast<size_t>(count));
    for (int rec : FRows)
      keys[size_t(rec)] = FTable->Value(rec, FOrderField);
    // A stable sort keeps record order among equal keys, in both directions.
    std::stable_sort(FRows.begin(), FRows.end(), [this, &keys](int a, int b) {
      const int c = CompareValues(keys[size_t(a)], keys[size_t(b)]);
      return FOrderDescending ? c > 0 : c < 0;
    });
  }
  // Records outside the view keep -1, which RowOfRecIndex returns for them.
  FRowOf.assign(size_t(count), -1);
  for (size_t row = 0; row < FRows.size(); ++row)
    FRowOf[size_t(FRows[row])] = int(row);
}

int TDataGridModel::RowOfRecIndex(int recIndex) const
{
  // Indexes outside the table size also give -1.
  return recIndex >= 0 && recIndex < int(FRowOf.size()) ? FRowOf[size_t(recIndex)] : -1;
}

int TDataGridModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FRows.size());
}

int TDataGridModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const
{
  if (!FTable || !index.isValid()) return {};
  const int rec = FRows[size_t(index.row())];
  // A row whose record went with a table emptied elsewhere shows nothing until the grid reloads.
  if (rec >= FTable->RecordCount()) return {};
  const int field = FFieldIndexes[size_t(index.column())];
  // The id column shows the record's position in the table, whatever id it stores.
  const bool idColumn = field == TDataTable::FieldIndex(QStringLiteral("id"));
  if (role == Qt::TextAlignmentRole && idColumn) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // Record 0 shows as 1.
  if (idColumn) return rec + 1;
  // ToolTipRole gets the same value as DisplayRole, so a long cell can be read in full.
  return field < 0 ? QVariant() : FTable->Value(rec, field);
}

QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == Qt::DisplayRole) return FColumns.at(size_t(section)).Caption;
  return {};
}
