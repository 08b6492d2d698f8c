#include "elements/ULabelPic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <mutex>
#include <utility>
#include <zlib.h>

#include "formats/UZipText.h"
#include "model/UGLang.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

// The format the bytes really have, by their content; empty when no reader knows them.
QString SniffedFormat(const QByteArray& bytes)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QString format = QString::fromLatin1(QImageReader::imageFormat(&buffer)).toLower();
  return format == QLatin1String("jpeg") ? QStringLiteral("jpg") : format;
}

// A drawing packed as .svgz is unpacked here, so that what is drawn passes the check below.
constexpr qsizetype KMaxSvgText = qsizetype(64) << 20;

QByteArray Gunzipped(const QByteArray& bytes)
{
  if (!bytes.startsWith("\x1f\x8b"))
    return bytes;
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
    return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  zs.avail_in = uInt(bytes.size());
  QByteArray out;
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK && out.size() <= KMaxSvgText) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END && out.size() <= KMaxSvgText ? out : QByteArray();
}

// The SVG renderer reads an image reference inline only when, trimmed, it starts with "data:" in
// lower case; anything else it opens as a file, "DATA:x" too (a relative path).
bool ReadInline(QStringView reference)
{
  return reference.trimmed().startsWith(u"data:");
}

QString EscapedAttribute(QStringView value)
{
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
    case u'&': out += QStringLiteral("&amp;"); break;
    case u'<': out += QStringLiteral("&lt;"); break;
    case u'"': out += QStringLiteral("&quot;"); break;
    case u'\t': out += QStringLiteral("&#9;"); break;
    case u'\n': out += QStringLiteral("&#10;"); break;
    case u'\r': out += QStringLiteral("&#13;"); break;
    default: out += c;
    }
  }
  return out;
}

// The start tag of an image written again from the attributes as the renderer's XML reader gives
// them, without any reference it would not read inline: the decision is taken on the very value the
// renderer sees, whatever entities, quotes or blanks the tag was written with.
QString SelfContainedImageTag(const QXmlStreamReader& reader, bool selfClosing)
{
  QString tag = QStringLiteral("<");
  tag += reader.qualifiedName();
  const auto add = [&tag](const QString& name, QStringView value) {
    tag += u' ';
    tag += name;
    tag += QStringLiteral("=\"");
    tag += EscapedAttribute(value);
    tag += u'"';
  };
  for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations())
    add(ns.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + ns.prefix().toString(),
        ns.namespaceUri());
  for (const QXmlStreamAttribute& attribute : reader.attributes())
    if (attribute.name() != u"href" || ReadInline(attribute.value()))
      add(attribute.qualifiedName().toString(), attribute.value());
  tag += selfClosing ? QStringLiteral("/>") : QStringLiteral(">");
  return tag;
}

// The drawing as it is drawn: an image that refers to anything but data inside the drawing loses the
// reference, so that a label never shows (or waits on) a file of the machine it is opened on. Only
// the start tags of images are touched; XML the reader cannot follow ends the drawing there, where the
// renderer stops too.
QByteArray SelfContainedSvg(const QByteArray& svg)
{
  const QString text = QString::fromUtf8(Gunzipped(svg));
  QString out;
  qsizetype copied = 0;
  QXmlStreamReader reader(text);
  qsizetype tokenStart = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    const qsizetype tokenEnd = std::min<qsizetype>(reader.characterOffset(), text.size());
    if (reader.isStartElement() && reader.name() == u"image") {
      const bool selfClosing = QStringView(text).mid(tokenStart, tokenEnd - tokenStart).trimmed().endsWith(u"/>");
      out += QStringView(text).mid(copied, tokenStart - copied);
      out += SelfContainedImageTag(reader, selfClosing);
      copied = tokenEnd;
    }
    tokenStart = tokenEnd;
  }
  out += QStringView(text).mid(copied, (reader.hasError() ? tokenStart : text.size()) - copied);
  return out.toUtf8();
}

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

// The picture the bytes hold, decoded whole; a null image when the reader cannot read it, and also,
// with partial set, when it could read only a part (data cut off or corrupt).
QImage DecodeWhole(const QByteArray& bytes, const QString& format, bool& partial)
{
  partial = false;
  QImage image;
  {
    const TDecodeWarnings warnings;
    if (!image.loadFromData(bytes))
      return QImage();
    partial = warnings.DataCorrupt();
  }
  partial = partial || (format == QLatin1String("gif") && !GifWhole(bytes)) ||
            (format == QLatin1String("bmp") && !BmpWhole(bytes, image.size()));
  return partial ? QImage() : image;
}

} // namespace

TLabelPic::TLabelPic(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PicPathPara) {}

