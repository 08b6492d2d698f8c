/*
 * Reads .xlsx workbooks for TWorkbookReader. The constructor loads three tables: the sheet list
 * (from the workbook relationships and workbook part), the shared strings, and one number kind per
 * cell format. SelectSheet loads one sheet's XML into FSheetDoc and indexes its row elements by
 * their offset in the used range. RowTexts then walks one indexed row and turns each cell into
 * text through shared strings, inline strings, booleans or number formatting. Each part read
 * reopens the zip file by name, so the file must stay readable between calls. FRows holds nodes of
 * FSheetDoc and is rebuilt on every SelectSheet.
 */
#include "workflows/UXlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <minizip/unzip.h>

#include "model/UError.h"

namespace {

// Element names may carry a namespace prefix ("x:row"); the parts are matched by local name.
bool IsNamed(pugi::xml_node node, const char* localName)
{
  // strrchr finds the last colon, so "x:row" and "row" both compare as "row".
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return std::strcmp(colon ? colon + 1 : name, localName) == 0;
}

// Returns the first child with that local name, or an empty node, whose text and children read as
// empty.
pugi::xml_node Child(pugi::xml_node parent, const char* localName)
{
  for (pugi::xml_node n : parent.children())
    if (IsNamed(n, localName)) return n;
  return {};
}

// Text of a string item: plain <t> or rich-text runs, without phonetic runs.
QString ItemText(pugi::xml_node item)
{
  QString text;
  // Only "t" and "r" children count, so phonetic runs and other children add nothing; each run
  // adds only its first "t".
  for (pugi::xml_node n : item.children()) {
    if (IsNamed(n, "t")) text += QString::fromUtf8(n.text().get());
    else if (IsNamed(n, "r")) text += QString::fromUtf8(Child(n, "t").text().get());
  }
  return text;
}

// The largest sheet a workbook can hold; references beyond it are refused, as they would size
// the used range.
constexpr int KMaxSheetRows = 1048576;
constexpr int KMaxSheetCols = 16384;

// "C5" -> row 4, column 2; false when the reference is malformed or beyond the largest sheet.
bool ParseCellRef(const char* ref, int& row, int& col)
{
  // Letters build a base-26 column with A as 1: "AB" gives 1*26+2 = 28, so column index 27.
  // Checking the limit at each step stops the sum from overflowing.
  int c = 0, r = 0;
  const char* p = ref;
  for (; *p >= 'A' && *p <= 'Z'; ++p)
    if ((c = c * 26 + (*p - 'A' + 1)) > KMaxSheetCols) return false;
  // A reference with no leading capital letters, or with letters only ("C"), is refused.
  if (p == ref || *p == 0) return false;
  for (; *p >= '0' && *p <= '9'; ++p)
    if ((r = r * 10 + (*p - '0')) > KMaxSheetRows) return false;
  // "C0" gives r = 0 and is refused; so is any trailing character, as in "C5x".
  if (*p != 0 || r < 1) return false;
  // Both outputs are 0-based and are written only on success, so a caller's defaults survive a
  // refusal.
  row = r - 1;
  col = c - 1;
  return true;
}

// Deleter for unique_ptr, so the archive is closed on every return and throw in ReadPart.
struct TUnzClose {
  void operator()(void* zip) const { unzClose(zip); }
};

// Cell formats with these built-in ids count as dates or times; id 22 is taken as date and time in
// ReadStyles.
bool IsBuiltInDate(int id) { return id >= 14 && id <= 17; }
bool IsBuiltInTime(int id) { return (id >= 18 && id <= 21) || (id >= 45 && id <= 47); }

} // namespace

// Each step throws EVantrelError on an unreadable or damaged part, so a constructed reader always
// holds all three tables; only the sheet list's parts are required.
TXlsxReader::TXlsxReader(const QString& fileName) : FFileName(fileName)
{
  ReadSheetList();
  ReadSharedStrings();
  ReadStyles();
}

QByteArray TXlsxReader::ReadPart(const QString& part, bool required) const
{
  std::unique_ptr<void, TUnzClose> zip(unzOpen64(QFile::encodeName(FFileName).constData()));
  if (!zip) throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook").arg(FFileName));
  // The flag 2 asks minizip for a case-insensitive name match.
  if (unzLocateFile(zip.get(), part.toUtf8().constData(), 2) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
    // A missing optional part yields an empty array, which LoadDocument treats as absent.
    if (required) throw EVantrelError(QStringLiteral("\"%1\" has no part %2").arg(FFileName, part));
    return {};
  }
  QByteArray data;
  char chunk[65536];
  int n = 0;
  // The loop ends on 0 at the end of the entry or on a negative error code, which n keeps for the
  // check below.
  while ((n = unzReadCurrentFile(zip.get(), chunk, sizeof chunk)) > 0)
    data.append(chunk, n);
  unzCloseCurrentFile(zip.get());
  if (n < 0) throw EVantrelError(QStringLiteral("\"%1\" is damaged").arg(FFileName));
  return data;
}

