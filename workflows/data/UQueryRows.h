#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <vector>

#include "formats/URecordCursor.h"

class QSqlQuery;

// The rows that a condition selects from one table, in the order of its unique integer key, as a
// read-only data set read a page at a time: only the first and last key of each page and a few recent
// pages stay in memory, and no statement stays open between reads, so that printing can go on storing
// records while they are shown. Rows stored after Open are not part of it; rows deleted since empty
// the end of their page, so no row shows twice or on another page. Editing throws EVantrelError.
class TQueryRows : public TRecordCursor {
public:
  // Counts "select * from <table> where <condition> order by <key>" and notes the keys that bound
  // each page; the first record becomes current. Only the table's columns named in `columns` are read (compared
  // case-insensitively, in table order), so unused wide columns cost nothing. The table comes quoted;
  // the condition's parameters are bound by name. Engine failures throw EVantrelError with the
  // engine's message.
  void Open(const QString& connectionName, const QString& table, const QString& condition,
            const QVariantMap& params, const QString& key, const QStringList& columns);
  void Clear();

  // The value in column `column` of FieldNames() of record `recIndex` (0-based), without moving the
  // current record.
  QVariant Value(int recIndex, int column) const;
  // -1 when no column has that name (compared case-insensitively).
  int ColumnIndex(const QString& name) const;

  int FilteredCount() const override { return RecordCount(); }
  int FocusedIndex() const override { return FCurrent; }
  void SetFocusedIndex(int index) override { SetRecNo(index + 1); }
  void First() override;
  void Next() override;
  bool Eof() const override { return FEof; }
  int RecordCount() const override { return FCount; }
  int RecNo() const override { return FCurrent + 1; }
  void SetRecNo(int recNo) override;
  QStringList FieldNames() const override { return FNames; }
  bool HasField(const QString& name) const override { return ColumnIndex(name) >= 0; }
  QVariant FieldValue(const QString& name) const override;
  void Append() override;
  void SetFieldValue(const QString& name, const QVariant& value) override;
  void Post() override;
  void Cancel() override {}
  void Delete() override;
  void Refresh() override {}

  static constexpr int KPageRows = 256;
  static constexpr size_t KKeptPages = 8;

private:
  struct TPage {
    int Index{0};
    std::vector<QList<QVariant>> Rows;
  };
  const QList<QVariant>& Row(int recIndex) const;
  QSqlQuery QueryPage(int index) const;
  static std::vector<QList<QVariant>> ReadRows(QSqlQuery& query);
  [[noreturn]] static void ThrowReadOnly();

  QString FConnectionName;
  QString FPageSql;
  QVariantMap FParams;
  QStringList FNames;
  int FCount{0};
  struct TPageKeys {
    QVariant First;
    QVariant Last;
  };
  std::vector<TPageKeys> FPageKeys;
  QList<QVariant> FMissingRow;
  // Most recently read first.
  mutable std::deque<TPage> FPages;
  int FCurrent{-1};
  bool FEof{true};
};
