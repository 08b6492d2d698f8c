/*
 * Reads the rows of one table as a read-only record cursor, one page of KPageRows rows at a time.
 * Open first runs a zero-row select to learn the table's columns, then walks every matching key in
 * order to count the rows and note the first and last key of each page, and builds one page
 * statement bounded by those keys. Row reads a page on demand through QueryPage and ReadRows and
 * keeps up to KKeptPages pages in FPages, the most recently used at the front. The cursor methods
 * move FCurrent and FEof over FCount and call DoAfterScroll, while Append, SetFieldValue, Post and
 * Delete throw through ThrowReadOnly.
 */
#include "workflows/data/UQueryRows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/UError.h"

namespace {

// Prepares and runs one statement on the named connection, binding each map entry as a named
// parameter; a failing prepare or exec throws EVantrelError carrying the driver's message.
QSqlQuery Run(const QString& connectionName, const QString& sql, const QVariantMap& params)
{
  QSqlQuery query(QSqlDatabase::database(connectionName));
  // Each result is read once from first row to last, so the driver need not keep rows for
  // scrolling back.
  query.setForwardOnly(true);
  if (!query.prepare(sql))
    throw EVantrelError(query.lastError().text());
  // A colon is put before each key, so an entry "id" binds ":id" in the statement.
  for (auto it = params.begin(); it != params.end(); ++it)
    query.bindValue(u':' + it.key(), it.value());
  if (!query.exec())
    throw EVantrelError(query.lastError().text());
  return query;
}

} // namespace

void TQueryRows::Open(const QString& connectionName, const QString& table, const QString& condition,
                      const QVariantMap& params, const QString& key, const QStringList& columns)
{
  // Drops everything from a previous open before any statement runs.
  Clear();
  // "limit 0" returns no rows but still yields the column names in table order; `table` is
  // inserted as given.
  const QSqlRecord tableColumns = Run(connectionName, QStringLiteral("select * from %1 limit 0").arg(table), {}).record();
  QStringList selected;
  // Matching columns keep table order and are double-quoted with inner quotes doubled, so a column
  // ab"c becomes "ab""c".
  for (int i = 0; i < tableColumns.count(); ++i)
    if (columns.contains(tableColumns.fieldName(i), Qt::CaseInsensitive))
      selected << QLatin1Char('"') + QString(tableColumns.fieldName(i)).replace('"', QLatin1String("\"\"")) + QLatin1Char('"');
  // A table without any of them still shows how many rows it has.
  if (selected.isEmpty())
    selected << key;
  // `key` is both the selected column and the sort order, so the keys arrive in the order the
  // pages will use.
  QSqlQuery keys = Run(connectionName,
                       QStringLiteral("select %1 from %2 where %3 order by %1").arg(key, table, condition), params);
  int count = 0;
  while (keys.next()) {
    // A new page starts at the 1st, 257th, 513th key and so on: 600 keys give three pages holding
    // keys 1–256, 257–512 and 513–600.
    if (count % KPageRows == 0)
      FPageKeys.push_back({keys.value(0), {}});
    // Overwritten for every key, so once the loop ends it holds each page's final key.
    FPageKeys.back().Last = keys.value(0);
    ++count;
  }
  FConnectionName = connectionName;
  FParams = params;
  // Each page holds only the keys it held at the count: a row deleted since then leaves its page
  // shorter rather than pulling a row of the next page in.
  FPageSql = QStringLiteral("select %5 from %2 where (%3) and %1 >= :page_first and %1 <= :page_last order by %1 limit %4")
               .arg(key, table, condition)
               .arg(KPageRows)
               .arg(selected.join(QStringLiteral(", ")));
  // Page 0 is read even when nothing was counted; FPageKeys is then empty, QueryPage binds nulls,
  // a comparison with null selects no rows, and record() still supplies the column names.
  QSqlQuery first = QueryPage(0);
  const QSqlRecord names = first.record();
  for (int i = 0; i < names.count(); ++i) {
    FNames << names.fieldName(i);
    // One null per column, so a row missing from a short page reads as nulls of the right width.
    FMissingRow << QVariant();
  }
  // The first page stays cached, so the first record needs no second query.
  FPages.push_front({0, ReadRows(first)});
  FCount = count;
  First();
}

