#include "elements/USvgFilter.h"

#include <QMultiHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>
#include <zlib.h>

#include "elements/ULabelPicBase.h"
#include "elements/URasterImage.h"
#include "formats/UXmlShape.h"
#include "model/UGLang.h"
#include "model/UXmlDocument.h"

namespace {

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
  while (rc == Z_OK && out.size() <= TSvgFilter::KMaxText) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
  }
  inflateEnd(&zs);
  return rc == Z_STREAM_END && out.size() <= TSvgFilter::KMaxText ? out : QByteArray();
}

QStringView LocalName(QStringView qualified)
{
  return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

qint64 SaturatedAdd(qint64 a, qint64 b, qint64 ceiling)
{
  return std::min(ceiling, a + b);
}

// A reference inside the drawing ("#id"), else nothing.
QString LocalReference(QStringView value)
{
  const QStringView trimmed = value.trimmed();
  return trimmed.startsWith(u'#') ? trimmed.toString() : QString();
}

// A raster picture held in the drawing as Base64 data, written again as plain PNG data; nothing for
// any other reference, or once the drawing's pictures pass their budget of pixels.
QString InlineRaster(QStringView value, qint64& pixelsLeft)
{
  const QStringView trimmed = value.trimmed();
  const qsizetype comma = trimmed.indexOf(u',');
  if (!trimmed.startsWith(u"data:", Qt::CaseInsensitive) || comma < 0 ||
      !trimmed.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
    return QString();
  QByteArray payload = trimmed.mid(comma + 1).toLatin1();
  payload.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  const auto bytes = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes)
    return QString();
  const QImage image = TRasterImage::Decode(*bytes, pixelsLeft);
  const QByteArray png = image.isNull() ? QByteArray() : TRasterImage::PlainPng(image);
  if (png.isEmpty())
    return QString();
  pixelsLeft -= qint64(image.width()) * image.height();
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The elements as a tree with the references of "use" elements, to count what drawing the root draws.
class TDrawGraph {
public:
  void Start(const QString& id, const QString& use)
  {
    const int index = int(FNodes.size());
    FNodes.push_back({FCurrent, -1, -1, -1, use.mid(1)});
    if (FCurrent >= 0) {
      TNode& parent = FNodes[size_t(FCurrent)];
      (parent.LastChild >= 0 ? FNodes[size_t(parent.LastChild)].Next : parent.FirstChild) = index;
      parent.LastChild = index;
    }
    if (!id.isEmpty())
      FIds.insert(id, index);
    FCurrent = index;
  }

  void End()
  {
    if (FCurrent >= 0)
      FCurrent = FNodes[size_t(FCurrent)].Parent;
  }

  // The elements drawn, each use drawing every element its name may mean, up to limit + 1; -1 when a
  // use refers to an element that draws it.
  qint64 Drawn(qint64 limit) const
  {
    std::vector<std::vector<int>> targets(FNodes.size());
    for (size_t i = 0; i < FNodes.size(); ++i)
      if (!FNodes[i].Use.isEmpty())
      {
        const QList<int> named = FIds.values(FNodes[i].Use);
        targets[i].assign(named.begin(), named.end());
      }
    enum : char { New, Open, Done };
    std::vector<char> state(FNodes.size(), New);
    std::vector<qint64> cost(FNodes.size(), 0);
    struct TFrame {
      int Node;
      int Child;
      size_t Target;
    };
    qint64 total = 0;
    for (size_t root = 0; root < FNodes.size(); ++root) {
      if (FNodes[root].Parent >= 0)
        continue;
      // Depth first without recursion: the depth is bounded, but chains of references are not.
      std::vector<TFrame> stack{{int(root), FNodes[root].FirstChild, 0}};
      state[root] = Open;
      while (!stack.empty()) {
        TFrame& frame = stack.back();
        const auto& uses = targets[size_t(frame.Node)];
        int next = -1;
        if (frame.Child >= 0) {
          next = frame.Child;
          frame.Child = FNodes[size_t(next)].Next;
        } else if (frame.Target < uses.size()) {
          next = uses[frame.Target++];
        }
        if (next >= 0) {
          if (state[size_t(next)] == Open)
            return -1;
          if (state[size_t(next)] == New) {
            state[size_t(next)] = Open;
            stack.push_back({next, FNodes[size_t(next)].FirstChild, 0});
          }
          continue;
        }
        qint64 c = 1;
        for (int child = FNodes[size_t(frame.Node)].FirstChild; child >= 0; child = FNodes[size_t(child)].Next)
          c = SaturatedAdd(c, cost[size_t(child)], limit + 1);
        for (const int target : uses)
          c = SaturatedAdd(c, cost[size_t(target)], limit + 1);
        cost[size_t(frame.Node)] = c;
        state[size_t(frame.Node)] = Done;
        stack.pop_back();
      }
      total = SaturatedAdd(total, cost[root], limit + 1);
    }
    return total;
  }

private:
  struct TNode {
    int Parent;
    int FirstChild;
    int LastChild;
    int Next;
    QString Use;
  };
  std::vector<TNode> FNodes;
  QMultiHash<QString, int> FIds;
  int FCurrent{-1};
};

} // namespace

TSvgFilter::TSvgFilter(const QByteArray& svg)
{
  const QByteArray text = Gunzipped(svg);
  TXmlShape shape({KMaxElements, KMaxElements * 16, KMaxDepth, KMaxExpanded});
  if (text.isEmpty())
    FRefusal = LangMsg(&TGLang::sMsgPictureUnreadable);
  else if (!shape.Feed(text))
    FRefusal = LangMsg(&TGLang::sMsgPictureDrawingRefused).arg(XmlExcessText(shape));
  else
    Rewrite(QString::fromUtf8(text));
}

void TSvgFilter::Rewrite(const QString& text)
{
  QXmlStreamReader reader(text);
  // Names are taken as written, prefixes and namespace declarations included, as the renderer reads them.
  reader.setNamespaceProcessing(false);
  QXmlStreamWriter writer(&FSvg);
  TDrawGraph graph;
  qint64 pixelsLeft = TLabelPicBase::KMaxBitmapPixels;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::StartDocument:
      writer.writeStartDocument();
      break;
    case QXmlStreamReader::EndDocument:
      writer.writeEndDocument();
      break;
    case QXmlStreamReader::StartElement: {
      const QString name = reader.qualifiedName().toString();
      const bool isImage = LocalName(name) == u"image";
      QXmlStreamAttributes attributes;
      QString id;
      QString use;
      bool shown = false;
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        const QString attributeName = attribute.qualifiedName().toString();
        QString value = attribute.value().toString();
        if (LocalName(attributeName) == u"href") {
          value = isImage ? InlineRaster(value, pixelsLeft) : LocalReference(value);
          if (value.isEmpty())
            continue;
          shown = true;
          if (LocalName(name) == u"use")
            use = value;
        } else if (attributeName == u"id") {
          id = value;
        }
        attributes.append(attributeName, value);
      }
      // An image without a picture of its own shows nothing: it is left out.
      if (isImage && !shown) {
        reader.skipCurrentElement();
        break;
      }
      writer.writeStartElement(name);
      for (const QXmlStreamAttribute& attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
      graph.Start(id, use);
      break;
    }
    case QXmlStreamReader::EndElement:
      writer.writeEndElement();
      graph.End();
      break;
    case QXmlStreamReader::Characters:
      writer.writeCharacters(reader.text().toString());
      break;
    default:
      // Comments, instructions, the declaration and references to undeclared entities are left out.
      break;
    }
  }
  const qint64 drawn = graph.Drawn(KMaxDrawn);
  if (reader.hasError() || writer.hasError())
    FRefusal = LangMsg(&TGLang::sMsgPictureUnreadable);
  else if (drawn < 0 || drawn > KMaxDrawn)
    FRefusal = LangMsg(&TGLang::sMsgPictureDrawingRefused).arg(LangMsg(&TGLang::sMsgSvgDrawnTooMany).arg(KMaxDrawn));
  if (!FRefusal.isEmpty())
    FSvg.clear();
}
