/*
 * Moves rows between files, queries and record cursors. Excel import opens the workbook, asks for
 * a sheet through TExcelImportUi, writes each row through a TFieldWriter inside one bulk run, and
 * reports a failed row only after that run ends. Text and Excel export read records through
 * TRecordReader, which reads the data table and query rows by column and moves the cursor only for
 * other data sets. Field names are positional throughout: the n-th name pairs with the n-th cell,
 * column or query field.
 */
#include "workflows/data/UDataImport.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "formats/UDataTable.h"
#include "formats/UFieldWriter.h"
#include "formats/UWorkbookReader.h"
#include "formats/UWorkbookWriter.h"
#include "model/UHelperPub.h"
#include "model/UdmBar.h"
#include "platform/UError.h"
#include "workflows/data/UQueryRows.h"
#include "workflows/data/USelectSheet.h"

namespace {

// The data set's own records in record order. The data table and query rows are read in place by
// column, so that exporting does not move the current record (each move of the data table
// re-evaluates the label); other data sets are walked.
class TRecordReader {
public:
  // Throws before any reading when a name is not a field of the data set, so no partial export
  // starts.
  TRecordReader(TRecordCursor& dataSet, const QStringList& fieldNames)
      : FDataSet(dataSet), FTable(dynamic_cast<TDataTable*>(&dataSet)), FRows(dynamic_cast<TQueryRows*>(&dataSet)),
        FNames(fieldNames)
  {
    for (const QString& name : fieldNames) {
      if (!dataSet.HasField(name)) throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
      // Query rows are addressed by their own column positions, the data table by its fixed field
      // positions.
      FIndexes.push_back(FRows ? FRows->ColumnIndex(name) : TDataTable::FieldIndex(name));
    }
  }
  int Count() const { return FDataSet.RecordCount(); }
  QVariant Value(int recIndex, int field)
  {
    if (FTable) return FTable->Value(recIndex, FIndexes[size_t(field)]);
    if (FRows) return FRows->Value(recIndex, FIndexes[size_t(field)]);
    // Record numbers are 1-based, recIndex 0-based; the cursor moves only when it is not already
    // on the record.
    if (FDataSet.RecNo() != recIndex + 1) FDataSet.SetRecNo(recIndex + 1);
    return FDataSet.FieldValue(FNames[field]);
  }

private:
  TRecordCursor& FDataSet;
  TDataTable* FTable;
  TQueryRows* FRows;
  QStringList FNames;
  std::vector<int> FIndexes;
};

QString ExcelText(const QVariant& value)
{
  // Dates and date-times keep only the date part.
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return VarToString(value);
}

int FieldDisplayWidth(const QString& fieldName)
{
  const int index = TDataTable::FieldIndex(fieldName);
  // A field outside the data table gets width 20; integer fields get 10 and text fields their
  // defined size.
  if (index < 0) return 20;
  const TDataTable::TFieldDef& def = TDataTable::FieldDefs()[size_t(index)];
  return def.Type == TDataTable::TFieldType::Integer ? 10 : def.Size;
}

void ImportSheetRow(const QStringList& cells, TFieldWriter& writer)
{
  writer.Append();
  // Cells past the writer's field count are dropped, and fields past the last cell stay unset.
  for (int c = 0; c < writer.Count() && c < cells.size(); ++c) {
    const QString text = cells[c].trimmed();
    // A position without a field name skips its cell.
    if (!writer.Named(c)) continue;
    if (writer.IsInteger(c)) {
      bool ok = false;
      const int value = text.toInt(&ok);
      // Integer fields never stay empty: text that does not parse, including blank text, stores 0.
      writer.Set(c, ok ? value : 0);
    } else if (!text.isEmpty()) {
      // Blank text leaves a text field unset.
      writer.Set(c, text);
    }
  }
  writer.Post();
}

} // namespace

TExcelImportUi DefaultExcelImportUi()
{
  // The row error and the uncalculated notice both use the plain message box with no caption.
  return {ShowSelectSheet, [](const QString& message) { ShowMsgBox(message, QString()); },
          [] { ShowMsgBox(QStringLiteral("工作簿中有未计算的公式，这些单元格导入为空"), QString()); },
          KWorkbookCpuSeconds};
}

void ImportExcelToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames, int topRows,
                          int bottomRows, bool askSheet, bool skipBlankRows, const TExcelImportUi& ui)
{
  const auto book = TWorkbookReader::Open(fileName, ui.CpuSeconds);
  int sheet = 1;
  const QStringList sheets = book->SheetNames();
  if (askSheet && !sheets.isEmpty()) {
    sheet = ui.SelectSheet(sheets);
    // The user's cancel returns before any row is written.
    if (sheet == 0) return;
  }
  book->SelectSheet(sheet - 1);
  const TSheetRange range = book->UsedRange();
  // The message box waits until the bulk run has ended, so that no other program is locked out
  // meanwhile and nothing written from its event loop joins the import's transaction.
  QString rowError;
  TFieldWriter writer(dataSet, fieldNames);
  dataSet.Bulk([&] {
    // The loop counts rows of the used range from 1; with 10 rows, topRows 1 and bottomRows 2,
    // rows 2 to 8 are imported.
    for (int r = 1; r <= range.RowCount; ++r) {
      if (r <= topRows) continue;
      if (r > range.RowCount - bottomRows) break;
      // Row r of the range is sheet row FirstRow + r - 1.
      const QStringList cells = book->RowTexts(range.FirstRow + r - 1);
      // A row counts as blank when its first cell is empty or whitespace, whatever the other cells
      // hold.
      if (skipBlankRows && cells.value(0).trimmed().isEmpty()) continue;
      try {
        ImportSheetRow(cells, writer);
      } catch (const std::exception& e) {
        // Cancel drops the half-written record; returning from the lambda ends the bulk run with
        // the rows before it kept.
        dataSet.Cancel();
        const QString message = QString::fromUtf8(e.what());
        // A message naming PRIMARY is taken as a duplicate key; the row number reported is the
        // range row r.
        rowError = message.contains(QLatin1String("PRIMARY"))
                       ? QStringLiteral("第 %1 行数据重复，无法导入!").arg(r)
                       : QStringLiteral("第 %1 行数据无法导入, %2").arg(r).arg(message);
        return;
      }
    }
  });
  if (!rowError.isEmpty()) ui.ShowRowError(rowError);
  else if (book->UncalculatedFormulas() && ui.TellUncalculated) ui.TellUncalculated();
}

