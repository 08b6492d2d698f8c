/*
 * Reads old Excel workbooks through an external helper program. The file is first checked as a
 * compound file; the helper is then run with "book" to list the sheet names and, when it can, send
 * the first sheet, and later run with "sheet" for any other sheet. Answers are little-endian
 * binary streams that TAnswer parses, checking the bounds of each read, and anything out of shape
 * becomes EVantrelError. SelectSheet must run before RowTexts, which then returns rows of the
 * selected sheet by absolute row number.
 */
#include "workflows/UXlsReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>

#include "model/UError.h"
#include "platform/UChildProcess.h"
#include "workflows/UCompoundFileCheck.h"

namespace {

// A workbook sheet is at most 65,536 rows of 256 columns; a quarter of a gigabyte of text is more
// than any label run imports, and a minute more than any real workbook takes.
constexpr qsizetype KMaxAnswer = qsizetype(256) << 20;
// Used in seconds for the message and in milliseconds for RunChildProcess.
constexpr int KTimeoutSeconds = 60;
constexpr int KMaxSheetRows = 65536;

// Reads the helper's answer; every read is checked against what is left.
class TAnswer {
public:
  explicit TAnswer(const QByteArray& bytes) : FBytes(bytes) {}

  bool Tag(const char* tag)
  {
    // Tags are exactly four bytes; on a mismatch the position does not move.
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
    // The low half comes first; the two halves together are the IEEE bits of the double.
    const quint64 bits = quint64(*high) << 32 | *low;
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
  }
  std::optional<QString> Text()
  {
    const auto length = U32();
    // A length beyond the remaining bytes fails instead of reading past the end.
    if (!length || !Has(*length)) return std::nullopt;
    const QString text = QString::fromUtf8(FBytes.constData() + FPos, qsizetype(*length));
    FPos += *length;
    return text;
  }
  // Nothing may follow the end tag; trailing bytes make the answer unreadable.
  bool AtEnd(const char* tag) { return Tag(tag) && FPos == FBytes.size(); }

private:
  // Comparing against the space left (size minus position) rather than adding to the position
  // keeps a huge count from overflowing.
  bool Has(qint64 count) const { return count <= FBytes.size() - FPos; }

  // This is a reference, so the bytes must outlive the reader; both callers keep them in a local
  // declared first.
  const QByteArray& FBytes;
  qsizetype FPos{0};
};

QString HelperPath()
{
  // The helper is looked for next to the executable, not through PATH.
  return QDir(ExecutableDir()).filePath(QStringLiteral("vantrel-xls"));
}

std::optional<QString> CellText(TAnswer& answer, char kind)
{
  switch (kind) {
  case 'I':
    // The bits are read unsigned and shown signed, so FF FF FF FF gives -1.
    if (const auto value = answer.U32()) return QString::number(qint32(*value));
    return std::nullopt;
  case 'D':
    if (const auto value = answer.Double()) return NumberCellText(*value);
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
    // Each field is capped at 65,536 before the int cast, so the sums below cannot overflow.
    if (!value || *value > quint32(KMaxSheetRows)) return false;
    *field = int(*value);
  }
  // Example: FirstRow 65,000 with RowCount 600 fails, since 65,600 exceeds the row limit.
  return range.FirstRow + range.RowCount <= KMaxSheetRows && range.ColCount <= KWorkbookMaxColumns;
}

// Absent cells stay empty.
bool ReadSheet(TAnswer& answer, TXlsReader::TSheet& sheet)
{
  if (!ReadRange(answer, sheet.Range)) return false;
  const quint32 rows = quint32(sheet.Range.RowCount), cols = quint32(sheet.Range.ColCount);
  // Cells are stored row by row, so a range of 3 rows and 4 columns reserves 12 empty strings.
  sheet.Cells.resize(qsizetype(rows) * cols);
  for (;;) {
    const auto kind = answer.Byte();
    // 'E' ends the cell list. A missing byte is nullopt and fails the check below.
    if (kind == 'E') return true;
    const auto row = answer.U32(), col = answer.U32();
    // Row and column count from the range's start, so row 0 is FirstRow, as RowTexts expects.
    if (!kind || !row || !col || *row >= rows || *col >= cols) return false;
    const auto text = CellText(answer, *kind);
    if (!text) return false;
    sheet.Cells[qsizetype(*row) * cols + *col] = *text;
  }
}

} // namespace

