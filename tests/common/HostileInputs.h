#pragma once

// Crafted inputs that once crashed, froze or exhausted the program. The unit tests check how each
// is handled now; fuzz-seeds writes them into the regression corpora of the fuzz targets.

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <minizip/zip.h>
#include <zlib.h>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/UCompoundFile.h"
#include "formats/UZipText.h"

namespace hostile {

// A zip archive of the given parts, stored uncompressed.
inline QByteArray Zip(const std::vector<std::pair<const char*, QByteArray>>& parts)
{
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("parts.zip")));
  zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
  if (!zip)
    return {};
  for (const auto& [name, data] : parts) {
    zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
    zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  QFile file(QString::fromLocal8Bit(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An Office Open XML workbook of one sheet holding the given rows; cells of style 1 are dates.
inline QByteArray Xlsx(const QByteArray& rows)
{
  return Zip({
    {"xl/_rels/workbook.xml.rels",
     R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
    {"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
    {"xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"},
    {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"},
  });
}

// Rows stored out of order: row 9 before row 1.
inline QByteArray XlsxRowsOutOfOrder()
{
  return Xlsx(R"(<row r="9"><c r="A9" t="inlineStr"><is><t>nine</t></is></c></row>)"
              R"(<row r="1"><c r="B1" t="inlineStr"><is><t>one</t></is></c></row>)");
}

// A row number of two thousand million.
inline QByteArray XlsxHugeRow()
{
  return Xlsx(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2000000000"><c r="A2000000000"><v>2</v></c></row>)");
}

// A cell in column ZZZZZ.
inline QByteArray XlsxHugeColumn()
{
  return Xlsx(R"(<row r="1"><c r="A1"><v>1</v></c><c r="ZZZZZ1"><v>2</v></c></row>)");
}

// A reference whose row overflows an int.
inline QByteArray XlsxOverflowingReference()
{
  return Xlsx(R"(<row r="1"><c r="A99999999999999999999"><v>1</v></c></row>)");
}

// Date cells far outside any calendar, and not numbers at all.
inline QByteArray XlsxBadDates()
{
  return Xlsx(R"(<row r="1"><c r="A1" s="1"><v>1e300</v></c><c r="B1" s="1"><v>nan</v></c>)"
              R"(<c r="C1" s="1"><v>-1e300</v></c><c r="D1" s="1"><v>45000.5</v></c></row>)");
}

// A binary workbook stream: BOF, one cell, EOF.
inline QByteArray BiffStream()
{
  QByteArray s = QByteArray::fromHex("0908100000060500000000000000000000000000");  // BOF
  s += QByteArray::fromHex("0a000000");  // EOF
  return s;
}

inline void Put32(QByteArray& b, qsizetype pos, quint32 v)
{
  qToLittleEndian(v, b.data() + pos);
}

// A compound file cut to 519 bytes: its header declares sectors the file does not hold.
inline QByteArray XlsTruncated()
{
  return TCompoundFile::Build(QStringLiteral("Workbook"), BiffStream()).left(519);
}

// The directory's second entry (the workbook) claims a name of 4096 bytes.
inline QByteArray XlsLongEntryName()
{
  QByteArray file = TCompoundFile::Build(QStringLiteral("Workbook"), BiffStream());
  const qsizetype directory = (qFromLittleEndian<quint32>(file.constData() + 48) + 1) * 512;
  qToLittleEndian<quint16>(4096, file.data() + directory + 128 + 64);
  return file;
}

// An unused directory entry (the third) that claims a name of 11,520 bytes.
inline QByteArray XlsUnusedEntryLongName()
{
  QByteArray file = TCompoundFile::Build(QStringLiteral("Workbook"), BiffStream());
  const qsizetype directory = (qFromLittleEndian<quint32>(file.constData() + 48) + 1) * 512;
  qToLittleEndian<quint16>(0x2D00, file.data() + directory + 2 * 128 + 64);
  return file;
}

// A used-range record cut to 6 bytes, which the library reads as 14.
inline QByteArray XlsShortUsedRange()
{
  QByteArray stream = BiffStream();
  stream.insert(stream.size() - 4, QByteArray::fromHex("00020600" "000001001000"));
  return TCompoundFile::Build(QStringLiteral("Workbook"), stream);
}

// The allocation table sends the workbook stream's first sector back to itself.
inline QByteArray XlsLoopingChain()
{
  QByteArray file = TCompoundFile::Build(QStringLiteral("Workbook"), BiffStream());
  const qsizetype fat = (qFromLittleEndian<quint32>(file.constData() + 76) + 1) * 512;
  Put32(file, fat, 0);
  return file;
}

// A workbook record that claims more than any record holds.
inline QByteArray XlsLongRecord()
{
  QByteArray stream = BiffStream();
  qToLittleEndian<quint16>(0xFFFF, stream.data() + 2);
  return TCompoundFile::Build(QStringLiteral("Workbook"), stream);
}

// A shared string whose header (63,493 UTF-16 characters, rich text and phonetic runs) ends the record:
// the library computes the bytes left as negative and copies 127 KB past its workbook buffer.
inline QByteArray XlsSharedStringPastRecord()
{
  QByteArray stream = BiffStream();
  stream.insert(stream.size() - 4, QByteArray::fromHex("FC000B00" "01000000" "01000000" "05F8" "0D"));
  return TCompoundFile::Build(QStringLiteral("Workbook"), stream);
}

// A sheet of 2,000 number cells under the built-in date format, each two billion days after 1900:
// the library counted each date's days one by one and was stopped at its time limit.
inline QByteArray XlsFarDates()
{
  const auto record = [](quint16 type, const QByteArray& data) {
    QByteArray r(4, '\0');
    qToLittleEndian(type, r.data());
    qToLittleEndian(quint16(data.size()), r.data() + 2);
    return r + data;
  };
  const QByteArray bof = QByteArray::fromHex("0006050000000000000000000000");
  QByteArray xf(20, '\0');
  xf[2] = 14;
  QByteArray globals = record(0x0809, bof) + record(0x00E0, xf);
  const qsizetype sheetOffset = globals.size() + 4;  // the sheet's name: its offset, kind, "s"
  globals += record(0x0085, QByteArray::fromHex("000000000000010073")) + record(0x000A, {});
  qToLittleEndian(quint32(globals.size()), globals.data() + sheetOffset);
  QByteArray sheet = record(0x0809, QByteArray::fromHex("0006100000000000000000000000"));
  sheet += record(0x0200, QByteArray::fromHex("00000000" "d0070000" "0000" "0100" "0000"));
  for (int row = 0; row < 2000; ++row) {
    QByteArray cell(14, '\0');
    qToLittleEndian(quint16(row), cell.data());
    const double serial = 2e9;
    std::memcpy(cell.data() + 6, &serial, sizeof serial);
    sheet += record(0x0203, cell);
  }
  return TCompoundFile::Build(QStringLiteral("Workbook"), globals + sheet + record(0x000A, {}));
}

// Data-table streams that cannot end or are implausible: records of no fields over bytes that remain,
// more fields than bytes, a million and one records, and 999,999 records of one null field each (a
// byte per record that asks for a whole record in memory; zipped into a label it takes 1.5 KB).
inline std::vector<std::pair<const char*, QByteArray>> ImplausibleDataTableStreams()
{
  const QByteArray header = QByteArray::fromHex("566572" "8FC2F5285C8FFE3F");
  const QByteArray oneTextField = QByteArray::fromHex("01000000" "64000000" "1400" "0700") + "field1" + '\0';
  return {
    {"no fields and record bytes", header + QByteArray::fromHex("00000000") + QByteArray(230, '\1')},
    {"more fields than bytes", header + QByteArray::fromHex("FFFFFF7F") + QByteArray(64, '\0')},
    {"a million and one records", header + oneTextField + QByteArray(1'000'001, '\0')},
    {"999,999 null records", header + oneTextField + QByteArray(999'999, '\0')},
  };
}

// A PDF file of the given objects, numbered from 1 (the first is the catalog), with a true
// cross-reference table.
// A GIF of two colours, black over white, its pixels written without compression (a clear code before
// every other pixel keeps the codes at 3 bits).
inline QByteArray GifBlackOverWhite(int width, int height)
{
  QByteArray data("GIF89a");
  const auto put16 = [&data](int v) { data.append(char(v & 255)).append(char(v >> 8)); };
  put16(width);
  put16(height);
  data.append("\x80\0\0", 3).append("\0\0\0\xff\xff\xff", 6).append(',');
  for (int v : {0, 0, width, height})
    put16(v);
  data.append("\0\x02", 2);
  QByteArray codes;
  uint32_t bits = 0;
  int count = 0;
  const auto code = [&](uint32_t c) {
    bits |= c << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8)
      codes.append(char(bits & 255));
  };
  for (int i = 0; i < width * height; ++i) {
    if (i % 2 == 0)
      code(4);
    code(i / width < height / 2 ? 0 : 1);
  }
  code(5);
  if (count > 0)
    codes.append(char(bits & 255));
  for (qsizetype i = 0; i < codes.size(); i += 255) {
    const QByteArray chunk = codes.mid(i, 255);
    data.append(char(chunk.size())).append(chunk);
  }
  return data.append("\0;", 2);
}

inline QByteArray Pdf(const std::vector<QByteArray>& objects)
{
  QByteArray pdf = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
  for (const qsizetype offset : offsets)
    pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  return pdf + "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

inline QByteArray PdfStream(const QByteArray& dictionary, const QByteArray& data)
{
  return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A page tree whose node lists itself twice among its kids.
inline QByteArray PdfLoopingPageTree()
{
  return Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 2 0 R] /Count 2 >>"});
}

// A page of 100 x 100 points whose content is the given object 4.
inline QByteArray PdfPageWith(const QByteArray& content, const QByteArray& resources = "<< >>")
{
  return Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " + resources + " /Contents 4 0 R >>",
              content});
}

// A form drawn by the page that draws itself twice, from its own resources.
inline QByteArray PdfSelfReferencingXObject()
{
  const QByteArray resources = "<< /XObject << /X 5 0 R >> >>";
  return Pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources " + resources + " /Contents 4 0 R >>",
              PdfStream("", "/X Do"),
              PdfStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources " + resources,
                        "0 0 1 1 re f /X Do /X Do")});
}

// Page content that inflates from about 3 MB to gibiBytes GiB of blanks: one deflate block of 1 MiB of
// spaces, flushed so that it stands alone, repeated.
inline QByteArray PdfFlateBomb(int gibiBytes)
{
  const QByteArray blanks(1 << 20, ' ');
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  QByteArray block(4096, Qt::Uninitialized);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blanks.constData()));
  zs.avail_in = uInt(blanks.size());
  zs.next_out = reinterpret_cast<Bytef*>(block.data());
  zs.avail_out = uInt(block.size());
  deflate(&zs, Z_FULL_FLUSH);
  block.truncate(block.size() - qsizetype(zs.avail_out));
  deflateEnd(&zs);
  const int blocks = gibiBytes << 10;
  uLong adler = adler32(0, nullptr, 0);
  const uLong oneBlock = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(blanks.constData()),
                                 uInt(blanks.size()));
  QByteArray data = QByteArray::fromHex("78DA");
  data.reserve(block.size() * blocks + 16);
  for (int i = 0; i < blocks; ++i) {
    data += block;
    adler = adler32_combine(adler, oneBlock, z_off_t(blanks.size()));
  }
  data += QByteArray::fromHex("0300");
  for (int shift = 24; shift >= 0; shift -= 8)
    data += char((adler >> shift) & 0xFF);
  return PdfPageWith(PdfStream("/Filter /FlateDecode", data));
}