void TXlsxReader::LoadDocument(pugi::xml_document& doc, const QString& part, bool required) const
{
  const QByteArray data = ReadPart(part, required);
  // An empty or absent optional part leaves doc empty; first_child() is then an empty node and the
  // callers' loops run zero times.
  if (data.isEmpty()) return;
  if (!doc.load_buffer(data.constData(), size_t(data.size())))
    throw EVantrelError(QStringLiteral("\"%1\" is damaged").arg(FFileName));
}

void TXlsxReader::ReadSheetList()
{
  pugi::xml_document rels;
  LoadDocument(rels, QStringLiteral("xl/_rels/workbook.xml.rels"), true);
  QHash<QString, QString> targets;
  // A Target is relative to "xl/" unless it starts with '/', where the slash is dropped:
  // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
  // "xl/worksheets/sheet1.xml".
  for (pugi::xml_node rel : rels.first_child().children()) {
    QString target = QString::fromUtf8(rel.attribute("Target").value());
    target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
    targets.insert(QString::fromUtf8(rel.attribute("Id").value()), target);
  }
  pugi::xml_document book;
  LoadDocument(book, QStringLiteral("xl/workbook.xml"), true);
  for (pugi::xml_node sheet : Child(book.first_child(), "sheets").children()) {
    QString relId;
    // The relationship id is taken from any attribute whose name ends in ":id", whatever its
    // prefix.
    for (pugi::xml_attribute a : sheet.attributes())
      if (QByteArray(a.name()).endsWith(":id")) relId = QString::fromUtf8(a.value());
    FSheets.push_back({QString::fromUtf8(sheet.attribute("name").value()), targets.value(relId)});
  }
}

void TXlsxReader::ReadSharedStrings()
{
  pugi::xml_document doc;
  LoadDocument(doc, QStringLiteral("xl/sharedStrings.xml"), false);
  // The position of each "si" is the index that "s" cells give in their value.
  for (pugi::xml_node si : doc.first_child().children())
    if (IsNamed(si, "si")) FSharedStrings << ItemText(si);
}

