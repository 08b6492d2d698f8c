#include "formats/UDelimitedText.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QVariant>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <vector>

#include "formats/UAnsiCodePage.h"
#include "formats/UFieldWriter.h"
#include "formats/UPlainFile.h"
#include "platform/UError.h"

namespace {

// A file past this is no table to import.
constexpr qsizetype KMaxImportFile = qsizetype(2) << 30;
// What an import reads of its file at a time.
constexpr qsizetype KImportPiece = qsizetype(1) << 20;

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
  // With breaksEndRecords false the whole text is one record, line breaks included. With more true the
  // text is the start of a longer one: a record that reaches its end might go on, and is left unread.
  TDelimitedScanner(TView text, const QString& separators, bool breaksEndRecords = true, bool more = false)
      : FText(text), FSeparators(separators), FBreaksEndRecords(breaksEndRecords), FMore(more)
  {
  }

  // Reads the next record; false at the end of the text, or of what can be read of it yet.
  bool Next()
  {
    if (FPos >= FText.size()) return false;
    const qsizetype start = FPos;
    FParts.clear();
    FReachedEnd = false;
    for (;;) {
      if (!ReadQuoted()) ReadPlain();
      if (FPos < FText.size() && IsSeparator(FText[FPos])) {
        ++FPos;
        continue;
      }
      // A CR at the end may be the first half of a CR LF.
      if (FMore && (FReachedEnd || FPos + 1 >= FText.size())) {
        FPos = start;
        return false;
      }
      FRecord = FText.sliced(start, FPos - start);
      if (FPos < FText.size()) FPos += FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n' ? 2 : 1;
      return true;
    }
  }
  // Where the records not read yet start.
  qsizetype Position() const { return FPos; }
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
  qsizetype ClosingQuote(qsizetype open)
  {
    for (qsizetype j = open + 1; j < FText.size(); ++j) {
      if (FText[j] != '"') continue;
      if (j + 1 < FText.size() && FText[j + 1] == '"') {
        ++j;
        continue;
      }
      FReachedEnd = j + 1 == FText.size();
      if (j + 1 == FText.size() || EndsField(FText[j + 1])) return j;
      return -1;
    }
    FReachedEnd = true;
    return -2;
  }

