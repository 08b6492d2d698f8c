/*
 * Holds a query's result as a list of names plus rows of values and keeps a cursor over them.
 * FCurrent is -1 only when there are no rows.
 */
#include "workflows/UQueryRows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "model/UError.h"

void TQueryRows::Load(QSqlQuery& query)
{
  Clear();
  const QSqlRecord columns = query.record();
  for (int i = 0; i < columns.count(); ++i)
    FNames << columns.fieldName(i);
  while (query.next()) {
    QList<QVariant> row;
    row.reserve(columns.count());
    for (int i = 0; i < columns.count(); ++i)
      row << query.value(i);
    // The query is read in full here, so later scrolling never touches the database.
    FRows.push_back(std::move(row));
  }
  First();
}

void TQueryRows::Clear()
{
  FNames.clear();
  FRows.clear();
  FCurrent = -1;
  FEof = true;
  DoAfterScroll();
}

void TQueryRows::First()
{
  FCurrent = FRows.empty() ? -1 : 0;
  FEof = FRows.empty();
  DoAfterScroll();
}

void TQueryRows::Next()
{
  // Calling Next on the last row sets Eof but keeps that row current.
  if (FCurrent + 1 < RecordCount())
    ++FCurrent;
  else
    FEof = true;
  DoAfterScroll();
}

void TQueryRows::SetRecNo(int recNo)
{
  // Out-of-range numbers are clamped. With 3 rows, 0 selects record 1 and 9 selects record 3. Eof
  // is cleared.
  FCurrent = FRows.empty() ? -1 : std::clamp(recNo, 1, RecordCount()) - 1;
  FEof = FRows.empty();
  DoAfterScroll();
}

QVariant TQueryRows::FieldValue(const QString& name) const
{
  const int column = ColumnIndex(name);
  // An unknown name throws even when there are no rows.
  if (column < 0)
    throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
  return FCurrent < 0 ? QVariant() : FRows[size_t(FCurrent)][column];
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
  // Matching ignores case, and with duplicate names the first column wins.
  for (int i = 0; i < FNames.size(); ++i)
    if (FNames[i].compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TQueryRows::ThrowReadOnly()
{
  throw EVantrelError(QStringLiteral("Dataset is read-only"));
}
