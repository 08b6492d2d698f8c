#pragma once

// Small drawings of each kind found among ordinary drawing files (a clip-art collection of eight
// thousand) that Qt's renderer draws and the drawing filter once refused or misread. The unit tests
// draw each; fuzz-seeds writes them into the drawing filter's seed corpus.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <vector>
#include <zlib.h>

namespace drawings {

inline const QByteArray KXlink = R"(xmlns:xlink="http://www.w3.org/1999/xlink")";

// A drawing of 40 x 20 units: a black square drawn through a use, and a text.
inline QByteArray Body(const QByteArray& svgAttributes, const QByteArray& text)
{
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" )" + svgAttributes +
         R"(><defs><rect id="r" width="20" height="20"/></defs><use xlink:href="#r"/>)"
         R"(<text x="21" y="15" font-size="6">)" + text + "</text></svg>";
}

// The text in another encoding, led by its byte-order mark.
inline QByteArray Encoded(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
  QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
  return encode(QString::fromUtf8(utf8));
}

// The bytes packed as gzip does (.svgz).
inline QByteArray Gzipped(const QByteArray& bytes)
{
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray out(qsizetype(deflateBound(&zs, uLong(bytes.size()))), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  zs.avail_in = uInt(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.truncate(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

// A drawing declared ISO-8859-1 whose text reads "Café ©Zoë".
inline QByteArray Latin1()
{
  return QByteArray(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)") +
         QString::fromUtf8(Body(KXlink, "Café ©Zoë")).toLatin1();
}

struct TKind {
  const char* Name;
  QByteArray Bytes;
};

inline std::vector<TKind> OrdinaryKinds()
{
  const QByteArray plain = Body(KXlink, "Café ©Zoë");
  return {
    {"the namespace of references as an attribute default",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
     "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"\n[\n <!ATTLIST svg\n"
     "  xmlns:xlink CDATA #FIXED \"http://www.w3.org/1999/xlink\">\n]>\n<!-- Created by hand -->" + Body("", "x")},
    {"namespaces declared as entities",
     R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [)"
     "\n\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n]>" +
       Body(R"(xmlns:xlink="&ns_xlink;")", "x").replace("http://www.w3.org/2000/svg", "&ns_svg;")},
    {"an entity of character references", "<!DOCTYPE svg [<!ENTITY nb \"Caf&#233;&#160;&#xA9;\">]>" + Body(KXlink, "&nb;")},
    {"ISO-8859-1", Latin1()},
    {"windows-1252", R"(<?xml version="1.0" encoding="windows-1252"?>)" + Body(KXlink, "\x80 5")},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + plain},
    {"UTF-16LE", Encoded(plain, QStringConverter::Utf16LE)},
    {"UTF-16BE", Encoded(R"(<?xml version="1.0" encoding="UTF-16"?>)" + plain, QStringConverter::Utf16BE)},
    {"UTF-32LE", Encoded(plain, QStringConverter::Utf32LE)},
    {"packed as .svgz", Gzipped(Latin1())},
  };
}

} // namespace drawings
