#include "elements/USvgFilter.h"

#include <QMultiHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "elements/URasterImage.h"
#include "model/UGLang.h"
#include "model/UXmlDocument.h"

namespace {

// The reader is given the text in pieces of this size at most.
constexpr qsizetype KPiece = qsizetype(1) << 20;

enum class TUnpacked { Ok, Damaged, TooLarge };

// The text of a drawing packed as .svgz, up to KMaxText; other bytes as they are.
TUnpacked Gunzipped(const QByteArray& bytes, QByteArray& out)
{
  if (!bytes.startsWith("\x1f\x8b")) {
    out = bytes;
    return bytes.size() > TSvgFilter::KMaxText ? TUnpacked::TooLarge : TUnpacked::Ok;
  }
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
    return TUnpacked::Damaged;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  zs.avail_in = uInt(bytes.size());
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK && out.size() <= TSvgFilter::KMaxText) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
  }
  inflateEnd(&zs);
  if (out.size() > TSvgFilter::KMaxText)
    return TUnpacked::TooLarge;
  return rc == Z_STREAM_END ? TUnpacked::Ok : TUnpacked::Damaged;
}

// The encoding that the XML declaration at the start of the bytes names; empty when it names none.
QByteArray DeclaredEncoding(const QByteArray& bytes)
{
  if (!bytes.startsWith("<?xml"))
    return QByteArray();
  const QByteArray start = bytes.left(1024);
  const qsizetype end = start.indexOf("?>");
  static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*["']([^"']*)["'])"));
  const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(start.left(std::max<qsizetype>(end, 0))));
  return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The drawing file's text as UTF-8: in the encoding its byte-order mark gives, else the one its XML
// declaration names, else UTF-8, as a reader of the file takes it. Why it cannot be, empty when it can.
QString AsUtf8(const QByteArray& bytes, QByteArray& utf8)
{
  QByteArray name;
  if (const auto marked = QStringConverter::encodingForData(bytes, u'<')) {
    if (*marked == QStringConverter::Utf8) {
      utf8 = bytes.sliced(3);
      return QString();
    }
    name = QStringConverter::nameForEncoding(*marked);
  } else {
    name = DeclaredEncoding(bytes);
    // A declaration read as ASCII is in no wide encoding, whatever it says.
    if (name.isEmpty() || name.toLower().startsWith("utf")) {
      utf8 = bytes;
      return QString();
    }
  }
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid())
    return LangMsg(&TGLang::sMsgXmlEncodingUnknown).arg(QString::fromLatin1(name));
  const QString text = decoder(bytes);
  if (decoder.hasError())
    return LangMsg(&TGLang::sMsgXmlEncodingInvalid).arg(QString::fromLatin1(name));
  utf8 = text.toUtf8();
  return QString();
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

