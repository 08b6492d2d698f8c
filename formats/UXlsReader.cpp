#include "formats/UXlsReader.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "formats/UBiffRecords.h"
#include "formats/UCompoundFile.h"
#include "formats/UCompoundFileCheck.h"
#include "formats/UPlainFile.h"
#include "platform/UChildProcess.h"
#include "platform/UError.h"

namespace {

// A workbook sheet is at most 65,536 rows of 256 columns, of which 20 are read: the answer is held to
// what the import's memory allows, and the helper to its CPU time, told as its end.
constexpr qsizetype KMaxAnswer = qsizetype(128) << 20;
// Only a helper that does not end (it waits, but uses no CPU time) meets this.
constexpr int KTimeoutSeconds = 300;
// The helper's exit status for a workbook that needs more memory than it may take.
constexpr int KExitTooLarge = 4;
constexpr int KMaxSheetRows = 65536;
// The workbook is held here twice while its helper runs (checked, and in the helper's container) beside
// the answer; a larger one would also take the helper past its memory.
constexpr qsizetype KMaxXlsFile = qsizetype(128) << 20;
// The helper reads the workbook from its standard input, a file in memory.
const QString KHelperInput = QStringLiteral("/dev/stdin");

// Reads the helper's answer; every read is checked against what is left.
class TAnswer {
public:
  explicit TAnswer(const QByteArray& bytes) : FBytes(bytes) {}

  bool Tag(const char* tag)
  {
    if (!Has(4) || std::memcmp(FBytes.constData() + FPos, tag, 4) != 0) return false;
    FPos += 4;
    return true;
  }
  std::optional<char> Byte() { return Has(1) ? std::optional<char>(FBytes[FPos++]) : std::nullopt; }
  std::optional<quint32> U32()
  {
    if (!Has(4)) return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
      value |= quint32(quint8(FBytes[FPos + i])) << (8 * i);
    FPos += 4;
    return value;
  }
  std::optional<double> Double()
  {
    const auto low = U32(), high = U32();
    if (!low || !high) return std::nullopt;
    const quint64 bits = quint64(*high) << 32 | *low;
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }
  std::optional<QString> Text()
  {
    const auto length = U32();
    if (!length || !Has(*length)) return std::nullopt;
    const QString text = QString::fromUtf8(FBytes.constData() + FPos, qsizetype(*length));
    FPos += *length;
    return text;
  }
  bool AtEnd(const char* tag) { return Tag(tag) && FPos == FBytes.size(); }

private:
  bool Has(qint64 count) const { return count <= FBytes.size() - FPos; }

