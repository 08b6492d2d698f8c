#include "model/USharedRows.h"

#include <QSqlError>
#include <QSqlRecord>

#include "model/UKnownErrors.h"

namespace {

constexpr int KIdField = 0;
// Statement keys: the written columns as bits, and these for the other statements.
constexpr quint32 KUpdateKey = 1u << 31;
constexpr quint32 KDeleteKey = 1u << 30;

QString Quoted(int field)
{
  return '"' + TDataTable::FieldDefs()[size_t(field)].Name + '"';
}

} // namespace

QSqlDatabase TSharedRows::Database() const
{
  return QSqlDatabase::database(FConnectionName, false);
}

TSharedRows::TWritten TSharedRows::Execute(quint32 key, const QString& sql, const QVariantList& values)
{
  QSqlQuery single(Database());
  QSqlQuery* q = &single;
  if (FInBulk) {
    auto it = FStatements.find(key);
    if (it == FStatements.end()) it = FStatements.insert(key, QSqlQuery(Database()));
    q = &*it;
  }
  if (q->lastQuery() != sql) {
    q->setForwardOnly(true);
    if (!q->prepare(sql)) throw EDatabaseError(q->lastError());
  }
  for (int i = 0; i < values.size(); ++i)
    q->bindValue(i, values[i]);
  if (!q->exec()) throw EDatabaseError(q->lastError());
  return {q->lastInsertId(), q->numRowsAffected()};
}

void TSharedRows::Refresh()
{
  Post();
  QSqlQuery q(Database());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("select * from tb1"))) throw EDatabaseError(q.lastError());
  // Columns are matched to fields by name once; "tb1" may hold columns of its own.
  const QSqlRecord header = q.record();
  std::vector<std::pair<int, int>> columns;
  for (int i = 0; i < header.count(); ++i)
    if (const int f = FieldIndex(header.fieldName(i)); f >= 0) columns.emplace_back(i, f);
  TDataTable rows;
  while (q.next()) {
    rows.Append();
    for (const auto& [column, field] : columns)
      rows.SetFieldValueAt(field, q.value(column));
    rows.Post();
  }
  const int recNo = RecNo();
  Assign(std::move(rows));
  SetRecNo(recNo);
}

TDataTable::TRecord TSharedRows::StoredRecord() const
{
  TRecord stored;
  for (int f = 0; f < FieldCount(); ++f)
    stored.push_back(Value(RecNo() - 1, f));
  return stored;
}

void TSharedRows::Post()
{
  const std::optional<TRecord> pending = PendingRecord();
  if (!pending) return;
  try {
    if (PendingAppend())
      TDataTable::SetFieldValue(QStringLiteral("id"), Insert(*pending));
    else
      Update(*pending, StoredRecord());
  } catch (...) {
    Cancel();
    RecoverOutsideBulk();
    throw;
  }
  TDataTable::Post();
}

// Only the columns that hold a value are written, so that the table's defaults apply to the others.
QVariant TSharedRows::Insert(const TRecord& record)
{
  quint32 key = 0;
  QStringList columns;
  QVariantList values;
  for (int f = 0; f < FieldCount(); ++f)
    if (!record[size_t(f)].isNull()) {
      key |= 1u << f;
      columns << Quoted(f);
      values << record[size_t(f)];
    }
  const QString sql = columns.isEmpty() ? QStringLiteral("insert into tb1 default values")
                                        : QStringLiteral("insert into tb1(%1) values(%2)")
                                              .arg(columns.join(','), QStringList(columns.size(), "?").join(','));
  const TWritten written = Execute(key, sql, values);
  // "id" is the table's integer key, so a new row's own number is its id.
  return record[KIdField].isNull() ? written.LastId : record[KIdField];
}

// Only the columns the edit changed are written: a text longer than the grid keeps is not cut short.
void TSharedRows::Update(const TRecord& record, const TRecord& stored)
{
  if (stored[KIdField].isNull() || record[KIdField] != stored[KIdField])
    throw EVantrelError(QStringLiteral("A shared data row is changed only by its id"));
  quint32 key = KUpdateKey;
  QStringList sets;
  QVariantList values;
  for (int f = KIdField + 1; f < FieldCount(); ++f)
    if (record[size_t(f)] != stored[size_t(f)]) {
      key |= 1u << f;
      sets << Quoted(f) + QStringLiteral(" = ?");
      values << record[size_t(f)];
    }
  if (sets.isEmpty()) return;
  values << stored[KIdField];
  const TWritten written = Execute(key, QStringLiteral("update tb1 set %1 where id = ?").arg(sets.join(',')), values);
  if (written.Rows != 1)
    throw EVantrelError(QStringLiteral("Shared data row %1 is no longer in \"tb1\"").arg(stored[KIdField].toString()));
}

void TSharedRows::Delete()
{
  if (PendingAppend() || RecNo() == 0) {
    TDataTable::Delete();
    return;
  }
  const QVariant id = Value(RecNo() - 1, KIdField);
  if (id.isNull()) throw EVantrelError(QStringLiteral("A shared data row is deleted only by its id"));
  try {
    // A row already gone from the file, or held under another id, is not reported as deleted.
    if (Execute(KDeleteKey, QStringLiteral("delete from tb1 where id = ?"), {id}).Rows != 1) {
      const QString text = QStringLiteral("Shared data row %1 is no longer in \"tb1\"").arg(id.toString());
      throw EDatabaseError(QSqlError(QString(), text, QSqlError::StatementError));
    }
  } catch (...) {
    RecoverOutsideBulk();
    throw;
  }
  TDataTable::Delete();
}

void TSharedRows::Bulk(const std::function<void()>& edits)
{
  if (FInBulk) {
    edits();
    return;
  }
  QSqlDatabase db = Database();
  if (!db.transaction()) throw EDatabaseError(db.lastError());
  FInBulk = true;
  try {
    edits();
  } catch (...) {
    FInBulk = false;
    FStatements.clear();
    // What was stored before the failure stays, as it would have without the transaction.
    if (!db.commit()) db.rollback();
    RecoverFromFile();
    throw;
  }
  FInBulk = false;
  FStatements.clear();
  if (!db.commit()) {
    const QSqlError error = db.lastError();
    db.rollback();
    RecoverFromFile();
    throw EDatabaseError(error);
  }
}

// After a failed run the file decides; when it cannot even be read, no row is shown rather than rows
// it may not hold.
void TSharedRows::RecoverFromFile()
{
  // A pending edit or new row would otherwise be posted by the re-read, outside any transaction.
  Cancel();
  try {
    Refresh();
  } catch (...) {
    Reopen();
  }
}

// A failed bulk run re-reads once, when it ends.
void TSharedRows::RecoverOutsideBulk()
{
  if (!FInBulk) RecoverFromFile();
}
