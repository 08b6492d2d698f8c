#include "formats/UPlainFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

#include "formats/UAnsiCodePage.h"
#include "platform/UBoundedRead.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {

// Text files are decoded whole and split into lines, so their size is kept to what a data source holds.
constexpr qsizetype KMaxTextFile = qsizetype(64) << 20;

} // namespace

void RaiseFileReadProblem(const QString& fileName, TFileReadEnd end, qsizetype maxBytes)
{
  switch (end) {
  case TFileReadEnd::NotRegular:
    throw EVantrelError(QStringLiteral("\"%1\" is not a plain file").arg(fileName));
  case TFileReadEnd::TooLarge:
    throw EVantrelError(QStringLiteral("\"%1\" is larger than %2 MiB").arg(fileName).arg(maxBytes >> 20));
  case TFileReadEnd::TooSlow:
    throw EVantrelError(QStringLiteral("\"%1\" could not be read within %2 seconds")
                          .arg(fileName)
                          .arg(KFileReadTimeLimitMs / 1000));
  default:
    throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  }
}

QString FileCreateErrorText(const QString& fileName, const QString& reason)
{
  return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

void SaveFileBytes(const QString& fileName, const QByteArray& bytes)
{
  const QString error = WriteWholeFile(fileName, bytes);
  if (!error.isEmpty())
    throw EVantrelError(FileCreateErrorText(fileName, error));
}

TFileEncoding DetectFileEncoding(const QString& fileName)
{
  const QByteArray head = ReadRegularFileHead(fileName, 3).Bytes;
  if (head.startsWith("\xFF\xFE"))
    return TFileEncoding::Utf16LE;
  if (head.startsWith("\xFE\xFF"))
    return TFileEncoding::Utf16BE;
  return TFileEncoding::Utf8;
}

QString DecodeTextFile(const QByteArray& bytes)
{
  if (const auto bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*bom);
    return decoder.decode(bytes);
  }
  // The whole text is checked: a decoder alone keeps a sequence cut by the end of the file for more
  // input and reports no error, dropping the file's last character.
  if (QByteArrayView(bytes).isValidUtf8())
    return QString::fromUtf8(bytes);
  return DecodeAnsiText(bytes);
}

QByteArray DecodeTextFileToUtf8(QByteArray bytes)
{
  const auto bom = QStringConverter::encodingForData(bytes);
  if (!bom && QByteArrayView(bytes).isValidUtf8()) return bytes;
  if (bom == QStringConverter::Utf8 && QByteArrayView(bytes).sliced(3).isValidUtf8()) return bytes.remove(0, 3);
  constexpr qsizetype KPiece = qsizetype(1) << 20;
  QStringDecoder decoder = bom ? QStringDecoder(*bom) : AnsiDecoder();
  QByteArray utf8;
  for (qsizetype pos = 0; pos < bytes.size(); pos += KPiece)
    utf8 += QString(decoder.decode(QByteArrayView(bytes).sliced(pos, std::min(KPiece, bytes.size() - pos)))).toUtf8();
  // Given back before the caller goes on with the text.
  bytes = QByteArray();
  return utf8;
}

QByteArray ReadPlainFile(const QString& fileName, qsizetype maxBytes)
{
  TFileRead file = ReadRegularFile(fileName, maxBytes);
  if (!file.Ok())
    RaiseFileReadProblem(fileName, file.End, maxBytes);
  return std::move(file.Bytes);
}

QStringList ReadTextFileLines(const QString& fileName)
{
  TFileRead file = ReadRegularFile(fileName, KMaxTextFile);
  if (file.End == TFileReadEnd::CannotOpen)
    return {};
  if (!file.Ok())
    RaiseFileReadProblem(fileName, file.End, KMaxTextFile);
  const QString text = DecodeTextFile(std::exchange(file.Bytes, QByteArray()));
  static const QRegularExpression KLineBreak(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(KLineBreak);
  // A final line break ends the last line; it starts no empty one.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}
