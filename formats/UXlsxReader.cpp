#include "formats/UXlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <minizip/unzip.h>
#include <utility>

#include "formats/UXlsDates.h"
#include "formats/UXmlShape.h"
#include "platform/UError.h"

namespace {

// Element names may carry a namespace prefix ("x:row"); the parts are matched by local name.
bool Is(const QXmlStreamReader& xml, QStringView localName)
{
  const QStringView name = xml.qualifiedName();
  const qsizetype colon = name.lastIndexOf(':');
  return (colon < 0 ? name : name.sliced(colon + 1)) == localName;
}

int HexDigit(QChar c)
{
  const char16_t u = c.unicode();
  return u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : u >= 'a' && u <= 'f' ? u - 'a' + 10 : -1;
}

// Appends workbook text with its escapes decoded: "_xHHHH_" stands for the UTF-16 unit HHHH (control
// characters, and "_x005F_" for an underscore that would otherwise start one).
void AppendUnescaped(QString& out, QStringView text)
{
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(u"_x"); at >= 0 && at + 7 <= text.size(); at = text.indexOf(u"_x", at + 1)) {
    if (text[at + 6] != '_') continue;
    int unit = 0;
    for (int i = 2; i < 6 && unit >= 0; ++i)
      unit = HexDigit(text[at + i]) < 0 ? -1 : unit * 16 + HexDigit(text[at + i]);
    if (unit < 0) continue;
    out += text.sliced(from, at - from);
    out += QChar(char16_t(unit));
    from = at + 7;
    at += 6;
  }
  out += text.sliced(from);
}

// Appends the text of a string item: plain <t> or rich-text runs, without phonetic runs. The reader
// stands on the item's start element and ends on its end element.
void AppendItemText(QXmlStreamReader& xml, QString& text)
{
  while (xml.readNextStartElement()) {
    if (Is(xml, u"t")) {
      AppendUnescaped(text, xml.readElementText(QXmlStreamReader::SkipChildElements));
    } else if (Is(xml, u"r")) {
      while (xml.readNextStartElement())
        if (Is(xml, u"t")) AppendUnescaped(text, xml.readElementText(QXmlStreamReader::SkipChildElements));
        else xml.skipCurrentElement();
    } else {
      xml.skipCurrentElement();
    }
  }
}

// The largest sheet a workbook can hold; references beyond it are refused, as they would size
// the used range.
constexpr int KMaxSheetRows = 1048576;
constexpr int KMaxSheetCols = 16384;

// "C5" -> row 4, column 2; false when the reference is malformed or beyond the largest sheet.
bool ParseCellRef(QStringView ref, int& row, int& col)
{
  int c = 0, r = 0;
  qsizetype p = 0;
  for (; p < ref.size() && ref[p] >= 'A' && ref[p] <= 'Z'; ++p)
    if ((c = c * 26 + (ref[p].unicode() - 'A' + 1)) > KMaxSheetCols) return false;
  if (p == 0 || p == ref.size()) return false;
  for (; p < ref.size() && ref[p] >= '0' && ref[p] <= '9'; ++p)
    if ((r = r * 10 + (ref[p].unicode() - '0')) > KMaxSheetRows) return false;
  if (p != ref.size() || r < 1) return false;
  row = r - 1;
  col = c - 1;
  return true;
}

// A part inflates no further than this, and all parts read together no further than the total: a
// sheet of some 250,000 rows of ten columns, while a workbook of a megabyte or two that inflates to
// gigabytes is refused or read within seconds and a few hundred megabytes.
constexpr qsizetype KMaxPartSize = qsizetype(96) << 20;
constexpr qsizetype KMaxTotalSize = qsizetype(144) << 20;

// Parts a workbook holds: sheets, their relations, drawings and the like. A zip listing far more makes
// every look-up of a part walk them all.
constexpr quint64 KMaxParts = 10'000;
constexpr int KMaxDepth = 256;

// What a part may cost its XML reader beyond its bytes: workbooks declare no entities, and nest a dozen
// levels where the reader keeps a frame for every open element.
TXmlShape::TLimits PartShape()
{
  constexpr qint64 KAny = std::numeric_limits<qint64>::max();
  return {KAny, KAny, KMaxDepth, 0, KAny};
}

double ThreadCpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct TUnzClose {
  void operator()(void* zip) const { unzClose(zip); }
};

// The current part of a zip as it inflates, so that no part is ever held whole. Reading fails
// when the part is damaged or grows beyond the caps; Problem says which.
class TZipPartDevice : public QIODevice {
public:
  enum class TProblem { None, Damaged, TooLarge, Declaration, TooDeep, TooSlow };