void ExportDataSetToText(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                         bool withHeader, QChar separator)
{
  TRecordReader reader(dataSet, fieldNames);
  // No rows leave no file; rows replace the old file whole, so a failed write keeps it.
  if (reader.Count() == 0) {
    // A file that cannot be removed raises an error, so the caller never sees a stale file as the
    // export.
    if (QFile::exists(fileName) && !QFile::remove(fileName))
      throw EVantrelError(QStringLiteral("Cannot write \"%1\"").arg(fileName));
    return;
  }
  QString text;
  if (withHeader) {
    QStringList labels;
    for (const QString& name : fieldNames)
      labels << ExportValue(FieldDisplayLabel(name), separator);
    text += labels.join(separator) + QLatin1String("\r\n");
  }
  for (int rec = 0; rec < reader.Count(); ++rec) {
    for (int f = 0; f < fieldNames.size(); ++f) {
      if (f > 0) text += '\t';
      text += ExportValue(VarToString(reader.Value(rec, f)), '\t');
    }
    text += QLatin1String("\r\n");
  }
  // The whole text is built first and written at once.
  SaveFileBytes(fileName, text.toUtf8());
}

QString ExcelColumnName(int index)
{
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (index < 0 || index >= 702) throw EVantrelError(QStringLiteral("Column %1 is out of range").arg(index));
  QString name;
  // Example: 27 gives 27 / 26 = 1, so "A", then 27 % 26 = 1, so "B": "AB"; 701 gives "ZZ".
  if (index / 26 > 0) name += letters[index / 26 - 1];
  return name + letters[index % 26];
}

QString FieldDisplayLabel(const QString& fieldName)
{
  static const QRegularExpression numbered(QStringLiteral("^field(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  const int index = TDataTable::FieldIndex(fieldName);
  // Labels set on gDmBar take precedence for table fields, by field position.
  if (gDmBar && index >= 0 && index < gDmBar->FieldLabels.size()) return gDmBar->FieldLabels[index];
  const QString name = fieldName.toLower();
  if (name == QLatin1String("id")) return QStringLiteral("序号");
  if (name == QLatin1String("print_cnt")) return QStringLiteral("打印次数");
  if (name == QLatin1String("print_time")) return QStringLiteral("打印时间");
  const QRegularExpressionMatch m = numbered.match(fieldName);
  // The numbered label is given only for a field the data table has, so "field99" stays as it is.
  if (m.hasMatch() && index >= 0) return QStringLiteral("字段") + m.captured(1);
  return fieldName;
}

void ExportDataSetToExcel(const QString& fileName, const QString& title, TRecordCursor& dataSet,
                          const QStringList& fieldNames, const QStringList& headers)
{
  using TStyle = TWorkbookWriter::TCellStyle;
  TRecordReader reader(dataSet, fieldNames);
  const int k = int(fieldNames.size());
  const auto book = TWorkbookWriter::Create(fileName, QStringLiteral("001"));
  for (int i = 0; i < k; ++i)
    book->SetColumnWidth(i, FieldDisplayWidth(fieldNames[i]));
  int row = 0;
  if (!title.isEmpty()) {
    // The title row is 30 points high and merged across all k columns.
    book->SetRowHeight(row, 30);
    book->MergeCells(row, 0, k - 1, title, TStyle::Title);
    ++row;
  }
  book->SetRowHeight(row, 38.25);
  for (int i = 0; i < k; ++i)
    book->WriteText(row, i, headers.isEmpty() ? FieldDisplayLabel(fieldNames[i]) : headers.value(i), TStyle::Header);
  for (int rec = 0; rec < reader.Count(); ++rec) {
    // Records start on the row after the header: row 2 with a title, row 1 without.
    const int r = row + 1 + rec;
    book->SetRowHeight(r, 18.75);
    for (int i = 0; i < k; ++i)
      book->WriteText(r, i, ExcelText(reader.Value(rec, i)), TStyle::Data);
  }
  book->Save();
}

QStringList GetQueryFieldNames(const QSqlQuery& query)
{
  QStringList names;
  const QSqlRecord record = query.record();
  for (int i = 0; i < record.count(); ++i)
    names << record.fieldName(i);
  return names;
}

void AppendQueryRows(QSqlQuery& query, TRecordCursor& dataSet, int count, int offset)
{
  const QStringList targets = dataSet.FieldNames();
  // Rows are read from the first one, whatever the query's position beforehand.
  for (bool ok = query.first(); ok; ok = query.next()) {
    dataSet.Append();
    const QSqlRecord record = query.record();
    // With count 3 and offset 2, query fields 0 to 2 go to the data set's fields 2 to 4; fields
    // past the data set's last field are dropped.
    for (int i = 0; i < count && i < record.count() && offset + i < targets.size(); ++i)
      dataSet.SetFieldValue(targets[offset + i], record.value(i));
    dataSet.Post();
  }
}
