#include "formats/UTextLines.h"

#include <QStringConverter>
#include <utility>

#include "formats/UPlainFile.h"
#include "platform/UBoundedRead.h"

namespace {

// The text a data source reads whole; line starts are kept in 32 bits, which this keeps true.
constexpr qsizetype KMaxTextFile = qsizetype(64) << 20;

// The length of the line break at the end of a piece of text: 2 for CR LF, 1 for CR or LF, else 0.
qsizetype BreakAtEnd(const char* begin, const char* end)
{
  if (end - begin >= 2 && end[-2] == '\r' && end[-1] == '\n')
    return 2;
  return end > begin && (end[-1] == '\n' || end[-1] == '\r') ? 1 : 0;
}

} // namespace

TTextLines::TTextLines(QByteArray utf8) : FText(std::move(utf8))
{
  const char* const text = FText.constData();
  const qsizetype size = FText.size();
  // Counted first, so that the starts take exactly the room they need.
  qsizetype lines = 0;
  for (qsizetype i = 0; i < size; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
      ++lines;
  const bool openLast = size > 0 && text[size - 1] != '\n' && text[size - 1] != '\r';
  FStarts.reserve(size_t(lines + (openLast ? 1 : 0) + 1));
  if (size > 0)
    FStarts.push_back(0);
  for (qsizetype i = 0; i < size; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
      FStarts.push_back(uint32_t(i + 1));
  // A final line break starts no line: its start is the end of the text.
  if (openLast)
    FStarts.push_back(uint32_t(size));
}

TTextLines TTextLines::FromLines(const QStringList& lines)
{
  QByteArray text;
  for (const QString& line : lines)
    text += line.toUtf8() + '\n';
  return TTextLines(std::move(text));
}

QString TTextLines::Line(qsizetype i) const
{
  if (i < 0 || i >= Count())
    return {};
  const char* begin = FText.constData() + FStarts[size_t(i)];
  const char* end = FText.constData() + FStarts[size_t(i) + 1];
  return QString::fromUtf8(begin, end - begin - BreakAtEnd(begin, end));
}

void TTextLines::Clear()
{
  FText = QByteArray();
  std::vector<uint32_t>().swap(FStarts);
}

TTextLines ReadTextLines(const QString& fileName)
{
  TFileRead file = ReadRegularFile(fileName, KMaxTextFile);
  if (file.End == TFileReadEnd::CannotOpen)
    return {};
  // Read again only to raise what went wrong, naming the file.
  QByteArray bytes = file.Ok() ? std::exchange(file.Bytes, QByteArray()) : ReadPlainFile(fileName, KMaxTextFile);
  const auto bom = QStringConverter::encodingForData(bytes);
  if (bom == QStringConverter::Utf8) {
    bytes.remove(0, 3);
    return TTextLines(bytes.isValidUtf8() ? std::move(bytes) : QString::fromUtf8(bytes).toUtf8());
  }
  if (!bom && bytes.isValidUtf8())
    return TTextLines(std::move(bytes));
  const QString text = DecodeTextFile(std::exchange(bytes, QByteArray()));
  return TTextLines(text.toUtf8());
}