  // `inflated` counts the bytes of all parts of the workbook.
  // `cpuEnd` is the thread CPU time at which reading stops.
  TZipPartDevice(void* zip, qsizetype& inflated, double cpuEnd) : FZip(zip), FInflated(inflated), FCpuEnd(cpuEnd)
  {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  TProblem Problem() const { return FProblem; }
  qsizetype PartSize() const { return FPartSize; }

protected:
  qint64 readData(char* data, qint64 maxSize) override
  {
    if (FProblem != TProblem::None) return -1;
    const int n = unzReadCurrentFile(FZip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
    if (n < 0) {
      FProblem = TProblem::Damaged;
      return -1;
    }
    FPartSize += n;
    FInflated += n;
    if (FPartSize > KMaxPartSize || FInflated > KMaxTotalSize) {
      FProblem = TProblem::TooLarge;
      return -1;
    }
    if (ThreadCpuSeconds() > FCpuEnd) {
      FProblem = TProblem::TooSlow;
      return -1;
    }
    // Bytes that take the part past its shape never reach the XML reader.
    if (FShape.Feed(QByteArrayView(data, n))) return n;
    FProblem = FShape.Excess() == TXmlShape::TExcess::Depth ? TProblem::TooDeep : TProblem::Declaration;
    return -1;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  void* FZip;
  qsizetype& FInflated;
  double FCpuEnd;
  qsizetype FPartSize{0};
  TProblem FProblem{TProblem::None};
  TXmlShape FShape{PartShape()};
};

bool IsBuiltInDate(int id) { return id >= 14 && id <= 17; }
bool IsBuiltInTime(int id) { return (id >= 18 && id <= 21) || (id >= 45 && id <= 47); }

} // namespace

TXlsxReader::TXlsxReader(const QString& fileName, int cpuSeconds)
    : FFileName(fileName), FCpuSeconds(cpuSeconds), FCpuEnd(ThreadCpuSeconds() + cpuSeconds)
{
  ReadSheetList();
  ReadSharedStrings();
  ReadStyles();
}

void TXlsxReader::WalkPart(const QString& part, bool required,
                           const std::function<void(QXmlStreamReader&)>& onStart) const
{
  std::unique_ptr<void, TUnzClose> zip(unzOpen64(QFile::encodeName(FFileName).constData()));
  if (!zip) throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook").arg(FFileName));
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip.get(), &info) != UNZ_OK) RefuseDamaged();
  if (info.number_entry > KMaxParts)
    throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported: %2 parts, where a workbook has at most %3")
                          .arg(FFileName)
                          .arg(info.number_entry)
                          .arg(KMaxParts));
  if (unzLocateFile(zip.get(), part.toUtf8().constData(), 2) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
    if (required) throw EVantrelError(QStringLiteral("\"%1\" has no part %2").arg(FFileName, part));
    return;
  }
  TZipPartDevice device(zip.get(), FInflated, FCpuEnd);
  QXmlStreamReader xml(&device);
  xml.setNamespaceProcessing(false);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) onStart(xml);
  switch (device.Problem()) {
  case TZipPartDevice::TProblem::TooLarge: RefuseTooLarge();
  case TZipPartDevice::TProblem::TooSlow:
    throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported within %2 CPU-seconds")
                          .arg(FFileName)
                          .arg(FCpuSeconds));
  case TZipPartDevice::TProblem::Declaration:
    throw EVantrelError(QStringLiteral("\"%1\" is refused: its part %2 declares entities, which no workbook does")
                          .arg(FFileName, part));
  case TZipPartDevice::TProblem::TooDeep:
    throw EVantrelError(QStringLiteral("\"%1\" is refused: its part %2 nests elements deeper than %3 levels")
                          .arg(FFileName, part)
                          .arg(KMaxDepth));
  default: break;
  }
  // An empty part holds nothing, as a missing one.
  if (device.Problem() == TZipPartDevice::TProblem::Damaged || (xml.hasError() && device.PartSize() > 0)) RefuseDamaged();
}

void TXlsxReader::RefuseTooLarge() const
{
  throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported: its parts inflate to more than %2 MiB")
                        .arg(FFileName)
                        .arg(KMaxTotalSize >> 20));
}

void TXlsxReader::RefuseDamaged() const
{
  throw EVantrelError(QStringLiteral("\"%1\" is damaged").arg(FFileName));
}

