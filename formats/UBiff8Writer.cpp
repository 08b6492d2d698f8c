/*
 * Builds a one-sheet binary workbook stream of text cells in memory and passes it to the
 * compound-document writer on Save. Row and cell records are gathered 32 rows at a time: Row
 * switches blocks, and FlushBlock moves each finished block into the cell table as its row records
 * followed by its cells. Sheet-wide bounds, column widths and merges are kept apart and written
 * when Sheet assembles the worksheet. The globals (fonts, cell formats, palette, sheet entry) are
 * built after the sheet because they carry the sheet's byte offset, yet they come first in the
 * stream.
 */
#include "formats/UBiff8Writer.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "formats/UCompoundFile.h"
#include "platform/UError.h"

namespace {

enum : quint16 {
  KBof = 0x0809, KEof = 0x000A, KCodePage = 0x0042, KWindow1 = 0x003D, KDateMode = 0x0022, KFont = 0x0031,
  KXf = 0x00E0, KStyle = 0x0293, KPalette = 0x0092, KBoundSheet = 0x0085, KDimensions = 0x0200, KColInfo = 0x007D,
  KRow = 0x0208, KLabel = 0x0204, KBlank = 0x0201, KWindow2 = 0x023E, KMergedCells = 0x00E5
};

constexpr int KRowsPerBlock = 32;
constexpr int KMaxLabelChars = 255;
constexpr int KMergesPerRecord = 1026;
constexpr quint16 KAutoColour = 0x40;
constexpr quint16 KWindowBackground = 0x41;
constexpr quint16 KFillIndex = 0x33;
// Cell formats after the fifteen style formats and the default cell format.
constexpr quint16 KXfTitle = 16, KXfHeader = 17, KXfData = 18;
constexpr quint16 KFontTitle = 5;  // font index 4 does not exist in this format

// The default colour table, with the header fill (red 255, green 192, blue 0) at KFillIndex.
constexpr quint32 KPalette56[56] = {
  0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
  0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
  0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
  0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFC000,
  0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
  0x333333};

// Little-endian byte builder; every method returns the builder, so a record's fields chain in
// their written order.
class TBytes {
public:
  TBytes& U8(int v) { FData.append(char(v)); return *this; }
  TBytes& U16(int v) { char b[2]; qToLittleEndian(quint16(v), b); FData.append(b, 2); return *this; }
  TBytes& U32(quint32 v) { char b[4]; qToLittleEndian(v, b); FData.append(b, 4); return *this; }
  TBytes& Utf16(const QString& s)
  {
    // Each UTF-16 code unit is written as it is, so a character outside the basic plane takes two
    // units and counts twice in the length prefixes below.
    for (QChar c : s) U16(c.unicode());
    return *this;
  }
  // Short string: 8-bit length, flags, UTF-16 characters.
  TBytes& Short(const QString& s) { return U8(int(s.size())).U8(1).Utf16(s); }
  // String with a 16-bit length.
  TBytes& Long(const QString& s) { return U16(int(s.size())).U8(1).Utf16(s); }
  const QByteArray& Data() const { return FData; }

private:
  QByteArray FData;
};

// Every record is a 4-byte header (type, then body length) followed by the body.
void Record(QByteArray& out, quint16 type, const TBytes& body)
{
  TBytes head;
  head.U16(type).U16(int(body.Data().size()));
  out += head.Data();
  out += body.Data();
}

TBytes Font(int twips)
{
  TBytes b;
  // Height in twips (200 is 10 points), then options, colour, weight 400, escapement and four zero
  // bytes before the face name.
  return b.U16(twips).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).Short(QStringLiteral("Arial"));
}

// Format record: thin borders in the automatic colour, centred both ways, optionally filled.
TBytes CellXf(quint16 font, bool borders, bool centred, bool filled)
{
  const quint32 thin = borders ? 1 : 0;
  // Each of the four edges gets a 4-bit line style (1 thin, 0 none); the left and right edge
  // colours sit at bits 16 and 23.
  const quint32 border1 = thin | thin << 4 | thin << 8 | thin << 12 | quint32(KAutoColour) << 16 | quint32(KAutoColour) << 23;
  // Top and bottom edge colours take bits 0 and 7; bit 26 selects a solid fill, whose colour is
  // KFillIndex in the colours word.
  const quint32 border2 = quint32(KAutoColour) | quint32(KAutoColour) << 7 | (filled ? 1u << 26 : 0u);
  const quint16 colours = quint16((filled ? KFillIndex : KAutoColour) | KWindowBackground << 7);
  TBytes b;
  // Alignment 0x12 centres both ways; 0x20 keeps general horizontal alignment at the bottom.
  return b.U16(font).U16(0).U16(0x0001).U8(centred ? 0x12 : 0x20).U8(0).U8(0).U8(0x78).U32(border1).U32(border2).U16(colours);
}