void TQueryRows::Clear()
{
  FConnectionName.clear();
  FPageSql.clear();
  FParams.clear();
  FNames.clear();
  FCount = 0;
  FPageKeys.clear();
  FMissingRow.clear();
  FPages.clear();
  FCurrent = -1;
  FEof = true;
  // Listeners are told even on a clear, with the cursor at no record.
  DoAfterScroll();
}

QSqlQuery TQueryRows::QueryPage(int index) const
{
  QVariantMap params = FParams;
  // An index past FPageKeys, which only happens when no rows were counted, binds two nulls.
  const TPageKeys keys = index < int(FPageKeys.size()) ? FPageKeys[size_t(index)] : TPageKeys{};
  // Inserted after the caller's parameters, so these two names override any of the caller's with
  // the same name.
  params.insert(QStringLiteral("page_first"), keys.First);
  params.insert(QStringLiteral("page_last"), keys.Last);
  return Run(FConnectionName, FPageSql, params);
}

std::vector<QList<QVariant>> TQueryRows::ReadRows(QSqlQuery& query)
{
  // Each row becomes a list of `columns` values in column order.
  const int columns = query.record().count();
  std::vector<QList<QVariant>> rows;
  while (query.next()) {
    QList<QVariant> row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row << query.value(i);
    rows.push_back(std::move(row));
  }
  return rows;
}

const QList<QVariant>& TQueryRows::Row(int recIndex) const
{
  // With 256 rows per page, recIndex 600 is page 2 and row 88 within it. The returned reference
  // holds only until the next call, since a later call can rotate or drop pages.
  const int index = recIndex / KPageRows;
  auto page = std::find_if(FPages.begin(), FPages.end(), [index](const TPage& p) { return p.Index == index; });
  if (page == FPages.end()) {
    QSqlQuery query = QueryPage(index);
    FPages.push_front({index, ReadRows(query)});
    // Drops the least recently used page once more than KKeptPages are held.
    if (FPages.size() > KKeptPages)
      FPages.pop_back();
    page = FPages.begin();
  } else if (page != FPages.begin()) {
    // Moves the hit to the front; the pages that were before it each move back by one and keep
    // their order.
    std::rotate(FPages.begin(), page, std::next(page));
    page = FPages.begin();
  }
  // Rows deleted since the count read as empty at the end of their page.
  const size_t row = size_t(recIndex % KPageRows);
  return row < page->Rows.size() ? page->Rows[row] : FMissingRow;
}

QVariant TQueryRows::Value(int recIndex, int column) const
{
  // An out-of-range index or column gives a null value without touching the database; an in-range
  // one may read a page.
  if (recIndex < 0 || recIndex >= FCount || column < 0 || column >= FNames.size())
    return {};
  return Row(recIndex)[column];
}

void TQueryRows::First()
{
  // With no rows there is no current record and Eof is set at once.
  FCurrent = FCount == 0 ? -1 : 0;
  FEof = FCount == 0;
  DoAfterScroll();
}

void TQueryRows::Next()
{
  // Past the last record FCurrent stays on it and only FEof turns true.
  if (FCurrent + 1 < RecordCount())
    ++FCurrent;
  else
    FEof = true;
  DoAfterScroll();
}

void TQueryRows::SetRecNo(int recNo)
{
  // Clamped to 1..RecordCount: with 10 records, 0 goes to record 1 (index 0) and 15 to record 10
  // (index 9). Eof is cleared whenever there are rows.
  FCurrent = FCount == 0 ? -1 : std::clamp(recNo, 1, RecordCount()) - 1;
  FEof = FCount == 0;
  DoAfterScroll();
}

QVariant TQueryRows::FieldValue(const QString& name) const
{
  const int column = ColumnIndex(name);
  // An unknown name throws; with no current record Value returns null.
  if (column < 0)
    throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
  return Value(FCurrent, column);
}

void TQueryRows::Append()
{
  ThrowReadOnly();
}

void TQueryRows::SetFieldValue(const QString&, const QVariant&)
{
  ThrowReadOnly();
}

void TQueryRows::Post()
{
  ThrowReadOnly();
}

void TQueryRows::Delete()
{
  ThrowReadOnly();
}

int TQueryRows::ColumnIndex(const QString& name) const
{
  // Linear and case-insensitive; the first matching name wins.
  for (int i = 0; i < FNames.size(); ++i)
    if (FNames[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TQueryRows::ThrowReadOnly()
{
  throw EVantrelError(QStringLiteral("Dataset is read-only"));
}