void TXlsxReader::ReadSheetList()
{
  QHash<QString, QString> targets;
  WalkPart(QStringLiteral("xl/_rels/workbook.xml.rels"), true, [&](QXmlStreamReader& xml) {
    if (!Is(xml, u"Relationship")) return;
    const QXmlStreamAttributes attrs = xml.attributes();
    QString target = attrs.value(QLatin1String("Target")).toString();
    target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
    targets.insert(attrs.value(QLatin1String("Id")).toString(), target);
  });
  WalkPart(QStringLiteral("xl/workbook.xml"), true, [&](QXmlStreamReader& xml) {
    if (Is(xml, u"workbookPr")) {
      const QStringView date1904 = xml.attributes().value(QLatin1String("date1904"));
      F1904 = date1904 == u"1" || date1904 == u"true";
    }
    if (!Is(xml, u"sheets")) return;
    while (xml.readNextStartElement()) {
      QString relId;
      const QXmlStreamAttributes attrs = xml.attributes();
      for (const QXmlStreamAttribute& a : attrs)
        if (a.qualifiedName().endsWith(QLatin1String(":id"))) relId = a.value().toString();
      FSheets.push_back({attrs.value(QLatin1String("name")).toString(), targets.value(relId)});
      xml.skipCurrentElement();
    }
  });
}

void TXlsxReader::ReadSharedStrings()
{
  WalkPart(QStringLiteral("xl/sharedStrings.xml"), false, [&](QXmlStreamReader& xml) {
    if (!Is(xml, u"si")) return;
    AppendItemText(xml, FSharedText);
    FSharedEnds.push_back(quint32(FSharedText.size()));
  });
}

// Serial numbers are dates only by their cell format, so each format is classified once here.
void TXlsxReader::ReadStyles()
{
  QHash<int, TNumberKind> custom;
  std::vector<int> formats;  // per cell format its number format
  bool cellFormatsRead = false;
  static const QRegularExpression literals(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
  WalkPart(QStringLiteral("xl/styles.xml"), false, [&](QXmlStreamReader& xml) {
    if (Is(xml, u"numFmts")) {
      while (xml.readNextStartElement()) {
        const QXmlStreamAttributes attrs = xml.attributes();
        const QString code = attrs.value(QLatin1String("formatCode")).toString().remove(literals).toLower();
        const bool date = code.contains('y') || code.contains('d');
        const bool time = code.contains('h') || code.contains('s');
        const TNumberKind kind = date && time ? TNumberKind::DateTime : date ? TNumberKind::Date
                                 : time ? TNumberKind::Time : TNumberKind::Number;
        custom.insert(attrs.value(QLatin1String("numFmtId")).toInt(), kind);
        xml.skipCurrentElement();
      }
    } else if (Is(xml, u"cellXfs") && !std::exchange(cellFormatsRead, true)) {
      while (xml.readNextStartElement()) {
        formats.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
        xml.skipCurrentElement();
      }
    }
  });
  for (const int id : formats) {
    TNumberKind kind = custom.value(id, TNumberKind::Number);
    if (IsBuiltInDate(id)) kind = TNumberKind::Date;
    else if (IsBuiltInTime(id)) kind = TNumberKind::Time;
    else if (id == 22) kind = TNumberKind::DateTime;
    FStyleKinds.push_back(kind);
  }
}

QStringList TXlsxReader::SheetNames() const
{
  QStringList names;
  for (const TSheetEntry& s : FSheets)
    names << s.Name;
  return names;
}

// Rows and cells without a reference follow the one before them; rows come in any order. Only the
// cells within the data table's width from the first used column are kept.
void TXlsxReader::SelectSheet(int index)
{
  if (index < 0 || index >= int(FSheets.size()))
    throw EVantrelError(QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName));
  FCells.clear();
  FCellText.clear();
  FRange = {};
  FUncalculated = false;
  int firstRow = INT_MAX, lastRow = -1, firstCol = INT_MAX, lastCol = -1;
  bool sheetDataRead = false;
  WalkPart(FSheets[size_t(index)].Part, true, [&](QXmlStreamReader& xml) {
    if (!Is(xml, u"sheetData") || std::exchange(sheetDataRead, true)) return;
    int row = -1;
    while (xml.readNextStartElement()) {
      if (!Is(xml, u"row")) {
        xml.skipCurrentElement();
        continue;
      }
      row = RowNumber(xml, row);
      bool used = false;
      int col = -1;
      while (xml.readNextStartElement()) {
        if (!Is(xml, u"c")) {
          xml.skipCurrentElement();
          continue;
        }
        const QXmlStreamAttributes attrs = xml.attributes();
        col = ColumnNumber(attrs, col);
        TCell cell{row, col, -1, quint32(FCellText.size()), 0};
        const bool kept = col < std::min(firstCol, col) + KWorkbookMaxColumns;
        if (!ReadCell(xml, attrs, cell)) continue;
        used = true;
        firstCol = std::min(firstCol, col);
        lastCol = std::max(lastCol, col);
        if (kept) FCells.push_back(cell);
        else FCellText.truncate(cell.Start);
      }
      if (!used) continue;
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
    }
  });
  if (lastRow < 0) {
    FCells.clear();
    return;
  }
  // Columns beyond the data table's fields are never imported.
  FRange = {firstRow, firstCol, lastRow - firstRow + 1, std::min(lastCol - firstCol + 1, KWorkbookMaxColumns)};
  std::erase_if(FCells, [&](const TCell& c) { return c.Col >= firstCol + KWorkbookMaxColumns; });
  // Rows mostly come in order; sorting them anyway would take a buffer of half the cells.
  const auto byRow = [](const TCell& a, const TCell& b) { return a.Row < b.Row; };
  if (!std::is_sorted(FCells.begin(), FCells.end(), byRow)) std::stable_sort(FCells.begin(), FCells.end(), byRow);
}

