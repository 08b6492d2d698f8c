#include "elements/ULabelPic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <zlib.h>

#include "formats/UZipText.h"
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
  QImage image;
  if (format.isEmpty() || format == QLatin1String("svg") || !image.loadFromData(bytes))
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
    try {
      const QByteArray bytes = UnzipBase64(FStoredText);
      FImageBytes = bytes;
      // No bytes is no picture, not a damaged one.
      ok = bytes.isEmpty() || FImage.loadFromData(bytes);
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
