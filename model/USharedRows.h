#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "formats/UDataTable.h"

// The shared data rows: the table "tb1" of the settings database, held in memory for the grid and
// the print job. Every posted record and every delete is written into "tb1" first and kept in memory
// only once the file holds it; a refused write drops the pending edit, re-reads the rows from the file
// (a failed bulk run does so once, when it ends) and throws EDatabaseError.
// Rows are addressed by "id", the table's integer key.
class TSharedRows : public TDataTable {
public:
  explicit TSharedRows(QString connectionName) : FConnectionName(std::move(connectionName)) {}

  void Post() override;
  void Delete() override;
  // Re-reads "tb1"; the record number is kept.
  void Refresh() override;
  // One transaction: a failure keeps what was stored before it, and the rows are re-read from the
  // file so that they show what it holds.
  void Bulk(const std::function<void()>& edits) override;

private:
  struct TWritten {
    QVariant LastId;
    int Rows;
  };

  QSqlDatabase Database() const;
  TRecord StoredRecord() const;
  QVariant Insert(const TRecord& record);
  void Update(const TRecord& record, const TRecord& stored);
  // Runs a statement with values bound by position; within a bulk run it is prepared once per key.
  TWritten Execute(quint32 key, const QString& sql, const QVariantList& values);
  void RecoverFromFile();
  void RecoverOutsideBulk();

  QString FConnectionName;
  bool FInBulk{false};
  // Statements reused within a bulk run, by the set of columns they write.
  QHash<quint32, QSqlQuery> FStatements;
};