void TXlsxReader::RefuseReference(QStringView ref) const
{
  throw EVantrelError(QStringLiteral("\"%1\" has a cell reference out of range: %2").arg(FFileName, ref.left(40)));
}

// The row a row element names, or the one after the row before it.
int TXlsxReader::RowNumber(QXmlStreamReader& xml, int previous) const
{
  const QXmlStreamAttributes attrs = xml.attributes();
  if (!attrs.hasAttribute(QLatin1String("r"))) {
    // Unnumbered rows count on from the row before; past the largest sheet they are no sheet's.
    if (previous + 1 >= KMaxSheetRows)
      throw EVantrelError(QStringLiteral("\"%1\" holds more data than can be imported: more rows than a sheet has").arg(FFileName));
    return previous + 1;
  }
  const QStringView text = attrs.value(QLatin1String("r"));
  int n = 0;
  for (const QChar c : text)
    if (c < '0' || c > '9' || (n = n * 10 + (c.unicode() - '0')) > KMaxSheetRows) RefuseReference(text);
  if (n < 1) RefuseReference(text);
  return n - 1;
}

// The column a cell element names, or the one after the cell before it.
int TXlsxReader::ColumnNumber(const QXmlStreamAttributes& attrs, int previous) const
{
  const bool named = attrs.hasAttribute(QLatin1String("r"));
  const QStringView ref = attrs.value(QLatin1String("r"));
  int row = 0, col = previous + 1;
  if (named && !ParseCellRef(ref, row, col)) RefuseReference(ref);
  if (col >= KMaxSheetCols) RefuseReference(ref);
  return col;
}

// The cell's text goes to the end of FCellText, unless it is a shared string. A formula without a
// result (as writers that do not calculate leave them) reads empty, never as the number 0.
bool TXlsxReader::ReadCell(QXmlStreamReader& xml, const QXmlStreamAttributes& attrs, TCell& cell)
{
  const QStringView type = attrs.value(QLatin1String("t"));
  const int style = attrs.value(QLatin1String("s")).toInt();
  bool hasValue = false, hasInline = false, hasFormula = false;
  QString value;
  while (xml.readNextStartElement()) {
    if (Is(xml, u"v") && !hasValue) {
      hasValue = true;
      value = xml.readElementText(QXmlStreamReader::SkipChildElements);
    } else if (Is(xml, u"is") && !hasInline) {
      hasInline = true;
      if (type == u"inlineStr") AppendItemText(xml, FCellText);
      else xml.skipCurrentElement();
    } else {
      hasFormula = hasFormula || Is(xml, u"f");
      xml.skipCurrentElement();
    }
  }
  const bool uncalculated = hasFormula && !hasInline && (!hasValue || (value.isEmpty() && type != u"str"));
  FUncalculated = FUncalculated || uncalculated;
  if (!hasValue && !hasInline && !hasFormula) return false;
  if (hasValue && !uncalculated && type != u"inlineStr") {
    if (type == u"s") {
      const int shared = value.toInt();
      if (shared >= 0 && size_t(shared) < FSharedEnds.size()) cell.Shared = shared;
    } else if (type == u"b") {
      FCellText += value.toInt() ? QLatin1String("True") : QLatin1String("False");
    } else if (type == u"str" || type == u"e") {
      AppendUnescaped(FCellText, value);
    } else if (type == u"d") {
      FCellText += DateText(value, style);
    } else {
      FCellText += NumberText(value.toDouble(), style);
    }
  }
  cell.Length = quint32(FCellText.size()) - cell.Start;
  return true;
}

