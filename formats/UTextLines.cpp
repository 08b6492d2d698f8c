/*
 * Holds a text's lines as one UTF-8 buffer plus the start offset of every sixteenth line. The
 * constructor makes one pass that counts lines and records those starts; Line jumps to the nearest
 * recorded start and steps forward with LineEnd. ReadTextLines reads and decodes a file into such
 * a buffer.
 */
#include "formats/UTextLines.h"

#include <utility>

#include "formats/UPlainFile.h"
#include "platform/UBoundedRead.h"

namespace {

// The text a data source reads whole; line starts are kept in 32 bits, which this keeps true.
constexpr qsizetype KMaxTextFile = qsizetype(64) << 20;

} // namespace

TTextLines::TTextLines(QByteArray utf8) : FText(std::move(utf8))
{
  for (qsizetype pos = 0, next = 0; pos < FText.size(); pos = next, ++FCount) {
    if (FCount % KBlock == 0) FStarts.push_back(uint32_t(pos));
    LineEnd(pos, next);
  }
}

qsizetype TTextLines::LineEnd(qsizetype pos, qsizetype& next) const
{
  const char* const text = FText.constData();
  const qsizetype size = FText.size();
  qsizetype end = pos;
  while (end < size && text[end] != '\n' && text[end] != '\r')
    ++end;
  // CR LF counts as one break; a break at the buffer's end sets next to size, so no empty last
  // line is counted.
  next = end == size ? size : end + (text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1);
  return end;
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
  qsizetype pos = FStarts[size_t(i / KBlock)];
  qsizetype next = pos;
  for (qsizetype k = i % KBlock; k > 0; --k, pos = next)
    LineEnd(pos, next);
  return QString::fromUtf8(FText.constData() + pos, LineEnd(pos, next) - pos);
}

void TTextLines::Clear()
{
  FText = QByteArray();
  // Swapping with an empty vector gives back the capacity, which clear alone would keep.
  std::vector<uint32_t>().swap(FStarts);
  FCount = 0;
}

TTextLines ReadTextLines(const QString& fileName)
{
  TFileRead file = ReadRegularFile(fileName, KMaxTextFile);
  // A file that cannot be opened gives no lines and raises no error.
  if (file.End == TFileReadEnd::CannotOpen)
    return {};
  // Read again only to raise what went wrong, naming the file.
  QByteArray bytes = file.Ok() ? std::exchange(file.Bytes, QByteArray()) : ReadPlainFile(fileName, KMaxTextFile);
  return TTextLines(DecodeTextFileToUtf8(std::move(bytes)));
}