  const QByteArray& FBytes;
  qsizetype FPos{0};
};

QString HelperPath()
{
  return QDir(ExecutableDir()).filePath(QStringLiteral("vantrel-xls"));
}

// A number cell of a date format comes as its serial number.
std::optional<QString> CellText(TAnswer& answer, char tag, const TXlsDates& dates, TXlsDates::TKind kind)
{
  const bool date = kind != TXlsDates::TKind::Number;
  switch (tag) {
  case 'I':
    if (const auto value = answer.U32()) return date ? dates.Text(qint32(*value), kind) : QString::number(qint32(*value));
    return std::nullopt;
  case 'D':
    if (const auto value = answer.Double()) return date ? dates.Text(*value, kind) : NumberCellText(*value);
    return std::nullopt;
  case 'T':
    return answer.Text();
  default:
    return std::nullopt;
  }
}

bool ReadNames(TAnswer& answer, QStringList& names)
{
  const auto count = answer.U32();
  if (!count) return false;
  for (quint32 i = 0; i < *count; ++i) {
    const auto name = answer.Text();
    if (!name) return false;
    names << *name;
  }
  return true;
}

bool ReadRange(TAnswer& answer, TSheetRange& range)
{
  int* fields[] = {&range.FirstRow, &range.FirstCol, &range.RowCount, &range.ColCount};
  for (int* field : fields) {
    const auto value = answer.U32();
    if (!value || *value > quint32(KMaxSheetRows)) return false;
    *field = int(*value);
  }
  return range.FirstRow + range.RowCount <= KMaxSheetRows && range.ColCount <= KWorkbookMaxColumns;
}

// A cell whose value the library does not report: a formula's result, or an error constant.
struct TRecordCell {
  int Row;
  int Col;
  QString Text;
};

// The text a workbook shows for an error code, as the other format stores it.
QString ErrorText(quint8 code)
{
  switch (code) {
  case 0x00: return QStringLiteral("#NULL!");
  case 0x07: return QStringLiteral("#DIV/0!");
  case 0x0F: return QStringLiteral("#VALUE!");
  case 0x17: return QStringLiteral("#REF!");
  case 0x1D: return QStringLiteral("#NAME?");
  case 0x24: return QStringLiteral("#NUM!");
  default: return QStringLiteral("#N/A");
  }
}

// A formula's text result: a STRING record after the formula holds its length and characters, and
// CONTINUE records carry on a long one; each part starts with a byte whose bit 0 marks 16-bit
// characters.
class TResultText {
public:
  void Start(QString* target, const char* data, quint16 length)
  {
    FTarget = target;
    FLeft = length >= 2 ? qFromLittleEndian<quint16>(data) : 0;
    if (length > 2) Continue(data + 2, length - 2);
  }
  bool Open() const { return FTarget && FLeft > 0; }
  void Continue(const char* data, int length)
  {
    if (!Open() || length < 1) return;
    const bool wide = data[0] & 0x01;
    const int count = std::min(FLeft, (length - 1) / (wide ? 2 : 1));
    for (int i = 0; i < count; ++i)
      FTarget->append(wide ? QChar(qFromLittleEndian<quint16>(data + 1 + 2 * i)) : QChar(quint8(data[1 + i])));
    FLeft -= count;
  }
  void Stop() { FTarget = nullptr; }

private:
  QString* FTarget{nullptr};
  int FLeft{0};
};

// What the program reads of a sheet's records itself: the cells for which the library reports no
// value (formulas and errors), and the kind of each number cell of the used range, row by row.
struct TSheetRecords {
  std::vector<TRecordCell> Cells;
  std::vector<TXlsDates::TKind> Kinds;
};

// A formula's cached result as the cell shows it: a number as number cells of its format show
// theirs; a text result comes in the STRING record after it (text set empty here).
QString FormulaResult(const char* data, const TXlsDates& dates, bool& textFollows)
{
  textFollows = false;
  if (qFromLittleEndian<quint16>(data + 12) != 0xFFFF) {
    const double value = qFromLittleEndian<double>(data + 6);
    const TXlsDates::TKind kind = dates.CellKind(qFromLittleEndian<quint16>(data + 4));
    return kind == TXlsDates::TKind::Number ? NumberCellText(value) : dates.Text(value, kind);
  }
  switch (data[6]) {
  case 0: textFollows = true; return {};
  case 1: return data[8] ? QStringLiteral("True") : QStringLiteral("False");
  case 2: return ErrorText(quint8(data[8]));
  default: return {};  // an empty text
  }
}

// The records of the 0-based worksheet, as the library takes them: the last for a cell counts.
TSheetRecords ReadSheetRecords(const QByteArray& stream, int sheet, const TSheetRange& range, const TXlsDates& dates)
{
  TSheetRecords records;
  records.Kinds.assign(size_t(range.RowCount) * size_t(range.ColCount), TXlsDates::TKind::Number);
  // The worksheets' offsets, in the order their names are listed up to the end of the globals.
  std::vector<quint32> sheets;
  ForEachBiffRecord(stream, 0, [&](qsizetype, quint16 type, quint16 length, const char* data) {
    if (type == 0x0085 && length >= 7 && data[5] == 0) sheets.push_back(qFromLittleEndian<quint32>(data));
    return type != 0x000A;
  });
  if (sheet < 0 || size_t(sheet) >= sheets.size()) return records;
  const auto u16 = [](const char* data) { return int(qFromLittleEndian<quint16>(data)); };
  const auto setKind = [&](int row, int col, TXlsDates::TKind kind) {
    const int r = row - range.FirstRow, c = col - range.FirstCol;
    if (r >= 0 && r < range.RowCount && c >= 0 && c < range.ColCount)
      records.Kinds[size_t(r) * size_t(range.ColCount) + size_t(c)] = kind;
  };
  std::optional<size_t> textFor;  // the formula whose text result comes next
  TResultText text;
  int depth = 0;  // charts embedded in the sheet have parts of their own
  ForEachBiffRecord(stream, sheets[size_t(sheet)], [&](qsizetype, quint16 type, quint16 length, const char* data) {
    if (type == 0x0809) ++depth;
    else if (type == 0x000A && --depth <= 0) return false;
    if (depth != 1) return depth > 0;
    if (type == 0x003C) {
      text.Continue(data, length);
      return true;
    }
    text.Stop();
    if (type == 0x0207 && textFor) {
      text.Start(&records.Cells[*std::exchange(textFor, std::nullopt)].Text, data, length);
      return true;
    }
    // Shared and array formulas put their own record between a formula and its text.
    if (type != 0x04BC && type != 0x0221 && type != 0x0236) textFor.reset();
    if ((type == 0x0203 || type == 0x027E) && length >= 6) {
      setKind(u16(data), u16(data + 2), dates.CellKind(quint16(u16(data + 4))));
    } else if (type == 0x00BD && length >= 4) {
      // Several RK numbers of one row: a format and a number each, then the last column.
      int col = u16(data + 2);
      for (int at = 4; at + 6 < length; at += 6)
        setKind(u16(data), col++, dates.CellKind(quint16(u16(data + at))));
    } else if (type == 0x0205 && length >= 8) {
      setKind(u16(data), u16(data + 2), TXlsDates::TKind::Number);
      if (data[7] == 1) records.Cells.push_back({u16(data), u16(data + 2), ErrorText(quint8(data[6]))});
    } else if (type == 0x0006 && length >= 20) {
      bool textFollows = false;
      records.Cells.push_back({u16(data), u16(data + 2), FormulaResult(data, dates, textFollows)});
      if (textFollows) textFor = records.Cells.size() - 1;
    }
    return true;
  });
  return records;
}

// Widens the sheet's used range to the cells read from the records and fills them in where the
// helper sent nothing.
void AddRecordCells(TXlsReader::TSheet& sheet, const std::vector<TRecordCell>& cells)
{
  if (cells.empty()) return;
  const TSheetRange old = sheet.Range;
  const bool used = old.RowCount > 0 && old.ColCount > 0;
  int firstRow = used ? old.FirstRow : INT_MAX, lastRow = used ? old.FirstRow + old.RowCount - 1 : -1;
  int firstCol = used ? old.FirstCol : INT_MAX, lastCol = used ? old.FirstCol + old.ColCount - 1 : -1;
  for (const TRecordCell& e : cells) {
    firstRow = std::min(firstRow, e.Row);
    lastRow = std::max(lastRow, e.Row);
    firstCol = std::min(firstCol, e.Col);
    lastCol = std::max(lastCol, e.Col);
  }
  TXlsReader::TSheet merged;
  merged.Range = {firstRow, firstCol, lastRow - firstRow + 1, std::min(lastCol - firstCol + 1, KWorkbookMaxColumns)};
  const qsizetype cols = merged.Range.ColCount;
  merged.Cells.resize(qsizetype(merged.Range.RowCount) * cols);
  const auto cell = [&](int row, int col) -> QString* {
    const int c = col - firstCol;
    return c < cols ? &merged.Cells[qsizetype(row - firstRow) * cols + c] : nullptr;
  };
  for (int r = 0; r < old.RowCount; ++r)
    for (int c = 0; c < old.ColCount; ++c)
      if (QString* target = cell(old.FirstRow + r, old.FirstCol + c)) *target = sheet.Cells[qsizetype(r) * old.ColCount + c];
  for (const TRecordCell& e : cells)
    if (QString* target = cell(e.Row, e.Col); target && target->isEmpty()) *target = e.Text;
  sheet = std::move(merged);
}

// Absent cells stay empty; number cells of a date format read as dates.
bool ReadSheet(TAnswer& answer, const QByteArray& stream, int index, const TXlsDates& dates, TXlsReader::TSheet& sheet)
{
  if (!ReadRange(answer, sheet.Range)) return false;
  const TSheetRecords records = ReadSheetRecords(stream, index, sheet.Range, dates);
  const quint32 rows = quint32(sheet.Range.RowCount), cols = quint32(sheet.Range.ColCount);
  sheet.Cells.resize(qsizetype(rows) * cols);
  for (;;) {
    const auto tag = answer.Byte();
    if (tag == 'E') break;
    const auto row = answer.U32(), col = answer.U32();
    if (!tag || !row || !col || *row >= rows || *col >= cols) return false;
    const qsizetype cell = qsizetype(*row) * cols + *col;
    const auto text = CellText(answer, *tag, dates, records.Kinds[size_t(cell)]);
    if (!text) return false;
    sheet.Cells[cell] = *text;
  }
  AddRecordCells(sheet, records.Cells);
  return true;
}

} // namespace