TXlsReader::TXlsReader(const QString& fileName) : FFileName(fileName)
{
  // Most broken containers get a message that says what does not hold, before the helper runs.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  const QString problem = TCompoundFileCheck::Problem(file.readAll());
  if (!problem.isEmpty())
    throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook: %2").arg(fileName, problem));
  file.close();
  const QString unreadable = QStringLiteral("\"%1\" is not a readable Excel workbook").arg(fileName);
  const QByteArray bytes = Ask({QStringLiteral("book"), QFileInfo(fileName).absoluteFilePath(),
                                QString::number(KWorkbookMaxColumns)},
                               unreadable);
  TAnswer answer(bytes);
  // This is the byte after the sheet names: '1' means the first sheet follows and '0' means it
  // does not. Any earlier parse failure leaves it empty and throws below.
  const auto first = answer.Tag("VXL1") && ReadNames(answer, FSheetNames) ? answer.Byte() : std::nullopt;
  if (first == '1') {
    FFirstSheet.emplace();
    if (!ReadSheet(answer, *FFirstSheet)) throw EVantrelError(unreadable);
  }
  if ((first != '0' && first != '1') || !answer.AtEnd("END1")) throw EVantrelError(unreadable);
}

void TXlsReader::SelectSheet(int index)
{
  const QString failure = QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName);
  // Sheet 0 can only come from the book answer; when that answer had no first sheet, the call
  // fails instead of asking again.
  if (index < 0 || index >= FSheetNames.size() || (index == 0 && !FFirstSheet)) throw EVantrelError(failure);
  if (index == 0) {
    FSheet = *FFirstSheet;
    return;
  }
  // Other sheets are fetched by a new helper run with the same column cap.
  const QByteArray bytes = Ask({QStringLiteral("sheet"), QFileInfo(FFileName).absoluteFilePath(),
                                QString::number(index), QString::number(KWorkbookMaxColumns)},
                               failure);
  TAnswer answer(bytes);
  TSheet sheet;
  if (!answer.Tag("VXL1") || !ReadSheet(answer, sheet) || !answer.AtEnd("END1")) throw EVantrelError(failure);
  FSheet = std::move(sheet);
}

QStringList TXlsReader::RowTexts(int row) const
{
  const qsizetype cols = FSheet.Range.ColCount, index = row - FSheet.Range.FirstRow;
  // A row outside the range gives ColCount empty strings, so callers can walk any row number.
  if (index < 0 || index >= FSheet.Range.RowCount) return QStringList(cols);
  return FSheet.Cells.mid(index * cols, cols);
}

QByteArray TXlsReader::Ask(const QStringList& arguments, const QString& failure) const
{
  const QString helper = HelperPath();
  // Never a helper found relative to the current folder.
  if (!QFileInfo(helper).isAbsolute() || !QFileInfo(helper).isExecutable())
    throw EVantrelError(QStringLiteral("The Excel 97-2003 reader \"%1\" is missing").arg(helper));
  // RunChildProcess reports how the child ended, and each kind of end below has its own message.
  TChildResult result = RunChildProcess(helper, arguments, KMaxAnswer, KTimeoutSeconds * 1000);
  switch (result.End) {
  case TChildEnd::Exited:
    // Only exit code 0 counts as success. A non-zero exit and a crash both fall through to the
    // caller's failure text.
    if (result.ExitCode == 0) return std::move(result.Output);
    break;
  case TChildEnd::TimedOut:
    throw EVantrelError(
        QStringLiteral("Reading \"%1\" took longer than %2 seconds").arg(FFileName).arg(KTimeoutSeconds));
  case TChildEnd::TooMuchOutput:
    throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported").arg(FFileName));
  case TChildEnd::NotStarted:
    throw EVantrelError(QStringLiteral("The Excel 97-2003 reader \"%1\" cannot be started").arg(helper));
  case TChildEnd::Crashed:
    break;
  }
  throw EVantrelError(failure);
}