// Serial numbers are dates only by their cell format, so each format is classified once here.
void TXlsxReader::ReadStyles()
{
  pugi::xml_document doc;
  LoadDocument(doc, QStringLiteral("xl/styles.xml"), false);
  const pugi::xml_node root = doc.first_child();
  QHash<int, TNumberKind> custom;
  // Quoted literals, bracketed sections and backslash escapes are removed before the letters are
  // checked, so a quoted "day" does not make a format a date.
  static const QRegularExpression literals(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."));
  for (pugi::xml_node fmt : Child(root, "numFmts").children()) {
    const QString code = QString::fromUtf8(fmt.attribute("formatCode").value()).remove(literals).toLower();
    // Lowercased, 'y' or 'd' marks a date and 'h' or 's' a time; 'm' is left out because it can
    // mean month or minute. "yyyy-mm-dd hh:mm" gives DateTime and "0.00" gives Number.
    const bool date = code.contains('y') || code.contains('d');
    const bool time = code.contains('h') || code.contains('s');
    const TNumberKind kind = date && time ? TNumberKind::DateTime : date ? TNumberKind::Date
                             : time ? TNumberKind::Time : TNumberKind::Number;
    custom.insert(fmt.attribute("numFmtId").as_int(), kind);
  }
  // The position of each xf is the style index that cells give in "s". A built-in id overrides a
  // custom format of the same id.
  for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
    const int id = xf.attribute("numFmtId").as_int();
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

void TXlsxReader::SelectSheet(int index)
{
  // The message counts sheets from 1.
  if (index < 0 || index >= int(FSheets.size()))
    throw EVantrelError(QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName));
  FSheetDoc.reset();
  LoadDocument(FSheetDoc, FSheets[size_t(index)].Part, true);
  IndexRows(Child(FSheetDoc.first_child(), "sheetData"));
}

void TXlsxReader::RefuseReference(const char* ref) const
{
  throw EVantrelError(QStringLiteral("\"%1\" has a cell reference out of range: %2")
                          .arg(FFileName, QString::fromUtf8(ref).left(40)));
}

// The row a row element names, or the one after the row before it.
int TXlsxReader::RowNumber(pugi::xml_node row, int previous) const
{
  // A row without "r" follows the previous row; the first such row is row 0, because IndexRows
  // starts previous at -1.
  const pugi::xml_attribute r = row.attribute("r");
  if (!r) return previous + 1;
  const char* text = r.value();
  int n = 0;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9' || (n = n * 10 + (*p - '0')) > KMaxSheetRows) RefuseReference(text);
  if (n < 1) RefuseReference(text);
  // The 1-based "5" becomes row 4.
  return n - 1;
}

// The column a cell element names, or the one after the cell before it.
int TXlsxReader::ColumnNumber(pugi::xml_node cell, int previous) const
{
  const pugi::xml_attribute r = cell.attribute("r");
  // Without "r", the cell takes the column after the previous cell; the row parsed from "r" is not
  // used.
  int row = 0, col = previous + 1;
  if (r && !ParseCellRef(r.value(), row, col)) RefuseReference(r.value());
  // ParseCellRef already stops at the last column, so this catches implied columns counted past
  // it; their message shows an empty reference.
  if (col >= KMaxSheetCols) RefuseReference(r.value());
  return col;
}

// Rows and cells without a reference follow the one before them; rows come in any order.
void TXlsxReader::IndexRows(pugi::xml_node sheetData)
{
  struct TRowPos {
    int Row;
    pugi::xml_node Node;
  };
  std::vector<TRowPos> rows;
  // INT_MAX and -1 mark "nothing seen" for the min/max tracking.
  int firstRow = INT_MAX, lastRow = -1, firstCol = INT_MAX, lastCol = -1, row = -1;
  for (pugi::xml_node r : sheetData.children()) {
    if (!IsNamed(r, "row")) continue;
    row = RowNumber(r, row);
    int col = -1;
    bool used = false;
    for (pugi::xml_node c : r.children()) {
      col = ColumnNumber(c, col);
      // Cells with neither a value nor an inline string still advance col but do not widen the
      // range.
      if (!Child(c, "v") && !Child(c, "is")) continue;
      used = true;
      firstCol = std::min(firstCol, col);
      lastCol = std::max(lastCol, col);
    }
    // A row with no valued cell is not indexed, so it reads as empty and does not move FirstRow or
    // the row count.
    if (!used) continue;
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
    rows.push_back({row, r});
  }
  FRows.clear();
  if (rows.empty()) {
    FRange = {};
    return;
  }
  // Columns beyond the data table's fields are never imported.
  FRange = {firstRow, firstCol, lastRow - firstRow + 1, std::min(lastCol - firstCol + 1, KWorkbookMaxColumns)};
  // Offsets with no used row element stay null; when two elements name the same row, the later one
  // wins.
  FRows.assign(size_t(FRange.RowCount), pugi::xml_node());
  for (const TRowPos& p : rows)
    FRows[size_t(p.Row - firstRow)] = p.Node;
}

QStringList TXlsxReader::RowTexts(int row) const
{
  QStringList texts;
  // The list always has ColCount entries, even for rows outside the range or without an element.
  for (int i = 0; i < FRange.ColCount; ++i)
    texts << QString();
  const int index = row - FRange.FirstRow;
  if (index < 0 || index >= int(FRows.size()) || !FRows[size_t(index)]) return texts;
  int col = -1;
  for (pugi::xml_node c : FRows[size_t(index)].children()) {
    // Columns are counted by the same rule as in IndexRows, so implied columns line up with the
    // range.
    col = ColumnNumber(c, col);
    const int pos = col - FRange.FirstCol;
    // Cells left of FirstCol or past the capped width are skipped; a repeated column keeps the
    // later cell.
    if (pos >= 0 && pos < FRange.ColCount) texts[pos] = CellText(c);
  }
  return texts;
}

QString TXlsxReader::CellText(pugi::xml_node cell) const
{
  const QByteArray type = cell.attribute("t").value();
  const pugi::xml_node v = Child(cell, "v");
  // Inline strings are checked first because they carry no "v".
  if (type == "inlineStr") return ItemText(Child(cell, "is"));
  if (!v) return {};
  // An index outside the table yields an empty string.
  if (type == "s") return FSharedStrings.value(v.text().as_int());
  if (type == "b") return v.text().as_int() ? QStringLiteral("True") : QStringLiteral("False");
  if (type == "str" || type == "e") return QString::fromUtf8(v.text().get());
  // No "t" means a number; a missing "s" reads as style 0.
  return NumberText(v.text().as_double(), cell.attribute("s").as_int());
}

// Dates and times read as the binary format's reader gives them: "yyyy-MM-dd", "hh:mm:ss" or both.
QString TXlsxReader::NumberText(double value, int styleIndex) const
{
  // A style index outside the table formats as a plain number.
  const TNumberKind kind = styleIndex >= 0 && styleIndex < int(FStyleKinds.size()) ? FStyleKinds[size_t(styleIndex)]
                                                                                  : TNumberKind::Number;
  if (kind == TNumberKind::Number) return NumberCellText(value);
  // Serials outside years 1 to 9999 (and NaN) are no dates.
  if (!(value > -693593.0 && value < 2958466.0)) return {};
  const double days = std::floor(value);
  const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
  // Seconds are rounded from the day fraction: a fraction of 0.75 gives 64800 s, which is
  // "18:00:00".
  const QTime time = QTime(0, 0).addSecs(int(std::nearbyint((value - days) * 86400.0)));
  if (kind == TNumberKind::Date) return date.toString(QStringLiteral("yyyy-MM-dd"));
  if (kind == TNumberKind::Time) return time.toString(QStringLiteral("hh:mm:ss"));
  return date.toString(QStringLiteral("yyyy-MM-dd")) + ' ' + time.toString(QStringLiteral("hh:mm:ss"));
}