TXlsReader::TXlsReader(const QString& fileName, int cpuSeconds) : FFileName(fileName), FCpuSeconds(cpuSeconds)
{
  // Most broken containers get a message that says what does not hold, before the helper runs.
  const QString problem = TCompoundFileCheck::Problem(ReadPlainFile(fileName, KMaxXlsFile), &FWorkbook);
  if (!problem.isEmpty())
    throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook: %2").arg(fileName, problem));
  FDates = TXlsDates(FWorkbook);
  const QString unreadable = QStringLiteral("\"%1\" is not a readable Excel workbook").arg(fileName);
  const QByteArray bytes = Ask({QStringLiteral("book"), KHelperInput, QString::number(KWorkbookMaxColumns)}, unreadable);
  TAnswer answer(bytes);
  const auto first = answer.Tag("VXL1") && ReadNames(answer, FSheetNames) ? answer.Byte() : std::nullopt;
  if (first == '1') {
    FFirstSheet.emplace();
    if (!ReadSheet(answer, FWorkbook, 0, FDates, *FFirstSheet)) throw EVantrelError(unreadable);
  }
  if ((first != '0' && first != '1') || !answer.AtEnd("END1")) throw EVantrelError(unreadable);
}

void TXlsReader::SelectSheet(int index)
{
  const QString failure = QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName);
  if (index < 0 || index >= FSheetNames.size() || (index == 0 && !FFirstSheet)) throw EVantrelError(failure);
  if (index == 0) {
    FSheet = *FFirstSheet;
    return;
  }
  const QByteArray bytes =
      Ask({QStringLiteral("sheet"), KHelperInput, QString::number(index), QString::number(KWorkbookMaxColumns)}, failure);
  TAnswer answer(bytes);
  TSheet sheet;
  if (!answer.Tag("VXL1") || !ReadSheet(answer, FWorkbook, index, FDates, sheet) || !answer.AtEnd("END1"))
    throw EVantrelError(failure);
  FSheet = std::move(sheet);
}