TBytes StyleXf()
{
  TBytes b;
  return b.U16(0).U16(0).U16(0xFFF5).U8(0x20).U8(0).U8(0).U8(0).U32(0).U32(0).U16(KAutoColour | KWindowBackground << 7);
}

// The returned index is the position of a format record in Globals, so that order and these
// constants must agree; every style other than Title and Header gets the data format.
quint16 XfOf(TWorkbookWriter::TCellStyle style)
{
  switch (style) {
  case TWorkbookWriter::TCellStyle::Title: return KXfTitle;
  case TWorkbookWriter::TCellStyle::Header: return KXfHeader;
  case TWorkbookWriter::TCellStyle::Data: break;
  }
  return KXfData;
}

} // namespace

TBiff8Writer::TBiff8Writer(const QString& fileName, const QString& sheetName) : FFileName(fileName), FSheetName(sheetName) {}

void TBiff8Writer::SetColumnWidth(int col, double width)
{
  FColumnWidths[col] = width;
}

TBiff8Writer::TRowInfo& TBiff8Writer::Row(int row)
{
  if (row < 0 || row >= KMaxRows)
    throw EVantrelError(QStringLiteral("The Excel 97-2003 format holds at most %1 rows").arg(KMaxRows));
  // A row of another 32-row block writes out the current block first, so blocks are appended in
  // the order they are left: row 70 is in block 2 (70 / 32), and reaching it after row 40 flushes
  // block 1.
  if (row / KRowsPerBlock != FBlock) {
    FlushBlock();
    FBlock = row / KRowsPerBlock;
  }
  return FBlockRows[row];
}

void TBiff8Writer::SetRowHeight(int row, double points)
{
  // Heights are kept in twips, twentieths of a point: 12.5 points become 250.
  Row(row).Twips = int(std::nearbyint(points * 20));
}

void TBiff8Writer::WriteText(int row, int col, const QString& text, TCellStyle style)
{
  if (col < 0 || col >= KMaxCols)
    throw EVantrelError(QStringLiteral("The Excel 97-2003 format holds at most %1 columns").arg(KMaxCols));
  TRowInfo& info = Row(row);
  // A row's column span and the sheet's bounds grow with every cell, blank ones included; they
  // feed the row records and the dimensions record.
  info.FirstCol = info.FirstCol < 0 ? col : std::min(info.FirstCol, col);
  info.LastCol = std::max(info.LastCol, col);
  FFirstRow = FFirstRow < 0 ? row : std::min(FFirstRow, row);
  FLastRow = std::max(FLastRow, row);
  FFirstCol = FFirstCol < 0 ? col : std::min(FFirstCol, col);
  FLastCol = std::max(FLastCol, col);
  TBytes cell;
  cell.U16(row).U16(col).U16(XfOf(style));
  // An empty text becomes a blank cell, which keeps its format (borders, fill) without a string.
  if (text.isEmpty()) {
    Record(FBlockCells, KBlank, cell);
    return;
  }
  // A longer text would be cut: the file is refused instead, naming the cell.
  if (text.size() > KMaxLabelChars)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": row %2, column %3 holds %4 characters, and a cell of the Excel 97-2003 format written here at most %5")
                          .arg(FFileName)
                          .arg(row + 1)
                          .arg(col + 1)
                          .arg(text.size())
                          .arg(KMaxLabelChars));
  // Label body: row, column, format, then the string with a 16-bit length and the flag byte for
  // 16-bit characters.
  cell.Long(text);
  Record(FBlockCells, KLabel, cell);
}

void TBiff8Writer::MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style)
{
  // Only the first cell carries the text; the others are written blank in the same style so
  // borders and fill cover the whole merged range.
  for (int col = firstCol; col <= lastCol; ++col)
    WriteText(row, col, col == firstCol ? text : QString(), style);
  FMerges.push_back({row, firstCol, lastCol});
}

// Each block of rows is its row records followed by its cells, as readers expect.
void TBiff8Writer::FlushBlock()
{
  // The map yields rows in ascending order, so row records come out rising.
  for (const auto& [row, info] : FBlockRows) {
    TBytes b;
    const bool custom = info.Twips >= 0;
    // The span runs from the first column to one past the last; a row that only had its height set
    // keeps both at -1 and gives 0 to 0. Without a set height 255 is written.
    b.U16(row).U16(std::max(info.FirstCol, 0)).U16(info.LastCol + 1).U16(custom ? info.Twips : 255);
    // The options word always carries bit 8 and format 15 in its upper half (0x000F0100 >> 16);
    // 0x40 marks a height set by hand.
    b.U16(0).U16(0).U32(0x000F0100u | (custom ? 0x40u : 0u));
    Record(FCellTable, KRow, b);
  }
  FCellTable += FBlockCells;
  FBlockRows.clear();
  FBlockCells.clear();
}

