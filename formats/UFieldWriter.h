#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <vector>

class TDataTable;
class TRecordCursor;

// Appends records to a data set by the position of each value in the list of field names. The data
// table's fields are looked up once, not by name for every value.
class TFieldWriter {
public:
  TFieldWriter(TRecordCursor& dataSet, const QStringList& fieldNames);
  int Count() const { return int(FNames.size()); }
  // The named field at a position; false for an empty name.
  bool Named(int n) const { return !FNames[n].isEmpty(); }
  bool IsInteger(int n) const { return FIntegers[size_t(n)]; }
  void Append();
  void Set(int n, const QVariant& value);
  // A text value as UTF-8, which the data table stores as it is.
  void SetUtf8(int n, QByteArrayView text);
  void Post();

private:
  TRecordCursor& FDataSet;
  TDataTable* FTable;
  const QStringList& FNames;
  std::vector<int> FIndexes;  // -1: set by name
  std::vector<bool> FIntegers;
};
