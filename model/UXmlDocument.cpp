#include "model/UXmlDocument.h"

#include <string>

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

} // namespace

TXmlDocument::TXmlDocument() : FDoc(std::make_unique<pugi::xml_document>()) {}

TXmlDocument::TXmlDocument(const QString& rootName) : TXmlDocument()
{
  SetRoot(rootName);
}

TXmlDocument::~TXmlDocument() = default;

bool TXmlDocument::LoadFromBytes(const QByteArray& utf8)
{
  FDoc->reset();
  const pugi::xml_parse_result r = FDoc->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), KParseOptions);
  return static_cast<bool>(r);
}

bool TXmlDocument::LoadFromString(const QString& text)
{
  const QByteArray utf8 = text.toUtf8();
  FDoc->reset();
  return static_cast<bool>(FDoc->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), KParseOptions,
                                             pugi::encoding_utf8));
}

bool TXmlDocument::LoadFromFile(const QString& fileName, qsizetype maxBytes)
{
  const TFileRead file = ReadRegularFile(fileName, maxBytes);
  return file.Ok() && LoadFromBytes(file.Bytes);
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
  pugi::xml_node decl = FDoc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  return TXmlNode(FDoc->append_child(rootName.toUtf8().constData()));
}
