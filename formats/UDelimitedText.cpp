#include "formats/UDelimitedText.h"

#include <QFileInfo>
#include <QVariant>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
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

char16_t Unit(QChar c) { return c.unicode(); }
char16_t Unit(char c) { return uchar(c); }

// One field of a record: a quoted field's text still holds its doubled quotes.
template <typename TView>
struct TPart {
  TView Text;
  bool Quoted;
};

// Reads delimited text record by record. A field that begins with a double quote and whose closing
// quote is followed by a separator, a line break or the end is a quoted field: separators, line
// breaks and doubled quotes inside belong to it. Every other field runs to the next separator,
// quotes included, so files written without quoting read as they always did. The text is UTF-16, or
// UTF-8 bytes when every separator is ASCII.
template <typename TView>
class TDelimitedScanner {
public:
  // With breaksEndRecords false the whole text is one record, line breaks included.
  TDelimitedScanner(TView text, const QString& separators, bool breaksEndRecords = true)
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
  TView Record() const { return FRecord; }
  const std::vector<TPart<TView>>& Parts() const { return FParts; }

private:
  template <typename TChar>
  bool IsSeparator(TChar c) const
  {
    return FSeparators.size() == 1 ? Unit(c) == FSeparators[0].unicode() : FSeparators.contains(QChar(Unit(c)));
  }
  template <typename TChar>
  bool EndsField(TChar c) const
  {
    return IsSeparator(c) || (FBreaksEndRecords && (c == '\r' || c == '\n'));
  }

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

  TView FText;
  QString FSeparators;
  bool FBreaksEndRecords;
  qsizetype FPos{0};
  bool FNoMoreClosings{false};
  TView FRecord;
  std::vector<TPart<TView>> FParts;
};

// The value a part stores: trimmed, doubled quotes of a quoted field made single.
QString PartText(const TPart<QStringView>& part)
{
  if (!part.Quoted || !part.Text.contains(QLatin1String("\"\""))) return part.Text.trimmed().toString();
  return part.Text.toString().replace(QLatin1String("\"\""), QLatin1String("\"")).trimmed();
}

void ImportParts(const std::vector<TPart<QStringView>>& parts, TFieldWriter& writer)
{
  writer.Append();
  for (int n = 0; n < int(parts.size()) && n < writer.Count(); ++n)
    if (writer.Named(n)) writer.Set(n, ConvertPart(writer.IsInteger(n), PartText(parts[size_t(n)])));
  writer.Post();
}

// The code point of the UTF-8 character at pos, the number of its bytes in bytes.
char32_t DecodeUtf8(QByteArrayView text, qsizetype pos, qsizetype& bytes)
{
  const uchar lead = uchar(text[pos]);
  bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  char32_t c = bytes == 1 ? lead : lead & (0x3F >> (bytes - 1));
  for (qsizetype i = 1; i < bytes && pos + i < text.size(); ++i)
    c = (c << 6) | (uchar(text[pos + i]) & 0x3F);
  return c;
}

// UTF-8 text trimmed of white space as QString::trimmed sees it.
QByteArrayView TrimmedUtf8(QByteArrayView text)
{
  qsizetype begin = 0;
  qsizetype end = text.size();
  for (qsizetype bytes = 1; begin < end; begin += bytes)
    if (!QChar::isSpace(DecodeUtf8(text, begin, bytes))) break;
  while (end > begin) {
    qsizetype start = end - 1;
    while (start > begin && (uchar(text[start]) & 0xC0) == 0x80)
      --start;
    qsizetype bytes = 1;
    if (!QChar::isSpace(DecodeUtf8(text, start, bytes))) break;
    end = start;
  }
  return text.sliced(begin, end - begin);
}

// The same for UTF-8 parts: text goes to the data table's buffers as it stands in the file.
void ImportParts(const std::vector<TPart<QByteArrayView>>& parts, TFieldWriter& writer, QByteArray& scratch)
{
  writer.Append();
  for (int n = 0; n < int(parts.size()) && n < writer.Count(); ++n) {
    if (!writer.Named(n)) continue;
    QByteArrayView text = parts[size_t(n)].Text;
    if (parts[size_t(n)].Quoted && text.contains(QByteArrayView("\"\""))) {
      scratch = text.toByteArray().replace("\"\"", "\"");
      text = scratch;
    }
    text = TrimmedUtf8(text);
    if (writer.IsInteger(n)) writer.Set(n, ConvertPart(true, QString::fromUtf8(text)));
    else writer.SetUtf8(n, text);
  }
  writer.Post();
}

// UTF-8 without a byte-order mark or after one, with the mark dropped; nothing for other text.
std::optional<QByteArrayView> Utf8Text(const QByteArray& bytes)
{
  const auto bom = QStringConverter::encodingForData(bytes);
  if (bom && *bom != QStringConverter::Utf8) return std::nullopt;
  const QByteArrayView text = QByteArrayView(bytes).sliced(bom ? 3 : 0);
  // A file that ends inside a sequence is no UTF-8 either.
  if (!text.isValidUtf8()) return std::nullopt;
  return text;
}

bool AsciiOnly(const QString& text)
{
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

void ImportLinesToDataSet(const QStringList& lines, TRecordCursor& dataSet, const QStringList& fieldNames,
                          const QString& separators, int firstLine)
{
  TFieldWriter writer(dataSet, fieldNames);
  for (int i = std::max(firstLine, 0); i < lines.size(); ++i) {
    if (lines[i].trimmed().isEmpty()) continue;
    TDelimitedScanner<QStringView> scanner(lines[i], separators, false);
    scanner.Next();
    ImportParts(scanner.Parts(), writer);
  }
}

void ImportTextToDataSet(const QString& text, TRecordCursor& dataSet, const QStringList& fieldNames,
                         const QString& separators, int firstLine)
{
  TFieldWriter writer(dataSet, fieldNames);
  TDelimitedScanner<QStringView> scanner(text, separators);
  for (int line = 0; scanner.Next(); ++line)
    if (line >= firstLine && !scanner.Record().trimmed().isEmpty()) ImportParts(scanner.Parts(), writer);
}

void ImportTextFileToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                             const QString& separators, int firstLine)
{
  // Refused from its size before a byte is read: reading up to the limit first would take long.
  if (QFileInfo(fileName).size() > KMaxImportFile)
    throw EVantrelError(QStringLiteral("\"%1\" is larger than %2 MiB").arg(fileName).arg(KMaxImportFile >> 20));
  const QByteArray bytes = ReadPlainFile(fileName, KMaxImportFile);
  const std::optional<QByteArrayView> utf8 = AsciiOnly(separators) ? Utf8Text(bytes) : std::nullopt;
  if (!utf8) {
    ImportTextToDataSet(DecodeTextFile(bytes), dataSet, fieldNames, separators, firstLine);
    return;
  }
  // UTF-8 is split as it stands, without a decoded copy of the whole text.
  TFieldWriter writer(dataSet, fieldNames);
  TDelimitedScanner<QByteArrayView> scanner(*utf8, separators);
  QByteArray scratch;
  for (int line = 0; scanner.Next(); ++line)
    if (line >= firstLine && !TrimmedUtf8(scanner.Record()).isEmpty()) ImportParts(scanner.Parts(), writer, scratch);
}

QString ExportValue(const QString& value, QChar separator)
{
  const bool plain = std::none_of(value.begin(), value.end(), [separator](QChar c) {
    return c == separator || c == '"' || IsLineBreak(c);
  });
  if (plain) return value;
  return '"' + QString(value).replace('"', QLatin1String("\"\"")) + '"';
}
