/*
 * Holds a list dialog's working rows as a read-only Qt table model and builds the grid that shows
 * them. Every change to rows or columns runs inside the model's reset, insert, remove or move
 * notifications, or emits dataChanged or headerDataChanged, so an attached view stays in step. The
 * grid widens a column whenever its caption changes or the model resets. A cell shows the text of
 * the display function when one is set, or else the stored field value.
 */
#include "workflows/editors/UListModel.h"

#include <QHeaderView>
#include <QTableView>

QTableView* CreateListGrid(TListModel* model, QWidget* parent)
{
  auto* grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("cxGrid1"));
  grid->setModel(model);
  // Cells never edit; rows change only through the row editor and the model's own methods.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->hide();
  // Captions change with the language and may outgrow their columns: a column is never narrower
  // than its whole caption.
  const auto fitCaptions = [grid] {
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
      if (!header->isSectionHidden(c) && header->sectionSize(c) < header->sectionSizeHint(c))
        header->resizeSection(c, header->sectionSizeHint(c));
  };
  // SetCaption sends header changes, while SetColumns and Clear send resets, so both signals can
  // change the caption widths.
  QObject::connect(model, &QAbstractItemModel::headerDataChanged, grid, fitCaptions);
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, fitCaptions);
  // The captions the model already has are fitted once, before any signal arrives.
  fitCaptions();
  return grid;
}

void TListModel::SetColumns(std::vector<TListColumn> columns)
{
  beginResetModel();
  FColumns = std::move(columns);
  endResetModel();
}

void TListModel::SetCaption(const QString& field, const QString& caption)
{
  // Every column that shows the field takes the caption, and each such column sends its own header
  // notice.
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (FColumns[c].Field == field) {
      FColumns[c].Caption = caption;
      emit headerDataChanged(Qt::Horizontal, static_cast<int>(c), static_cast<int>(c));
    }
}

void TListModel::Clear()
{
  beginResetModel();
  FRows.clear();
  endResetModel();
}

int TListModel::Append(const TListRow& row)
{
  // New rows always go at the end, so the index returned is the old count: 0 for an empty table.
  const int at = Count();
  beginInsertRows(QModelIndex(), at, at);
  FRows.push_back(row);
  endInsertRows();
  return at;
}

void TListModel::SetRow(int row, const TListRow& values)
{
  // std::vector::at throws std::out_of_range for a row outside the table, before any notice is
  // sent.
  FRows.at(static_cast<size_t>(row)) = values;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TListModel::Remove(int row)
{
  // A row outside the table is ignored without an error.
  if (row < 0 || row >= Count())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  FRows.erase(FRows.begin() + row);
  endRemoveRows();
}

void TListModel::Move(int from, int to)
{
  if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
    return;
  // Qt names the destination as the row before which the moved row lands.
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  // Example: moving row 1 to 3 in A B C D passes destination 4 to Qt; the erase leaves A C D and
  // the insert at 3 gives A C D B.
  TListRow moved = std::move(FRows[static_cast<size_t>(from)]);
  FRows.erase(FRows.begin() + from);
  FRows.insert(FRows.begin() + to, std::move(moved));
  endMoveRows();
}

int TListModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : Count();
}

int TListModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
  // Tooltips carry the same text as the cell.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
    return {};
  const TListRow& row = Row(index.row());
  const QString& field = FColumns.at(static_cast<size_t>(index.column())).Field;
  // With no display function, the stored QVariant itself is shown.
  return FDisplay ? QVariant(FDisplay(row, field)) : row.value(field);
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  return section >= 0 && section < columnCount() ? FColumns[static_cast<size_t>(section)].Caption : QVariant();
}
