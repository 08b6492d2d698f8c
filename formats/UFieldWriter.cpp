/*
 * Maps each position of a field-name list to a data table field index once, at construction, so
 * that Set and SetUtf8 write by index when the data set is a TDataTable and by field name
 * otherwise. The list is held by reference, so it must outlive the writer.
 */
#include "formats/UFieldWriter.h"

#include "formats/UDataTable.h"

namespace {

bool IsIntegerField(const QString& name)
{
  const int index = TDataTable::FieldIndex(name);
  return index >= 0 && TDataTable::FieldDefs()[size_t(index)].Type == TDataTable::TFieldType::Integer;
}

} // namespace

TFieldWriter::TFieldWriter(TRecordCursor& dataSet, const QStringList& fieldNames)
    : FDataSet(dataSet), FTable(dynamic_cast<TDataTable*>(&dataSet)), FNames(fieldNames)
{
  for (const QString& name : fieldNames) {
    // -1 where the data set is no TDataTable or the name is empty; Set and SetUtf8 then pass the
    // name to the data set instead.
    FIndexes.push_back(FTable && !name.isEmpty() ? TDataTable::FieldIndex(name) : -1);
    // Looked up in the data table's field definitions even when the data set is no data table; an
    // unknown name reads as not integer.
    FIntegers.push_back(IsIntegerField(name));
  }
}

void TFieldWriter::Append()
{
  FDataSet.Append();
}

void TFieldWriter::Set(int n, const QVariant& value)
{
  if (FIndexes[size_t(n)] >= 0) FTable->SetFieldValueAt(FIndexes[size_t(n)], value);
  else FDataSet.SetFieldValue(FNames[n], value);
}

void TFieldWriter::SetUtf8(int n, QByteArrayView text)
{
  if (FIndexes[size_t(n)] >= 0) FTable->SetFieldUtf8At(FIndexes[size_t(n)], text);
  else FDataSet.SetFieldValue(FNames[n], QString::fromUtf8(text));
}

void TFieldWriter::Post()
{
  FDataSet.Post();
}
