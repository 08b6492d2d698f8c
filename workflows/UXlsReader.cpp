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
constexpr int KTimeoutSeconds = 60;
constexpr int KMaxSheetRows = 65536;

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

qint64 CellKey(quint32 row, quint32 col)
{
  return qint64(row) << 16 | col;
}

std::optional<QString> CellText(TAnswer& answer, char kind)
{
  switch (kind) {
  case 'I':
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

bool ReadNames(const QByteArray& bytes, QStringList& names)
{
  TAnswer answer(bytes);
  const auto count = answer.Tag("VXL1") ? answer.U32() : std::nullopt;
  if (!count) return false;
  for (quint32 i = 0; i < *count; ++i) {
    const auto name = answer.Text();
    if (!name) return false;
    names << *name;
  }
  return answer.AtEnd("END1");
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

bool ReadCells(TAnswer& answer, const TSheetRange& range, QHash<qint64, QString>& cells)
{
  for (;;) {
    if (answer.AtEnd("END1")) return true;
    const auto kind = answer.Byte();
    const auto row = answer.U32(), col = answer.U32();
    if (!kind || !row || !col || *row >= quint32(range.RowCount) || *col >= quint32(range.ColCount)) return false;
    const auto text = CellText(answer, *kind);
    if (!text) return false;
    cells.insert(CellKey(*row, *col), *text);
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
  if (!ReadNames(Ask({QStringLiteral("names"), QFileInfo(fileName).absoluteFilePath()}, unreadable), FSheetNames))
    throw EVantrelError(unreadable);
}

void TXlsReader::SelectSheet(int index)
{
  const QString failure = QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName);
  if (index < 0 || index >= FSheetNames.size()) throw EVantrelError(failure);
  const QByteArray bytes = Ask({QStringLiteral("sheet"), QFileInfo(FFileName).absoluteFilePath(),
                                QString::number(index), QString::number(KWorkbookMaxColumns)},
                               failure);
  TAnswer answer(bytes);
  TSheetRange range;
  QHash<qint64, QString> cells;
  if (!answer.Tag("VXL1") || !ReadRange(answer, range) || !ReadCells(answer, range, cells))
    throw EVantrelError(failure);
  FRange = range;
  FCells = std::move(cells);
}

QStringList TXlsReader::RowTexts(int row) const
{
  QStringList texts;
  for (int c = 0; c < FRange.ColCount; ++c)
    texts << FCells.value(CellKey(quint32(row - FRange.FirstRow), quint32(c)));
  return texts;
}

QByteArray TXlsReader::Ask(const QStringList& arguments, const QString& failure) const
{
  const QString helper = HelperPath();
  if (!QFileInfo(helper).isExecutable())
    throw EVantrelError(QStringLiteral("The Excel 97-2003 reader \"%1\" is missing").arg(helper));
  TChildResult result = RunChildProcess(helper, arguments, KMaxAnswer, KTimeoutSeconds * 1000);
  switch (result.End) {
  case TChildEnd::Exited:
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
