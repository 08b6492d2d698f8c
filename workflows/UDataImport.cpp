#include "workflows/UDataImport.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "model/UDataTable.h"
#include "model/UError.h"
#include "model/UHelperPub.h"
#include "model/UdmBar.h"
#include "workflows/UQueryRows.h"
#include "workflows/USelectSheet.h"
#include "workflows/UWorkbookReader.h"
#include "workflows/UWorkbookWriter.h"

namespace {

// Imported text is held whole while it is split; a file past this is no table to import.
constexpr qsizetype KMaxImportFile = qsizetype(2) << 30;

bool IsIntegerField(const QString& name)
{
  const int index = TDataTable::FieldIndex(name);
  return index >= 0 && TDataTable::FieldDefs()[size_t(index)].Type == TDataTable::TFieldType::Integer;
}

QVariant ConvertPart(bool integerField, const QString& part)
{
  if (!integerField) return part;
  if (part == QLatin1String("True")) return 1;
  if (part == QLatin1String("False")) return 0;
  bool ok = false;
  const int value = part.toInt(&ok);
  return ok ? value : 0;
}

bool IsLineBreak(QChar c) { return c == '\r' || c == '\n'; }

// One field of a record: a quoted field's text still holds its doubled quotes.
struct TPart {
  QStringView Text;
  bool Quoted;
};

// Reads delimited text record by record. A field that begins with a double quote and whose closing
// quote is followed by a separator, a line break or the end is a quoted field: separators, line
// breaks and doubled quotes inside belong to it. Every other field runs to the next separator,
// quotes included, so files written without quoting read as they always did.
class TDelimitedScanner {
public:
  // With breaksEndRecords false the whole text is one record, line breaks included.
  TDelimitedScanner(QStringView text, const QString& separators, bool breaksEndRecords = true)
      : FText(text), FSeparators(separators), FBreaksEndRecords(breaksEndRecords)
  {
  }

  // Reads the next record; false at the end of the text.
  bool Next()
  {
    if (FPos >= FText.size()) return false;
    const qsizetype start = FPos;
    FParts.clear();
    for (;;) {
      if (!ReadQuoted()) ReadPlain();
      if (FPos < FText.size() && IsSeparator(FText[FPos])) {
        ++FPos;
        continue;
      }
      FRecord = FText.sliced(start, FPos - start);
      if (FPos < FText.size()) FPos += FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n' ? 2 : 1;
      return true;
    }
  }
  // The record as it stands in the text, and its fields.
  QStringView Record() const { return FRecord; }
  const std::vector<TPart>& Parts() const { return FParts; }

private:
  bool IsSeparator(QChar c) const { return FSeparators.size() == 1 ? c == FSeparators[0] : FSeparators.contains(c); }
  bool EndsField(QChar c) const { return IsSeparator(c) || (FBreaksEndRecords && IsLineBreak(c)); }

  // The quote closing a quoted field opened at `open`; -1 when a lone quote is followed by anything
  // else, -2 when the text ends first.
  qsizetype ClosingQuote(qsizetype open) const
  {
    for (qsizetype j = open + 1; j < FText.size(); ++j) {
      if (FText[j] != '"') continue;
      if (j + 1 < FText.size() && FText[j + 1] == '"') {
        ++j;
        continue;
      }
      if (j + 1 == FText.size() || EndsField(FText[j + 1])) return j;
      return -1;
    }
    return -2;
  }

  bool ReadQuoted()
  {
    if (FNoMoreClosings || FPos >= FText.size() || FText[FPos] != '"') return false;
    const qsizetype close = ClosingQuote(FPos);
    // Once a scan has reached the end, no later quote can close either: scanning again would make
    // a file of lone quotes quadratic.
    FNoMoreClosings = close == -2;
    if (close < 0) return false;
    FParts.push_back({FText.sliced(FPos + 1, close - FPos - 1), true});
    FPos = close + 1;
    return true;
  }

  void ReadPlain()
  {
    const qsizetype start = FPos;
    while (FPos < FText.size() && !EndsField(FText[FPos]))
      ++FPos;
    FParts.push_back({FText.sliced(start, FPos - start), false});
  }