QStringList TXlsReader::RowTexts(int row) const
{
  const qsizetype cols = FSheet.Range.ColCount, index = row - FSheet.Range.FirstRow;
  if (index < 0 || index >= FSheet.Range.RowCount) return QStringList(cols);
  return FSheet.Cells.mid(index * cols, cols);
}

QByteArray TXlsReader::Ask(const QStringList& arguments, const QString& failure) const
{
  const QString helper = HelperPath();
  // Never a helper found relative to the current folder.
  if (!QFileInfo(helper).isAbsolute() || !QFileInfo(helper).isExecutable())
    throw EVantrelError(QStringLiteral("The Excel 97-2003 reader \"%1\" is missing").arg(helper));
  // The helper reads the checked stream, its date formats neutralised, in a container of our own.
  TChildResult result = RunChildProcess(helper, arguments, KMaxAnswer, KTimeoutSeconds * 1000,
                                        TCompoundFile::Build(QStringLiteral("Workbook"), FWorkbook), FCpuSeconds);
  switch (result.End) {
  case TChildEnd::Exited:
    if (result.ExitCode == 0) return std::move(result.Output);
    if (result.ExitCode == KExitTooLarge)
      throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported: reading it takes more than 600 MiB")
                            .arg(FFileName));
    break;
  case TChildEnd::TimedOut:
    throw EVantrelError(
        QStringLiteral("Reading \"%1\" took longer than %2 seconds").arg(FFileName).arg(KTimeoutSeconds));
  case TChildEnd::TooMuchOutput:
    throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported: more than %2 MiB of cells")
                          .arg(FFileName)
                          .arg(KMaxAnswer >> 20));
  case TChildEnd::CpuLimit:
    throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported within %2 CPU-seconds")
                          .arg(FFileName)
                          .arg(FCpuSeconds));
  case TChildEnd::NotStarted:
    throw EVantrelError(QStringLiteral("The Excel 97-2003 reader \"%1\" cannot be started").arg(helper));
  case TChildEnd::Crashed:
    break;
  }
  throw EVantrelError(failure);
}