TLabelPic::~TLabelPic() = default;

bool TLabelPic::HasContent() const
{
  return IsSvg() ? FSvg && FSvg->isValid() : !FImage.isNull();
}

QSizeF TLabelPic::ContentSize() const
{
  if (!HasContent())
    return QSizeF();
  if (!IsSvg())
    return FImage.size();
  const QSize size = FSvg->defaultSize();
  return size.isEmpty() ? FSvg->viewBoxF().size() : QSizeF(size);
}

bool TLabelPic::LoadRaster(const QByteArray& bytes)
{
  const QString format = SniffedFormat(bytes);
  if (format.isEmpty() || format == QLatin1String("svg"))
    return false;
  bool partial = false;
  QImage image = DecodeWhole(bytes, format, partial);
  if (partial)
    FLoadFailure = LangMsg(&TGLang::sMsgPictureIncomplete);
  if (image.isNull())
    return false;
  FFileType = format;
  FImageBytes = bytes;
  FImage = std::move(image);
  FSvgText.clear();
  FSvg.reset();
  return true;
}

bool TLabelPic::LoadSvg(const QByteArray& text)
{
  auto svg = std::make_unique<QSvgRenderer>(SelfContainedSvg(text));
  if (!svg->isValid())
    return false;
  FFileType = QStringLiteral("svg");
  FSvgText = text;
  FSvg = std::move(svg);
  FImageBytes.clear();
  FImage = QImage();
  return true;
}

// The content decides, not the name: a drawing named ".png" still shows, a PNG named ".jpg" stays PNG.
bool TLabelPic::LoadContent(const QString& suffix, const QByteArray& bytes)
{
  FLoadFailure.clear();
  const bool svgFirst = suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
  const bool ok = svgFirst ? LoadSvg(bytes) || LoadRaster(bytes) : LoadRaster(bytes) || LoadSvg(bytes);
  if (ok)
    FStoredText.clear();
  return ok;
}

bool TLabelPic::SetSvgText(const QString& text)
{
  if (!LoadSvg(text.toUtf8()))
    return false;
  FStoredText.clear();
  ContentChanged();
  return true;
}

QString TLabelPic::LoadFailure() const
{
  return FLoadFailure.isEmpty() ? TLabelPicBase::LoadFailure() : FLoadFailure;
}

QString TLabelPic::PaintContent(QPainter& canvas, const QRect& target) const
{
  if (IsSvg())
    FSvg->render(&canvas, QRectF(target));
  else
    canvas.drawImage(QRectF(target), FImage);
  return QString();
}

QString TLabelPic::StoredImage() const
{
  if (!FStoredText.isNull())
    return FStoredText;
  return IsSvg() ? QString::fromUtf8(FSvgText) : ZippedBase64(FImageBytes);
}

void TLabelPic::Save2Node(TXmlNode node) const
{
  SaveHead(node);
  node.vecSetSonValue("FileType", FFileType);
  node.vecSetSonValue("Image", StoredImage());
  SaveTail(node);
}

// What cannot be read is kept as the file gave it and written back; the element shows nothing then.
void TLabelPic::Load4Node(TXmlNode node)
{
  LoadPicKeys(node);
  FFileType = node.vecGetSonValue("FileType");
  FStoredText = node.vecGetSonValue("Image");
  FImageBytes.clear();
  FImage = QImage();
  FSvgText.clear();
  FSvg.reset();
  bool ok = false;
  if (IsSvg()) {
    ok = LoadSvg(FStoredText.toUtf8());
  } else {
    FLoadFailure.clear();
    try {
      const QByteArray bytes = UnzipBase64(FStoredText);
      FImageBytes = bytes;
      // No bytes is no picture, not a damaged one.
      bool partial = false;
      FImage = bytes.isEmpty() ? QImage() : DecodeWhole(bytes, SniffedFormat(bytes), partial);
      ok = bytes.isEmpty() || !FImage.isNull();
      if (partial)
        FLoadFailure = LangMsg(&TGLang::sMsgPictureIncomplete);
    } catch (const EVantrelError&) {
      FImage = QImage();
    }
  }
  if (!ok && !FStoredText.trimmed().isEmpty())
    SetStoredError(LoadFailure());
}

std::unique_ptr<TLabelItem> TLabelPic::Copy()
{
  auto copy = std::make_unique<TLabelPic>(FOwner);
  CopyPicFields(*copy);
  copy->FFileType = FFileType;
  copy->FImageBytes = FImageBytes;
  copy->FImage = FImage;
  copy->FStoredText = FStoredText;
  if (IsSvg())
    copy->LoadSvg(FSvgText);
  return copy;
}