  QStringView FText;
  QString FSeparators;
  bool FBreaksEndRecords;
  qsizetype FPos{0};
  bool FNoMoreClosings{false};
  QStringView FRecord;
  std::vector<TPart> FParts;
};

// The value a part stores: trimmed, doubled quotes of a quoted field made single.
QString PartText(const TPart& part)
{
  if (!part.Quoted || !part.Text.contains(QLatin1String("\"\""))) return part.Text.trimmed().toString();
  return part.Text.toString().replace(QLatin1String("\"\""), QLatin1String("\"")).trimmed();
}

// Appends records to a data set by the position of each value in the list of field names. The data
// table's fields are looked up once, not by name for every value.
class TFieldWriter {
public:
  TFieldWriter(TRecordCursor& dataSet, const QStringList& fieldNames)
      : FDataSet(dataSet), FTable(dynamic_cast<TDataTable*>(&dataSet)), FNames(fieldNames)
  {
    for (const QString& name : fieldNames) {
      FIndexes.push_back(FTable && !name.isEmpty() ? TDataTable::FieldIndex(name) : -1);
      FIntegers.push_back(IsIntegerField(name));
    }
  }
  int Count() const { return int(FNames.size()); }
  // The named field at a position; false for an empty name.
  bool Named(int n) const { return !FNames[n].isEmpty(); }
  bool IsInteger(int n) const { return FIntegers[size_t(n)]; }
  void Append() { FDataSet.Append(); }
  void Set(int n, const QVariant& value)
  {
    if (FIndexes[size_t(n)] >= 0) FTable->SetFieldValueAt(FIndexes[size_t(n)], value);
    else FDataSet.SetFieldValue(FNames[n], value);
  }
  void Post() { FDataSet.Post(); }

private:
  TRecordCursor& FDataSet;
  TDataTable* FTable;
  const QStringList& FNames;
  std::vector<int> FIndexes;  // -1: set by name
  std::vector<bool> FIntegers;
};

void ImportParts(const std::vector<TPart>& parts, TFieldWriter& writer)
{
  writer.Append();
  for (int n = 0; n < int(parts.size()) && n < writer.Count(); ++n)
    if (writer.Named(n)) writer.Set(n, ConvertPart(writer.IsInteger(n), PartText(parts[size_t(n)])));
  writer.Post();
}

// A value written as text: quoted when it holds the separator, a quote or a line break, so that
// it reads back as it was.
QString ExportValue(const QString& value, QChar separator)
{
  const bool plain = std::none_of(value.begin(), value.end(), [separator](QChar c) {
    return c == separator || c == '"' || IsLineBreak(c);
  });
  if (plain) return value;
  return '"' + QString(value).replace('"', QLatin1String("\"\"")) + '"';
}

// The data set's own records in record order. The data table and query rows are read in place by
// column, so that exporting does not move the current record (each move of the data table
// re-evaluates the label); other data sets are walked.
class TRecordReader {
public:
  TRecordReader(TRecordCursor& dataSet, const QStringList& fieldNames)
      : FDataSet(dataSet), FTable(dynamic_cast<TDataTable*>(&dataSet)), FRows(dynamic_cast<TQueryRows*>(&dataSet)),
        FNames(fieldNames)
  {
    for (const QString& name : fieldNames) {
      if (!dataSet.HasField(name)) throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
      FIndexes.push_back(FRows ? FRows->ColumnIndex(name) : TDataTable::FieldIndex(name));
    }
  }
  int Count() const { return FDataSet.RecordCount(); }
  QVariant Value(int recIndex, int field)
  {
    if (FTable) return FTable->Value(recIndex, FIndexes[size_t(field)]);
    if (FRows) return FRows->Value(recIndex, FIndexes[size_t(field)]);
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
  if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return VarToString(value);
}

int FieldDisplayWidth(const QString& fieldName)
{
  const int index = TDataTable::FieldIndex(fieldName);
  if (index < 0) return 20;
  const TDataTable::TFieldDef& def = TDataTable::FieldDefs()[size_t(index)];
  return def.Type == TDataTable::TFieldType::Integer ? 10 : def.Size;
}

void ImportSheetRow(const QStringList& cells, TFieldWriter& writer)
{
  writer.Append();
  for (int c = 0; c < writer.Count() && c < cells.size(); ++c) {
    const QString text = cells[c].trimmed();
    if (!writer.Named(c)) continue;
    if (writer.IsInteger(c)) {
      bool ok = false;
      const int value = text.toInt(&ok);
      writer.Set(c, ok ? value : 0);
    } else if (!text.isEmpty()) {
      writer.Set(c, text);
    }
  }
  writer.Post();
}

} // namespace

TExcelImportUi DefaultExcelImportUi()
{
  return {ShowSelectSheet, [](const QString& message) { ShowMsgBox(message, QString()); }};
}

void ImportLinesToDataSet(const QStringList& lines, TRecordCursor& dataSet, const QStringList& fieldNames,
                          const QString& separators, int firstLine)
{
  TFieldWriter writer(dataSet, fieldNames);
  for (int i = std::max(firstLine, 0); i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    TDelimitedScanner scanner(lines[i], separators, false);
    scanner.Next();
    ImportParts(scanner.Parts(), writer);
  }
}

void ImportTextToDataSet(const QString& text, TRecordCursor& dataSet, const QStringList& fieldNames,
                         const QString& separators, int firstLine)
{
  TFieldWriter writer(dataSet, fieldNames);
  TDelimitedScanner scanner(text, separators);
  for (int line = 0; scanner.Next(); ++line)
    if (line >= firstLine && !scanner.Record().trimmed().isEmpty()) ImportParts(scanner.Parts(), writer);
}

void ImportTextFileToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                             const QString& separators, int firstLine)
{
  const QString text = DecodeTextFile(ReadPlainFile(fileName, KMaxImportFile));
  ImportTextToDataSet(text, dataSet, fieldNames, separators, firstLine);
}

void ImportExcelToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames, int topRows,
                          int bottomRows, bool askSheet, bool skipBlankRows, const TExcelImportUi& ui)
{
  const auto book = TWorkbookReader::Open(fileName);
  int sheet = 1;
  const QStringList sheets = book->SheetNames();
  if (askSheet && !sheets.isEmpty()) {
    sheet = ui.SelectSheet(sheets);
    if (sheet == 0) return;
  }
  book->SelectSheet(sheet - 1);
  const TSheetRange range = book->UsedRange();
  // The message box waits until the bulk run has ended, so that no other program is locked out
  // meanwhile and nothing written from its event loop joins the import's transaction.
  QString rowError;
  TFieldWriter writer(dataSet, fieldNames);
  dataSet.Bulk([&] {
    for (int r = 1; r <= range.RowCount; ++r) {
      if (r <= topRows) continue;
      if (r > range.RowCount - bottomRows) break;
      const QStringList cells = book->RowTexts(range.FirstRow + r - 1);
      if (skipBlankRows && cells.value(0).trimmed().isEmpty()) continue;
      try {
        ImportSheetRow(cells, writer);
      } catch (const std::exception& e) {
        dataSet.Cancel();
        const QString message = QString::fromUtf8(e.what());
        rowError = message.contains(QLatin1String("PRIMARY"))
                       ? QStringLiteral("第 %1 行数据重复，无法导入!").arg(r)
                       : QStringLiteral("第 %1 行数据无法导入, %2").arg(r).arg(message);
        return;
      }
    }
  });
  if (!rowError.isEmpty()) ui.ShowRowError(rowError);
}

void ExportDataSetToText(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                         bool withHeader, QChar separator)
{
  TRecordReader reader(dataSet, fieldNames);
  // No rows leave no file; rows replace the old file whole, so a failed write keeps it.
  if (reader.Count() == 0) {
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
  SaveFileBytes(fileName, text.toUtf8());
}

QString ExcelColumnName(int index)
{
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (index < 0 || index >= 702) throw EVantrelError(QStringLiteral("Column %1 is out of range").arg(index));
  QString name;
  if (index / 26 > 0) name += letters[index / 26 - 1];
  return name + letters[index % 26];
}

QString FieldDisplayLabel(const QString& fieldName)
{
  static const QRegularExpression numbered(QStringLiteral("^field(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  const int index = TDataTable::FieldIndex(fieldName);
  if (gDmBar && index >= 0 && index < gDmBar->FieldLabels.size()) return gDmBar->FieldLabels[index];
  const QString name = fieldName.toLower();
  if (name == QLatin1String("id")) return QStringLiteral("序号");
  if (name == QLatin1String("print_cnt")) return QStringLiteral("打印次数");
  if (name == QLatin1String("print_time")) return QStringLiteral("打印时间");
  const QRegularExpressionMatch m = numbered.match(fieldName);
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
    book->SetRowHeight(row, 30);
    book->MergeCells(row, 0, k - 1, title, TStyle::Title);
    ++row;
  }
  book->SetRowHeight(row, 38.25);
  for (int i = 0; i < k; ++i)
    book->WriteText(row, i, headers.isEmpty() ? FieldDisplayLabel(fieldNames[i]) : headers.value(i), TStyle::Header);
  for (int rec = 0; rec < reader.Count(); ++rec) {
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
  for (bool ok = query.first(); ok; ok = query.next()) {
    dataSet.Append();
    const QSqlRecord record = query.record();
    for (int i = 0; i < count && i < record.count() && offset + i < targets.size(); ++i)
      dataSet.SetFieldValue(targets[offset + i], record.value(i));
    dataSet.Post();
  }
}
