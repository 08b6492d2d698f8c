#include "formats/UDelimitedText.h"

#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "formats/UFieldWriter.h"
#include "formats/UPlainFile.h"
#include "platform/UError.h"

namespace {

// Imported text is held whole while it is split; a file past this is no table to import.
constexpr qsizetype KMaxImportFile = qsizetype(2) << 30;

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

void ImportParts(const std::vector<TPart>& parts, TFieldWriter& writer)
{
  writer.Append();
  for (int n = 0; n < int(parts.size()) && n < writer.Count(); ++n)
    if (writer.Named(n)) writer.Set(n, ConvertPart(writer.IsInteger(n), PartText(parts[size_t(n)])));
  writer.Post();
}

} // namespace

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
  // Refused from its size before a byte is read: reading up to the limit first would take long.
  if (QFileInfo(fileName).size() > KMaxImportFile)
    throw EVantrelError(QStringLiteral("\"%1\" is larger than %2 MiB").arg(fileName).arg(KMaxImportFile >> 20));
  const QString text = DecodeTextFile(ReadPlainFile(fileName, KMaxImportFile));
  ImportTextToDataSet(text, dataSet, fieldNames, separators, firstLine);
}

QString ExportValue(const QString& value, QChar separator)
{
  const bool plain = std::none_of(value.begin(), value.end(), [separator](QChar c) {
    return c == separator || c == '"' || IsLineBreak(c);
  });
  if (plain) return value;
  return '"' + QString(value).replace('"', QLatin1String("\"\"")) + '"';
}