QStringView TXlsxReader::CellText(const TCell& cell) const
{
  if (cell.Shared < 0) return QStringView(FCellText).sliced(cell.Start, cell.Length);
  const quint32 start = cell.Shared == 0 ? 0 : FSharedEnds[size_t(cell.Shared) - 1];
  return QStringView(FSharedText).sliced(start, FSharedEnds[size_t(cell.Shared)] - start);
}

QString TXlsxReader::SharedString(qint32 index) const
{
  auto [it, made] = FSharedStrings.try_emplace(index);
  if (made) it->second = CellText(TCell{0, 0, index, 0, 0}).toString();
  return it->second;
}

QStringList TXlsxReader::RowTexts(int row) const
{
  QStringList texts(FRange.ColCount);
  const auto [begin, end] = std::equal_range(FCells.begin(), FCells.end(), TCell{row, 0, -1, 0, 0},
                                             [](const TCell& a, const TCell& b) { return a.Row < b.Row; });
  for (auto c = begin; c != end; ++c) {
    const int pos = c->Col - FRange.FirstCol;
    if (pos < 0 || pos >= FRange.ColCount) continue;
    texts[pos] = c->Shared < 0 ? CellText(*c).toString() : SharedString(c->Shared);
  }
  return texts;
}

TXlsxReader::TNumberKind TXlsxReader::StyleKind(int styleIndex) const
{
  return styleIndex >= 0 && styleIndex < int(FStyleKinds.size()) ? FStyleKinds[size_t(styleIndex)] : TNumberKind::Number;
}

// Dates and times read as the binary format's reader gives them: "yyyy-MM-dd", "hh:mm:ss" or both.
QString TXlsxReader::NumberText(double value, int styleIndex) const
{
  const TNumberKind kind = StyleKind(styleIndex);
  if (kind == TNumberKind::Number) return NumberCellText(value);
  // Serials outside years 1 to 9999 (and NaN) are no dates.
  if (!(value > -693593.0 && value < 2958466.0)) return {};
  // Before 1900-03-01 the 1900 system counts a 29 February 1900: both formats read those serials alike.
  if (!F1904 && value < 61.0) {
    const TXlsDates::TKind same = kind == TNumberKind::Date   ? TXlsDates::TKind::Date
                                  : kind == TNumberKind::Time ? TXlsDates::TKind::Time
                                                              : TXlsDates::TKind::DateTime;
    return TXlsDates::SerialText(value, same, false);
  }
  const double days = std::floor(value);
  const QDate date = (F1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days));
  const QTime time = QTime(0, 0).addSecs(int(std::nearbyint((value - days) * 86400.0)));
  if (kind == TNumberKind::Date) return date.toString(QStringLiteral("yyyy-MM-dd"));
  if (kind == TNumberKind::Time) return time.toString(QStringLiteral("hh:mm:ss"));
  return date.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time.toString(QStringLiteral("hh:mm:ss"));
}

// A date cell holds its date as ISO 8601 text; it reads as a number cell of a date format would, a
// date without a time of day as the date alone.
QString TXlsxReader::DateText(const QString& value, int styleIndex) const
{
  const bool timeOnly = !value.contains('-');
  QDateTime stamp = QDateTime::fromString(value, Qt::ISODateWithMs);
  if (!stamp.isValid()) stamp = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
  if (timeOnly) stamp = QDateTime(QDate(1899, 12, 30), QTime::fromString(value, Qt::ISODateWithMs));
  if (!stamp.isValid()) return value;
  TNumberKind kind = StyleKind(styleIndex);
  if (kind == TNumberKind::Number) kind = timeOnly ? TNumberKind::Time : stamp.time() == QTime(0, 0) ? TNumberKind::Date : TNumberKind::DateTime;
  const QTime time = QTime(0, 0).addSecs(int(std::nearbyint(stamp.time().msecsSinceStartOfDay() / 1000.0)));
  if (kind == TNumberKind::Date) return stamp.date().toString(QStringLiteral("yyyy-MM-dd"));
  if (kind == TNumberKind::Time) return time.toString(QStringLiteral("hh:mm:ss"));
  return stamp.date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time.toString(QStringLiteral("hh:mm:ss"));
}
