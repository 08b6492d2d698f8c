// Reads an Excel 97-2003 workbook with freexl on behalf of the program, in a process of its own:
// the library trusts sizes inside the file, and a crafted workbook that breaks it ends only this
// process, never the designer. The program reads what it writes on standard output:
//   vantrel-xls names FILE               "VXL1", sheet count, then each name; "END1"
//   vantrel-xls sheet FILE INDEX MAXCOLS "VXL1", the used range (first row, first column, row and
//                                        column count, at most MAXCOLS columns), then each cell
//                                        with a value in it; "END1"
// Numbers are little-endian 32-bit unless said otherwise. A cell: tag 'I' (32-bit integer), 'D'
// (64-bit float) or 'T' (32-bit length and UTF-8 bytes), then its row and column within the range,
// then the value. Exit status 0 only after the whole answer is written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <freexl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int KExitWritten = 0;
constexpr int KExitUsage = 2;
constexpr int KExitUnreadable = 3;

// Without a sanitizer the process also gets an address-space and CPU ceiling; a sanitizer maps
// terabytes of shadow memory and keeps its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool KSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool KSanitized = true;
#else
constexpr bool KSanitized = false;
#endif
#else
constexpr bool KSanitized = false;
#endif

void LimitResources()
{
  const rlimit cpu{60, 60};
  setrlimit(RLIMIT_CPU, &cpu);
  if (!KSanitized) {
    const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &memory);
  }
}

// Leaves without exit handlers: nothing of the library's state matters once the answer is out.
[[noreturn]] void Finish(int status)
{
  std::fflush(stdout);
  _exit(std::ferror(stdout) ? KExitUnreadable : status);
}

void PutU32(uint32_t value)
{
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  std::fwrite(bytes, 1, 4, stdout);
}

void PutText(const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  PutU32(static_cast<uint32_t>(length));
  if (length) std::fwrite(text, 1, length, stdout);
}

void PutDouble(double value)
{
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  PutU32(static_cast<uint32_t>(bits));
  PutU32(static_cast<uint32_t>(bits >> 32));
}

bool HasValue(const void* book, unsigned row, unsigned short col, FreeXL_CellValue& cell)
{
  return freexl_get_cell_value(book, row, col, &cell) == FREEXL_OK && cell.type != FREEXL_CELL_NULL;
}

void WriteNames(const void* book)
{
  unsigned count = 0;
  if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) Finish(KExitUnreadable);
  std::fwrite("VXL1", 1, 4, stdout);
  PutU32(count);
  for (unsigned i = 0; i < count; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name);
    PutText(name);
  }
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

void WriteSheet(const void* book, unsigned short index, unsigned maxCols)
{
  unsigned rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(book, index) != FREEXL_OK
      || freexl_worksheet_dimensions(book, &rows, &cols) != FREEXL_OK)
    Finish(KExitUnreadable);
  const TRange range = UsedRange(book, rows, cols, maxCols);
  std::fwrite("VXL1", 1, 4, stdout);
  for (unsigned value : {range.FirstRow, range.FirstCol, range.RowCount, range.ColCount})
    PutU32(value);
  FreeXL_CellValue cell;
  for (unsigned r = 0; r < range.RowCount; ++r)
    for (unsigned c = 0; c < range.ColCount; ++c)
      if (HasValue(book, range.FirstRow + r, static_cast<unsigned short>(range.FirstCol + c), cell))
        PutCell(cell, r, c);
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
  const bool names = mode == "names" && argc == 3;
  const bool sheet = mode == "sheet" && argc == 5 && ParseNumber(argv[3], 0xFFFF, index)
                     && ParseNumber(argv[4], 256, maxCols);
  if (!names && !sheet) {
    std::fprintf(stderr, "usage: vantrel-xls names FILE | vantrel-xls sheet FILE INDEX MAXCOLS\n");
    return KExitUsage;
  }
  const void* book = nullptr;
  if (freexl_open(argv[2], &book) != FREEXL_OK) Finish(KExitUnreadable);
  if (names)
    WriteNames(book);
  else
    WriteSheet(book, static_cast<unsigned short>(index), unsigned(maxCols));
  std::fwrite("END1", 1, 4, stdout);
  Finish(KExitWritten);
}