QByteArray TBiff8Writer::Globals(quint32 sheetOffset) const
{
  QByteArray out;
  TBytes bof, codePage, window1, dateMode, palette, style, sheet, eof;
  // Beginning record: version 0x0600, part type 0x0005 for the workbook globals, then build
  // fields.
  Record(out, KBof, bof.U16(0x0600).U16(0x0005).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06));
  Record(out, KCodePage, codePage.U16(0x04B0));
  Record(out, KWindow1, window1.U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258));
  Record(out, KDateMode, dateMode.U16(0));
  // Five fonts: indexes 0 to 3 at 10 points, then the 14-point title font that readers number 5.
  for (int i = 0; i < 4; ++i)
    Record(out, KFont, Font(200));
  Record(out, KFont, Font(280));
  // Fifteen style formats, then the default cell format at 15 and the title, header and data
  // formats at 16, 17 and 18; this order fixes those indexes.
  for (int i = 0; i < 15; ++i)
    Record(out, KXf, StyleXf());
  Record(out, KXf, CellXf(0, false, false, false));
  Record(out, KXf, CellXf(KFontTitle, true, true, false));
  Record(out, KXf, CellXf(0, true, true, true));
  Record(out, KXf, CellXf(0, true, true, false));
  // Built-in Normal style, pointing at format 0.
  Record(out, KStyle, style.U16(0x8000).U8(0).U8(0xFF));
  palette.U16(56);
  // Each colour is stored as red, green, blue and a zero byte.
  for (quint32 rgb : KPalette56)
    palette.U8(int(rgb >> 16 & 0xFF)).U8(int(rgb >> 8 & 0xFF)).U8(int(rgb & 0xFF)).U8(0);
  Record(out, KPalette, palette);
  // The offset locates the sheet's beginning record inside the workbook stream; names are cut to
  // 31 characters to fit.
  Record(out, KBoundSheet, sheet.U32(sheetOffset).U8(0).U8(0).Short(FSheetName.left(31)));
  Record(out, KEof, eof);
  return out;
}

QByteArray TBiff8Writer::Sheet()
{
  // The last block is still in FBlockRows and FBlockCells; flushing here moves it into the cell
  // table.
  FlushBlock();
  QByteArray out;
  TBytes bof, dims, window2, eof;
  Record(out, KBof, bof.U16(0x0600).U16(0x0010).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06));
  for (const auto& [col, width] : FColumnWidths) {
    TBytes info;
    // Width in 1/256 of a character, capped at 16 bits: 10.5 characters become 2688; format 15 is
    // the default cell format.
    Record(out, KColInfo, info.U16(col).U16(col).U16(int(std::min(width * 256, 65535.0))).U16(15).U16(0).U16(0));
  }
  const bool empty = FFirstRow < 0;
  // Row and column ends are one past the last used ones; a sheet without cells declares an
  // all-zero range.
  Record(out, KDimensions, dims.U32(empty ? 0 : quint32(FFirstRow)).U32(empty ? 0 : quint32(FLastRow + 1))
                               .U16(empty ? 0 : FFirstCol).U16(empty ? 0 : FLastCol + 1).U16(0));
  out += FCellTable;
  Record(out, KWindow2, window2.U16(0x06B6).U16(0).U16(0).U16(KAutoColour).U16(0).U16(0).U16(0).U32(0));
  // Merged ranges go out in records of at most 1026 ranges (2 + 1026 × 8 = 8210 body bytes): 2500
  // merges give records of 1026, 1026 and 448.
  for (size_t start = 0; start < FMerges.size(); start += KMergesPerRecord) {
    const size_t end = std::min(FMerges.size(), start + KMergesPerRecord);
    TBytes merged;
    merged.U16(int(end - start));
    for (size_t i = start; i < end; ++i)
      merged.U16(FMerges[i].Row).U16(FMerges[i].Row).U16(FMerges[i].FirstCol).U16(FMerges[i].LastCol);
    Record(out, KMergedCells, merged);
  }
  Record(out, KEof, eof);
  return out;
}

QByteArray TBiff8Writer::WorkbookStream()
{
  // Sheet runs first because it flushes the last block; Globals has the same size for any offset,
  // so a first call with 0 measures where the sheet will start.
  const QByteArray sheet = Sheet();
  const quint32 sheetOffset = quint32(Globals(0).size());
  return Globals(sheetOffset) + sheet;
}

void TBiff8Writer::Save()
{
  TCompoundFile::Write(FFileName, QStringLiteral("Workbook"), WorkbookStream());
}
