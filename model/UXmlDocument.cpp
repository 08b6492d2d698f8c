#include "model/UXmlDocument.h"

#include <QStringDecoder>
#include <string>

#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "platform/UBoundedRead.h"

namespace {

// Line ends inside values are read as they stand, so that CR LF and CR keep their bytes.
constexpr unsigned KParseOptions = pugi::parse_default & ~pugi::parse_eol;

// Writes CR as a character reference: a CR in a value then survives any reader, also one that
// normalises line ends. The layout's own line ends are LF, so every CR comes from a value.
class TCrEscapingWriter : public pugi::xml_writer {
public:
  void write(const void* data, size_t size) override
  {
    const char* bytes = static_cast<const char*>(data);
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] == '\r')
        FOut += "&#13;";
      else
        FOut += bytes[i];
    }
  }
  std::string FOut;
};

// Indented, one element per line, UTF-8 with a declaration.
std::string Serialise(const pugi::xml_document& doc)
{
  TCrEscapingWriter out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return std::move(out.FOut);
}

// Text in UTF-16 or UTF-32 (by its byte-order mark or its first character) as UTF-8, so that it can be
// measured; any other text as it is.
QByteArray AsciiCompatible(QByteArray bytes)
{
  const struct {
    const char* Start;
    qsizetype Size;
    QStringConverter::Encoding Encoding;
  } wide[] = {
    {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE}, {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
    {"\xFE\xFF", 2, QStringConverter::Utf16BE},         {"\xFF\xFE", 2, QStringConverter::Utf16LE},
    {"\x00<", 2, QStringConverter::Utf16BE},             {"<\x00", 2, QStringConverter::Utf16LE},
  };
  for (const auto& w : wide)
    if (bytes.startsWith(QByteArrayView(w.Start, w.Size))) {
      QStringDecoder decode(w.Encoding);
      return QString(decode(bytes)).toUtf8();
    }
  return bytes;
}

} // namespace

QString XmlExcessText(const TXmlShape& shape)
{
  const TXmlShape::TLimits& limits = shape.Limits();
  switch (shape.Excess()) {
  case TXmlShape::TExcess::Elements:
    return LangMsg(&TGLang::sMsgXmlElements).arg(limits.Elements);
  case TXmlShape::TExcess::Attributes:
    return LangMsg(&TGLang::sMsgXmlAttributes).arg(limits.Attributes);
  case TXmlShape::TExcess::Depth:
    return LangMsg(&TGLang::sMsgXmlDepth).arg(limits.Depth);
  case TXmlShape::TExcess::Expansion:
    return LangMsg(&TGLang::sMsgXmlExpansion).arg(limits.Expanded);
  case TXmlShape::TExcess::Declaration:
    return LangMsg(&TGLang::sMsgXmlDeclaration);
  case TXmlShape::TExcess::Texts:
    return LangMsg(&TGLang::sMsgXmlTexts).arg(limits.Texts);
  case TXmlShape::TExcess::None:
    break;
  }
  return QString();
}

TXmlDocument::TXmlDocument() : FDoc(std::make_unique<pugi::xml_document>()) {}

TXmlDocument::TXmlDocument(const QString& rootName) : TXmlDocument()
{
  SetRoot(rootName);
}

TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::LoadFromBytes(QByteArray bytes)
{
  FDoc->reset();
  FText.clear();
  FRefusal.clear();
  bytes = AsciiCompatible(std::move(bytes));
  TXmlShape shape(KLimits);
  if (!shape.Feed(bytes)) {
    FRefusal = XmlExcessText(shape);
    return false;
  }
  FText = std::move(bytes);
  const pugi::xml_parse_result r =
    FDoc->load_buffer_inplace(FText.data(), static_cast<size_t>(FText.size()), KParseOptions);
  if (!r) {
    FDoc->reset();
    FText.clear();
  }
  return static_cast<bool>(r);
}

bool TXmlDocument::LoadFromString(const QString& text)
{
  return LoadFromBytes(text.toUtf8());
}

bool TXmlDocument::LoadFromFile(const QString& fileName, qsizetype maxBytes)
{
  TFileRead file = ReadRegularFile(fileName, maxBytes);
  return file.Ok() && LoadFromBytes(std::move(file.Bytes));
}

QByteArray TXmlDocument::SaveToBytes() const
{
  const std::string s = Serialise(*FDoc);
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString TXmlDocument::SaveToString() const
{
  return QString::fromUtf8(SaveToBytes());
}

void TXmlDocument::SaveToFile(const QString& fileName) const
{
  SaveFileBytes(fileName, SaveToBytes());
}

TXmlNode TXmlDocument::Root() const
{
  return TXmlNode(FDoc->document_element());
}

TXmlNode TXmlDocument::SetRootCopy(const TXmlNode& node)
{
  SetRoot(QStringLiteral("Copy"));
  FDoc->remove_child(FDoc->document_element());
  return TXmlNode(FDoc->append_copy(node.Raw()));
}

TXmlNode TXmlDocument::SetRoot(const QString& rootName)
{
  FDoc->reset();
  FText.clear();
  pugi::xml_node decl = FDoc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  return TXmlNode(FDoc->append_child(rootName.toUtf8().constData()));
}
