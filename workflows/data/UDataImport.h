#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "formats/UDelimitedText.h"
#include "formats/UWorkbookReader.h"

class QSqlQuery;
class TRecordCursor;

// Free routines that move rows between files and data sets. Field names are ordered: position n
// receives part n of a line or column n + 1 of a sheet's used range.

// What the Excel import asks the user: the sheet (1-based, 0 cancels) and a failed row's message; and
// what it tells after the rows are in: that the sheet held formulas never calculated, read empty. The
// workbook is read within CpuSeconds of CPU time or refused.
struct TExcelImportUi {
  std::function<int(const QStringList& sheetNames)> SelectSheet;
  std::function<void(const QString& message)> ShowRowError;
  std::function<void()> TellUncalculated;
  int CpuSeconds{KWorkbookCpuSeconds};
};
// The sheet picker and the plain message box.
TExcelImportUi DefaultExcelImportUi();

// Appends one record per row of the sheet's used range, topRows and bottomRows skipped; row
// errors are reported through the ui and end the import, keeping the rows stored before. The rows
// go in one bulk run; the sheet is chosen before it and the row error is shown after it.
void ImportExcelToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames, int topRows,
                          int bottomRows, bool askSheet, bool skipBlankRows,
                          const TExcelImportUi& ui = DefaultExcelImportUi());

// Writes the data set's records as UTF-8 lines (values joined by TAB, CR LF after each line); a value
// holding the separator, a quote or a line break is quoted. An existing file is deleted first and
// nothing is written for an empty data set.
void ExportDataSetToText(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                         bool withHeader, QChar separator);
// "A" .. "Z", "AA" .. "ZZ" for 0 .. 701; throws EVantrelError outside.
QString ExcelColumnName(int index);
// One sheet "001": an optional merged title row, a header row (the given headers, else the fields'
// display labels), one row per record.
void ExportDataSetToExcel(const QString& fileName, const QString& title, TRecordCursor& dataSet,
                          const QStringList& fieldNames, const QStringList& headers = {});
// The display label of a data-table field ("字段1" for "field1"), the name itself for other fields.
QString FieldDisplayLabel(const QString& fieldName);

QStringList GetQueryFieldNames(const QSqlQuery& query);
// Copies every query row into a new record: query field i (i below count) goes to the data set's
// field at position offset + i.
void AppendQueryRows(QSqlQuery& query, TRecordCursor& dataSet, int count, int offset);