  bool ReadQuoted()
  {
    if (FNoMoreClosings || FPos >= FText.size() || FText[FPos] != '"') return false;
    const qsizetype close = ClosingQuote(FPos);
    if (FMore && FReachedEnd) return false;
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
  bool FMore;
  bool FReachedEnd{false};  // a quote's scan ran to the end of the text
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

// The bytes of a piece that end at a character's end: a UTF-8 sequence cut by the piece's end is left
// for the next piece.
qsizetype WholeUtf8(QByteArrayView piece)
{
  qsizetype lead = piece.size();
  while (lead > 0 && piece.size() - lead < 4 && (uchar(piece[lead - 1]) & 0xC0) == 0x80)
    --lead;
  if (lead == 0) return piece.size();
  const uchar c = uchar(piece[lead - 1]);
  const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return piece.size() - (lead - 1) < need ? lead - 1 : piece.size();
}

// A text file read in pieces as UTF-8, so that an import holds a piece of it at a time: as it stands
// when the whole file is UTF-8 (a first reading tells), else decoded from the encoding of its
// byte-order mark or from the user's code page, as DecodeTextFile reads it whole. The reads together
// are bounded in bytes and time as a whole file's read is.
class TUtf8Pieces {
public:
  TUtf8Pieces(const QString& fileName, qsizetype maxBytes) : FFileName(fileName), FMaxBytes(maxBytes)
  {
    Open();
    QByteArray head(4, Qt::Uninitialized);
    head.truncate(Read(head.data(), head.size()));
    const auto bom = QStringConverter::encodingForData(head);
    if (bom && *bom != QStringConverter::Utf8) {
      FDecoder.emplace(*bom);
    } else if (!IsUtf8(bom ? 3 : 0)) {
      if (bom) FDecoder.emplace(QStringConverter::Utf8);
      else FDecoder.emplace(AnsiDecoder());
    }
    Open();
    // UTF-8 as it stands goes without its mark; the decoders drop marks themselves.
    if (!FDecoder && bom) Skip(3);
  }

  // Appends up to about size bytes of text to out; false once the file has ended.
  bool ReadInto(QByteArray& out, qsizetype size)
  {
    QByteArray piece(size, Qt::Uninitialized);
    piece.truncate(Read(piece.data(), size));
    if (FDecoder) out.append(QString(FDecoder->decode(piece)).toUtf8());
    else out.append(piece);
    return piece.size() == size;
  }

private:
  void Open()
  {
    FReader.emplace(FFileName);
    if (FReader->Opened() != TFileReadEnd::Read) RaiseFileReadProblem(FFileName, FReader->Opened(), FMaxBytes);
    if (FReader->Size() > FMaxBytes) RaiseFileReadProblem(FFileName, TFileReadEnd::TooLarge, FMaxBytes);
    FRead = 0;
  }

  qsizetype Read(char* data, qsizetype size)
  {
    FTime.start();
    const qsizetype n = FReader->Read(data, size);
    FReadMs += FTime.elapsed();
    if (n < 0) RaiseFileReadProblem(FFileName, TFileReadEnd::Failed, FMaxBytes);
    FRead += n;
    if (FRead > FMaxBytes) RaiseFileReadProblem(FFileName, TFileReadEnd::TooLarge, FMaxBytes);
    if (FReadMs > KFileReadTimeLimitMs) RaiseFileReadProblem(FFileName, TFileReadEnd::TooSlow, FMaxBytes);
    return n;
  }

  void Skip(qsizetype size)
  {
    QByteArray skipped(size, Qt::Uninitialized);
    Read(skipped.data(), size);
  }

  // Whether the file from `from` on is UTF-8 to its end, read through piece by piece.
  bool IsUtf8(qsizetype from)
  {
    Open();
    Skip(from);
    QByteArray piece;
    for (;;) {
      const qsizetype carried = piece.size();
      piece.resize(carried + KImportPiece);
      const qsizetype n = Read(piece.data() + carried, KImportPiece);
      piece.truncate(carried + n);
      const qsizetype whole = n < KImportPiece ? piece.size() : WholeUtf8(piece);
      if (!QByteArrayView(piece).first(whole).isValidUtf8()) return false;
      if (n < KImportPiece) return true;
      piece.remove(0, whole);
    }
  }

  QString FFileName;
  qsizetype FMaxBytes;
  std::optional<TRegularFileReader> FReader;
  std::optional<QStringDecoder> FDecoder;  // none: UTF-8 as it stands
  qsizetype FRead{0};
  QElapsedTimer FTime;
  qint64 FReadMs{0};
};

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
  if (!AsciiOnly(separators)) {
    ImportTextToDataSet(DecodeTextFile(ReadPlainFile(fileName, KMaxImportFile)), dataSet, fieldNames, separators, firstLine);
    return;
  }
  // Split in pieces: a record cut by a piece's end waits for the next, and one longer than all that
  // is held (an open quote) doubles what is read next, so that it is scanned again only a few times.
  TUtf8Pieces pieces(fileName, KMaxImportFile);
  TFieldWriter writer(dataSet, fieldNames);
  QByteArray text;
  QByteArray scratch;
  qsizetype size = KImportPiece;
  int line = 0;
  for (bool more = true; more;) {
    more = pieces.ReadInto(text, size);
    TDelimitedScanner<QByteArrayView> scanner(text, separators, true, more);
    for (; scanner.Next(); ++line)
      if (line >= firstLine && !TrimmedUtf8(scanner.Record()).isEmpty()) ImportParts(scanner.Parts(), writer, scratch);
    size = scanner.Position() == 0 ? std::max(KImportPiece, text.size()) : KImportPiece;
    text.remove(0, scanner.Position());
  }
}

QString ExportValue(const QString& value, QChar separator)
{
  const bool plain = std::none_of(value.begin(), value.end(), [separator](QChar c) {
    return c == separator || c == '"' || IsLineBreak(c);
  });
  if (plain) return value;
  return '"' + QString(value).replace('"', QLatin1String("\"\"")) + '"';
}
