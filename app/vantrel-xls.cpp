// Reads an Excel 97-2003 workbook with freexl on behalf of the program, in a process of its own:
// the library trusts sizes inside the file, and a crafted workbook that breaks it ends only this
// process, never the designer. The program reads what it writes on standard output:
//   vantrel-xls book FILE MAXCOLS        "VXL1", sheet count, each name, then '1' and the first
//                                        sheet (most workbooks have one), or '0' when it cannot
//                                        be read; "END1"
//   vantrel-xls sheet FILE INDEX MAXCOLS "VXL1", a sheet; "END1"
// A sheet: its used range (first row, first column, row and column count, at most MAXCOLS
// columns), then each cell with a value in it, then 'E'. A cell: tag 'I' (32-bit integer), 'D'
// (64-bit float) or 'T' (32-bit length and UTF-8 bytes), its row and column within the range, the
// value. Numbers are little-endian 32-bit unless said otherwise. Exit status 0 only after the
// whole answer is written. The program passes FILE /dev/stdin, the workbook as it checked it, with
// its date formats made number formats: date cells come as their serial numbers, since the library
// would count each date's days from 1900 one by one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <freexl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "UHelperProgram.h"

namespace {

// An address-space ceiling, freexl allocating all it uses, and the CPU time a workbook may take: a
// workbook needing more is refused for its size.
void LimitResources()
{
  LimitHelperResources(RLIMIT_AS, rlim_t(600) << 20, 15);
}

// Where the library ran out of memory the workbook is too large; anything else is unreadable.
[[noreturn]] void Fail(int libraryResult)
{
  Finish(libraryResult == FREEXL_INSUFFICIENT_MEMORY ? KExitTooLarge : KExitUnreadable);
}

void PutText(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  PutU32(static_cast<uint32_t>(length));
  if (length) std::fwrite(text, 1, length, stdout);
}

bool HasValue(const void* book, unsigned row, unsigned short col, FreeXL_CellValue& cell)
{
  return freexl_get_cell_value(book, row, col, &cell) == FREEXL_OK && cell.type != FREEXL_CELL_NULL;
}

unsigned WriteNames(const void* book)
{
  unsigned count = 0;
  if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) Finish(KExitUnreadable);
  PutU32(count);
  for (unsigned i = 0; i < count; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name);
    PutText(name);
  }
  return count;
}

struct TRange {
  unsigned FirstRow{0}, FirstCol{0}, RowCount{0}, ColCount{0};
};

// The sheet's dimensions always count from A1; the used range starts at the first cell with a value.
TRange UsedRange(const void* book, unsigned rows, unsigned short cols, unsigned maxCols)
{
  long firstRow = -1, lastRow = -1, firstCol = cols, lastCol = -1;
  FreeXL_CellValue cell;
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      if (!HasValue(book, r, c, cell)) continue;
      if (firstRow < 0) firstRow = r;
      lastRow = r;
      firstCol = std::min<long>(firstCol, c);
      lastCol = std::max<long>(lastCol, c);
    }
  if (firstRow < 0) return {};
  return {unsigned(firstRow), unsigned(firstCol), unsigned(lastRow - firstRow + 1),
          std::min(unsigned(lastCol - firstCol + 1), maxCols)};
}

void PutCell(const FreeXL_CellValue& cell, unsigned row, unsigned col)
{
  switch (cell.type) {
  case FREEXL_CELL_INT:
    std::fputc('I', stdout);
    break;
  case FREEXL_CELL_DOUBLE:
    std::fputc('D', stdout);
    break;
  case FREEXL_CELL_TEXT:
  case FREEXL_CELL_SST_TEXT:
  case FREEXL_CELL_DATE:
  case FREEXL_CELL_DATETIME:
  case FREEXL_CELL_TIME:
    std::fputc('T', stdout);
    break;
  default:
    return;
  }
  PutU32(row);
  PutU32(col);
  if (cell.type == FREEXL_CELL_INT)
    PutU32(static_cast<uint32_t>(cell.value.int_value));
  else if (cell.type == FREEXL_CELL_DOUBLE)
    PutDouble(cell.value.double_value);
  else
    PutText(cell.value.text_value);
}

bool SelectSheet(const void* book, unsigned short index, unsigned& rows, unsigned short& cols)
{
  const int selected = freexl_select_active_worksheet(book, index);
  if (selected == FREEXL_INSUFFICIENT_MEMORY) Fail(selected);
  return selected == FREEXL_OK && freexl_worksheet_dimensions(book, &rows, &cols) == FREEXL_OK;
}

void WriteSheet(const void* book, unsigned rows, unsigned short cols, unsigned maxCols)
{
  const TRange range = UsedRange(book, rows, cols, maxCols);
  for (unsigned value : {range.FirstRow, range.FirstCol, range.RowCount, range.ColCount})
    PutU32(value);
  FreeXL_CellValue cell;
  for (unsigned r = 0; r < range.RowCount; ++r)
    for (unsigned c = 0; c < range.ColCount; ++c)
      if (HasValue(book, range.FirstRow + r, static_cast<unsigned short>(range.FirstCol + c), cell))
        PutCell(cell, r, c);
  std::fputc('E', stdout);
}

void WriteBook(const void* book, unsigned maxCols)
{
  unsigned rows = 0;
  unsigned short cols = 0;
  const bool first = WriteNames(book) > 0 && SelectSheet(book, 0, rows, cols);
  std::fputc(first ? '1' : '0', stdout);
  if (first) WriteSheet(book, rows, cols, maxCols);
}

void WriteOneSheet(const void* book, unsigned short index, unsigned maxCols)
{
  unsigned rows = 0;
  unsigned short cols = 0;
  if (!SelectSheet(book, index, rows, cols)) Finish(KExitUnreadable);
  WriteSheet(book, rows, cols, maxCols);
}

bool ParseNumber(const char* text, unsigned long limit, unsigned long& value)
{
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text && !*end && value <= limit;
}

} // namespace

int main(int argc, char** argv)
{
  LimitResources();
  const std::string mode = argc > 2 ? argv[1] : "";
  unsigned long index = 0, maxCols = 0;
  const bool whole = mode == "book" && argc == 4 && ParseNumber(argv[3], 256, maxCols);
  const bool sheet = mode == "sheet" && argc == 5 && ParseNumber(argv[3], 0xFFFF, index)
                     && ParseNumber(argv[4], 256, maxCols);
  if (!whole && !sheet) {
    std::fprintf(stderr, "usage: vantrel-xls book FILE MAXCOLS | vantrel-xls sheet FILE INDEX MAXCOLS\n");
    return KExitUsage;
  }
  const void* book = nullptr;
  if (const int opened = freexl_open(argv[2], &book); opened != FREEXL_OK) Fail(opened);
  std::fwrite("VXL1", 1, 4, stdout);
  if (whole)
    WriteBook(book, unsigned(maxCols));
  else
    WriteOneSheet(book, static_cast<unsigned short>(index), unsigned(maxCols));
  std::fwrite("END1", 1, 4, stdout);
  Finish(KExitWritten);
}