// The bytes of a picture held in the drawing as Base64 data; nothing for any other reference.
QByteArray HeldBytes(QStringView value)
{
  const QStringView trimmed = value.trimmed();
  const qsizetype comma = trimmed.indexOf(u',');
  if (!trimmed.startsWith(u"data:", Qt::CaseInsensitive) || comma < 0 ||
      !trimmed.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
    return QByteArray();
  QByteArray payload = trimmed.mid(comma + 1).toLatin1();
  payload.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  const auto bytes = QByteArray::fromBase64Encoding(std::move(payload), QByteArray::AbortOnBase64DecodingErrors);
  return bytes ? *bytes : QByteArray();
}

// The pixels of a raster picture held in the drawing, by its header where it tells; 0 for no raster picture.
qint64 HeldPixels(QStringView value)
{
  const QByteArray bytes = HeldBytes(value);
  if (bytes.isEmpty())
    return 0;
  QSize size = TRasterImage::Size(bytes);
  if (!size.isValid())
    size = TRasterImage::Decode(bytes, TSvgFilter::KMaxDecodedPixels).size();
  return qint64(size.width()) * size.height();
}

// A raster picture held in the drawing, written again as plain PNG data at the scale; nothing for any
// other reference.
QString HeldRaster(QStringView value, double scale)
{
  const QByteArray bytes = HeldBytes(value);
  QImage image = bytes.isEmpty() ? QImage() : TRasterImage::Decode(bytes, TSvgFilter::KMaxDecodedPixels);
  if (image.isNull())
    return QString();
  if (scale < 1)
    image = image.scaled(std::max(1, int(image.width() * scale)), std::max(1, int(image.height() * scale)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QByteArray png = TRasterImage::PlainPng(image);
  return png.isEmpty() ? QString() : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A text as the writer's pieces of characters, none copied whole; no piece ends inside a character.
void WriteCharacters(QXmlStreamWriter& writer, QStringView text)
{
  while (!text.isEmpty()) {
    qsizetype size = std::min(text.size(), KPiece);
    if (size < text.size() && text[size - 1].isHighSurrogate())
      --size;
    writer.writeCharacters(text.first(size).toString());
    text = text.sliced(size);
  }
}

// The measured drawing as a reader reads it: in pieces, without the comments and instructions (the
// XML declaration among them) that the measure found, so that neither they nor the whole text are
// ever held again as the reader's own text.
class TPieceReader {
public:
  TPieceReader(const QByteArray& text, const std::vector<TXmlShape::TSpan>& unkept) : FText(text), FUnkept(unkept)
  {
    // Names are taken as written, prefixes and namespace declarations included, as the renderer reads them.
    FReader.setNamespaceProcessing(false);
  }

  // The next token; Invalid at an error, or when the text ends before the document does. The reader
  // reads a token again from its start when it was cut, so a token longer than a piece is given
  // pieces twice as long each time.
  QXmlStreamReader::TokenType Next()
  {
    for (qsizetype piece = KPiece;; piece *= 2) {
      const QXmlStreamReader::TokenType token = FReader.readNext();
      if (FReader.error() != QXmlStreamReader::PrematureEndOfDocumentError || !AddPiece(piece))
        return token;
    }
  }

  QXmlStreamReader& Reader() { return FReader; }

private:
  bool AddPiece(qsizetype piece)
  {
    while (FSpan < FUnkept.size() && FUnkept[FSpan].Begin <= FPos) {
      FPos = std::max(FPos, FUnkept[FSpan].End);
      ++FSpan;
    }
    if (FPos >= FText.size())
      return false;
    qint64 end = std::min<qint64>(FPos + piece, FText.size());
    if (FSpan < FUnkept.size())
      end = std::min(end, FUnkept[FSpan].Begin);
    FReader.addData(FText.sliced(FPos, end - FPos));
    FPos = end;
    return true;
  }

  const QByteArray& FText;
  const std::vector<TXmlShape::TSpan>& FUnkept;
  QXmlStreamReader FReader;
  qint64 FPos{0};
  size_t FSpan{0};
};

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
  QByteArray bytes;
  switch (Gunzipped(svg, bytes)) {
  case TUnpacked::Damaged:
    FRefusal = LangMsg(&TGLang::sMsgPictureUnreadable);
    return;
  case TUnpacked::TooLarge:
    Refuse(LangMsg(&TGLang::sMsgSvgTextTooLarge).arg(KMaxText >> 20));
    return;
  case TUnpacked::Ok:
    break;
  }
  if (const QString unreadable = AsUtf8(bytes, FText); !unreadable.isEmpty()) {
    Refuse(unreadable);
    return;
  }
  Filter();
}

TSvgFilter::TSvgFilter(const QString& text)
{
  FText = (text.startsWith(QChar(0xFEFF)) ? text.sliced(1) : text).toUtf8();
  Filter();
}

void TSvgFilter::Refuse(const QString& what)
{
  FRefusal = LangMsg(&TGLang::sMsgPictureDrawingRefused).arg(what);
  FSvg.clear();
}

void TSvgFilter::Filter()
{
  if (FText.trimmed().isEmpty()) {
    FRefusal = LangMsg(&TGLang::sMsgPictureUnreadable);
    return;
  }
  if (FText.size() > KMaxText) {
    Refuse(LangMsg(&TGLang::sMsgSvgTextTooLarge).arg(KMaxText >> 20));
    return;
  }
  TXmlShape shape({KMaxElements, KMaxElements * 16, KMaxDepth, KMaxExpanded, KMaxElements});
  shape.RecordUnkept();
  if (!shape.Feed(FText)) {
    Refuse(XmlExcessText(shape));
    return;
  }
  const double scale = PictureScale(shape.Unkept());
  if (scale <= 0)
    Refuse(LangMsg(&TGLang::sMsgSvgPictureTooLarge).arg(KMaxDecodedPixels));
  else if (Ok())
    Rewrite(shape.Unkept(), scale);
}

double TSvgFilter::PictureScale(const std::vector<TXmlShape::TSpan>& unkept)
{
  static constexpr std::string_view KBase64 = "base64";
  const auto sameLetter = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b; };
  if (std::search(FText.cbegin(), FText.cend(), KBase64.cbegin(), KBase64.cend(), sameLetter) == FText.cend())
    return 1;
  TPieceReader reader(FText, unkept);
  qint64 pixels = 0;
  for (QXmlStreamReader::TokenType token; (token = reader.Next()) != QXmlStreamReader::Invalid &&
                                          token != QXmlStreamReader::EndDocument;) {
    if (token != QXmlStreamReader::StartElement || LocalName(reader.Reader().qualifiedName()) != u"image")
      continue;
    for (const QXmlStreamAttribute& attribute : reader.Reader().attributes())
      if (LocalName(attribute.qualifiedName()) == u"href") {
        const qint64 held = HeldPixels(attribute.value());
        if (held > KMaxDecodedPixels)
          return 0;
        pixels += held;
      }
  }
  return pixels > KMaxHeldPixels ? std::sqrt(double(KMaxHeldPixels) / double(pixels)) : 1.0;
}

void TSvgFilter::Rewrite(const std::vector<TXmlShape::TSpan>& unkept, double pictureScale)
{
  TPieceReader pieces(FText, unkept);
  QXmlStreamReader& reader = pieces.Reader();
  QXmlStreamWriter writer(&FSvg);
  TDrawGraph graph;
  for (bool more = true; more;) {
    switch (pieces.Next()) {
    case QXmlStreamReader::StartDocument:
      writer.writeStartDocument();
      break;
    case QXmlStreamReader::EndDocument:
      writer.writeEndDocument();
      more = false;
      break;
    case QXmlStreamReader::Invalid:
      more = false;
      break;
    case QXmlStreamReader::StartElement: {
      const QString name = reader.qualifiedName().toString();
      const bool isImage = LocalName(name) == u"image";
      std::vector<std::pair<QString, QString>> attributes;
      QString id;
      QString use;
      bool shown = false;
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        const QString attributeName = attribute.qualifiedName().toString();
        QString value;
        if (LocalName(attributeName) == u"href") {
          value = isImage ? HeldRaster(attribute.value(), pictureScale) : LocalReference(attribute.value());
          if (value.isEmpty())
            continue;
          shown = true;
          if (LocalName(name) == u"use")
            use = value;
        } else {
          value = attribute.value().toString();
          if (attributeName == u"id")
            id = value;
        }
        attributes.emplace_back(attributeName, std::move(value));
      }
      // An image without a picture of its own shows nothing: it is left out, with all inside it.
      if (isImage && !shown) {
        for (int depth = 1; depth > 0 && !reader.hasError();) {
          const QXmlStreamReader::TokenType token = pieces.Next();
          depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
        }
        more = !reader.hasError();
        break;
      }
      writer.writeStartElement(name);
      for (const auto& [attributeName, value] : attributes)
        writer.writeAttribute(attributeName, value);
      graph.Start(id, use);
      break;
    }
    case QXmlStreamReader::EndElement:
      writer.writeEndElement();
      graph.End();
      break;
    case QXmlStreamReader::Characters:
      WriteCharacters(writer, reader.text());
      break;
    default:
      // The declaration and references to undeclared entities are left out.
      break;
    }
  }
  const qint64 drawn = graph.Drawn(KMaxDrawn);
  if (reader.hasError() || writer.hasError()) {
    FRefusal = LangMsg(&TGLang::sMsgPictureUnreadable);
    FSvg.clear();
  } else if (drawn < 0 || drawn > KMaxDrawn) {
    Refuse(LangMsg(&TGLang::sMsgSvgDrawnTooMany).arg(KMaxDrawn));
  }
}