// A label file with the values of the given keys replaced, wherever they occur.
inline QString WithValues(QString labelFile, const std::vector<std::pair<QString, QString>>& values)
{
  for (const auto& [key, value] : values)
    labelFile.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(key)),
                      QStringLiteral("<%1>%2</%1>").arg(key, value));
  return labelFile;
}

// A label file whose stored data table is the given stream.
inline QString WithTable(QString labelFile, const QByteArray& stream)
{
  static const QRegularExpression table(QStringLiteral("<Table1>.*</Table1>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  labelFile.remove(table);
  const QString stored = QStringLiteral("<Table1><RecNo>1</RecNo><Data>%1</Data></Table1>").arg(ZippedBase64(stream));
  return labelFile.replace(QStringLiteral("</LablePrint>"), stored + QStringLiteral("</LablePrint>"));
}

// A label file whose texts show expression number depth of a chain in which each expression uses the
// one before it twice.
inline QString WithExpressionChain(QString labelFile, int depth)
{
  static const QRegularExpression exps(QStringLiteral("<ExpItems>.*</ExpItems>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QString exp = QStringLiteral("<TLabelExp><Name>e%1</Name><CacuAction>CheckSum_Mod10</CacuAction>"
                                     "<ParaA>%2</ParaA></TLabelExp>");
  QString chain = exp.arg(0).arg(QStringLiteral("[#%p%#]"));
  for (int k = 1; k <= depth; ++k)
    chain += exp.arg(k).arg(QStringLiteral("[#?e%1?#][#?e%1?#]").arg(k - 1));
  labelFile.replace(exps, QStringLiteral("<ExpItems>%1</ExpItems>").arg(chain));
  return WithValues(labelFile, {{QStringLiteral("Text"), QStringLiteral("[#?e%1?#]").arg(depth)}});
}

// A label file whose parameters hold 1 MiB each and whose texts use one of them 40 times.
inline QString WithParameterUsedOften(const QString& labelFile)
{
  return WithValues(labelFile, {{QStringLiteral("Value"), QString(1 << 20, u'x')},
                                {QStringLiteral("Text"), QStringLiteral("[#%p%#]").repeated(40)}});
}

// The numbers of a label file that size its output, far beyond any label.
inline const std::vector<std::pair<QString, QString>>& HugeLabelNumbers()
{
  static const std::vector<std::pair<QString, QString>> values{
    {"DPI", "2000000000"}, {"Width", "1e20"}, {"Height", "-50000"}, {"RowCount", "2000000000"},
    {"ColumnCount", "-5"}, {"SNLen", "2000000000"}, {"FontHeight", "5000"}, {"CharSpace", "-5000"},
    {"LineSpace", "nan"}, {"QRPixelSize", "2000000000"}};
  return values;
}

// A print-service request of about 1 MiB: 95,000 members, some names given twice.
inline QByteArray RequestOfManyMembers()
{
  QByteArray r = R"({"FILE_NAME":"@LABEL@")";
  for (int i = 0; i < 95000; ++i)
    r += ",\"P_" + QByteArray::number(i % 90000) + "\":\"" + QByteArray::number(i) + '"';
  return r + '}';
}

// A text of n parameter tags, each followed by an opener whose closer lies past a line break.
inline QByteArray TextOfManyTags(int n)
{
  QByteArray t;
  for (int i = 0; i < n; ++i)
    t += "[#%p" + QByteArray::number(i % 100) + "%#][#(\n";
  return t + ")#]";
}

// A drawing of 40 x 20 units on white holding the given markup.
inline QByteArray Drawing(const QString& inside)
{
  return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" )"
                        R"(height="20"><rect width="40" height="20" fill="white"/>%1</svg>)")
    .arg(inside)
    .toUtf8();
}

// Ten levels of groups each drawing the level below ten times: ten thousand million elements drawn.
inline QByteArray DrawingOfManyUses()
{
  QString defs = QStringLiteral(R"(<g id="u0"><rect width="1" height="1"/></g>)");
  for (int level = 1; level <= 10; ++level) {
    defs += QStringLiteral(R"(<g id="u%1">)").arg(level);
    for (int i = 0; i < 10; ++i)
      defs += QStringLiteral(R"(<use xlink:href="#u%1"/>)").arg(level - 1);
    defs += QStringLiteral("</g>");
  }
  return Drawing(QStringLiteral("<defs>") + defs + QStringLiteral(R"(</defs><use xlink:href="#u10"/>)"));
}

// A drawing that uses an entity of 4,000 characters the given number of times.
inline QByteArray DrawingOfEntityUses(int uses)
{
  return "<!DOCTYPE svg [<!ENTITY e '" + QByteArray(4000, 'x') + "'>]>" +
         Drawing(QStringLiteral("<text>") + QStringLiteral("&e;").repeated(uses) + QStringLiteral("</text>"));
}

} // namespace hostile
