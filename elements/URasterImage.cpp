#include "elements/URasterImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Tried in this order; formats whose marks are weakest come last.
const char* const KRasterFormats[] = {"png", "jpeg", "gif", "bmp", "webp", "tiff", "ico", "cur",
                                      "pbm", "pgm", "ppm", "xbm", "xpm"};

// A reader of the bytes by one format alone: no other reader is asked, whatever the bytes hold.
struct TOneFormatReader {
  TOneFormatReader(const QByteArray& bytes, const char* format)
  {
    Buffer.setData(bytes);
    Buffer.open(QIODevice::ReadOnly);
    Reader = std::make_unique<QImageReader>(&Buffer, format);
    Reader->setAutoDetectImageFormat(false);
    Reader->setDecideFormatFromContent(false);
  }
  QBuffer Buffer;
  std::unique_ptr<QImageReader> Reader;
};

// Qt's JPEG reader gives what it could decode of a cut or corrupt picture and tells so only in a
// warning; the warnings of a decoding on this thread are caught here (and still logged as before).
class TDecodeWarnings {
public:
  TDecodeWarnings() : FOuter(std::exchange(Current(), this))
  {
    static std::once_flag installed;
    std::call_once(installed, [] { GPrevious = qInstallMessageHandler(&Handler); });
  }
  ~TDecodeWarnings() { Current() = FOuter; }
  TDecodeWarnings(const TDecodeWarnings&) = delete;
  TDecodeWarnings& operator=(const TDecodeWarnings&) = delete;

  bool DataCorrupt() const { return FCorrupt; }

private:
  static TDecodeWarnings*& Current()
  {
    thread_local TDecodeWarnings* current = nullptr;
    return current;
  }

  // libjpeg's texts for data that is corrupt or ends early.
  static bool IsDataWarning(const QMessageLogContext& context, const QString& message)
  {
    return context.category && qstrncmp(context.category, "qt.gui.imageio", 14) == 0 &&
           (message.startsWith(QLatin1String("Corrupt JPEG data")) ||
            message.startsWith(QLatin1String("Premature end of JPEG file")) ||
            message.startsWith(QLatin1String("Inconsistent progression sequence")));
  }

  static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    if (TDecodeWarnings* warnings = Current(); warnings && IsDataWarning(context, message))
      warnings->FCorrupt = true;
    if (GPrevious)
      GPrevious(type, context, message);
  }

  static inline QtMessageHandler GPrevious = nullptr;
  TDecodeWarnings* FOuter;
  bool FCorrupt{false};
};

uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int size)
{
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | uchar(bytes[at + i]);
  return value;
}

// Whether a GIF holds its first picture's data up to its end: the reader shows a cut one as far as it
// goes without a word.
bool GifWhole(const QByteArray& bytes)
{
  qsizetype at = 13;
  const auto colourTable = [&bytes](qsizetype flagsAt) {
    const uchar flags = uchar(bytes[flagsAt]);
    return flags & 0x80 ? 3 * (qsizetype(2) << (flags & 7)) : 0;
  };
  // Sub-blocks, each led by its length, up to the empty one.
  const auto skipData = [&bytes, &at] {
    while (at < bytes.size()) {
      const int length = uchar(bytes[at++]);
      if (length == 0)
        return true;
      at += length;
    }
    return false;
  };
  if (bytes.size() < at)
    return false;
  at += colourTable(10);
  while (at < bytes.size()) {
    const uchar block = uchar(bytes[at++]);
    if (block == 0x21) {
      ++at;
      if (!skipData())
        return false;
    } else if (block == 0x2C) {
      if (at + 10 > bytes.size())
        return false;
      at += 9 + colourTable(at + 8) + 1;
      return at <= bytes.size() && skipData();
    } else {
      return block == 0x3B;
    }
  }
  return false;
}

// Whether an uncompressed bitmap holds every row of its picture: the reader leaves the missing rows
// empty without a word.
bool BmpWhole(const QByteArray& bytes, const QSize& size)
{
  if (bytes.size() < 30)
    return false;
  const bool core = LittleEndian(bytes, 14, 4) == 12;
  const uint32_t bits = LittleEndian(bytes, core ? 24 : 28, 2);
  const uint32_t compression = core || bytes.size() < 34 ? 0 : LittleEndian(bytes, 30, 4);
  // Run-length and embedded pictures have no fixed size; the reader checks those itself.
  if (compression != 0 && compression != 3 && compression != 6)
    return true;
  const qint64 stride = (qint64(size.width()) * bits + 31) / 32 * 4;
  return bytes.size() >= qint64(LittleEndian(bytes, 10, 4)) + stride * size.height();
}

const char* RasterFormatOf(const QByteArray& bytes)
{
  static const QList<QByteArray> supported = QImageReader::supportedImageFormats();
  for (const char* format : KRasterFormats)
    if (supported.contains(format) && TOneFormatReader(bytes, format).Reader->canRead())
      return format;
  return nullptr;
}

} // namespace

QString TRasterImage::Format(const QByteArray& bytes)
{
  const char* format = RasterFormatOf(bytes);
  if (!format)
    return QString();
  return qstrcmp(format, "jpeg") == 0 ? QStringLiteral("jpg") : QString::fromLatin1(format);
}

QSize TRasterImage::Size(const QByteArray& bytes)
{
  const char* format = RasterFormatOf(bytes);
  return format ? TOneFormatReader(bytes, format).Reader->size() : QSize();
}

QImage TRasterImage::Decode(const QByteArray& bytes, qint64 maxPixels, bool* partial)
{
  if (partial)
    *partial = false;
  const char* format = RasterFormatOf(bytes);
  if (!format)
    return QImage();
  TOneFormatReader one(bytes, format);
  const auto tooLarge = [maxPixels](const QSize& size) { return qint64(size.width()) * size.height() > maxPixels; };
  if (one.Reader->size().isValid() && tooLarge(one.Reader->size()))
    return QImage();
  QImage image;
  bool corrupt = false;
  {
    const TDecodeWarnings warnings;
    if (!one.Reader->read(&image) || tooLarge(image.size()))
      return QImage();
    corrupt = warnings.DataCorrupt();
  }
  corrupt = corrupt || (qstrcmp(format, "gif") == 0 && !GifWhole(bytes)) ||
            (qstrcmp(format, "bmp") == 0 && !BmpWhole(bytes, image.size()));
  if (partial)
    *partial = corrupt;
  return corrupt ? QImage() : image;
}

QByteArray TRasterImage::PlainPng(const QImage& image)
{
  // A picture made over the pixels alone carries none of its source's texts into the PNG.
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  const QImage plain(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(), pixels.format());
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  return writer.write(plain) ? png : QByteArray();
}
