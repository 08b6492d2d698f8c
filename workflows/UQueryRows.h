#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "model/URecordCursor.h"

class QSqlQuery;

// A query's result held whole as a read-only data set, so that grids and the workbook export walk it
// as they walk the data table. Editing throws EVantrelError.
class TQueryRows : public TRecordCursor {
public:
  // Takes every row the executed query gives; the first record becomes current.
  void Load(QSqlQuery& query);
  void Clear();

  int FilteredCount() const override { return RecordCount(); }
  int FocusedIndex() const override { return FCurrent; }
  void SetFocusedIndex(int index) override { SetRecNo(index + 1); }
  void First() override;
  void Next() override;
  bool Eof() const override { return FEof; }
  int RecordCount() const override { return static_cast<int>(FRows.size()); }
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

private:
  int ColumnIndex(const QString& name) const;
  [[noreturn]] static void ThrowReadOnly();

  QStringList FNames;
  std::vector<QList<QVariant>> FRows;
  int FCurrent{-1};
  bool FEof{true};
};
