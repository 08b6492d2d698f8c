#include "workflows/UXlsReader.h"

#include <QFile>
#include <algorithm>
#include <freexl.h>

#include "model/UError.h"
#include "workflows/UCompoundFileCheck.h"

TXlsReader::TXlsReader(const QString& fileName) : FFileName(fileName)
{
  // The library trusts the container's sizes and chains; a file that does not hold together never
  // reaches it.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  const QString problem = TCompoundFileCheck::Problem(file.readAll());
  if (!problem.isEmpty())
    throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook: %2").arg(fileName, problem));
  file.close();
  if (freexl_open(QFile::encodeName(fileName).constData(), &FHandle) != FREEXL_OK) {
    if (FHandle) freexl_close(FHandle);
    throw EVantrelError(QStringLiteral("\"%1\" is not a readable Excel workbook").arg(fileName));
  }
}

TXlsReader::~TXlsReader()
{
  freexl_close(FHandle);
}

QStringList TXlsReader::SheetNames() const
{
  unsigned count = 0;
  freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &count);
  QStringList names;
  for (unsigned i = 0; i < count; ++i) {
    const char* name = nullptr;
    freexl_get_worksheet_name(FHandle, static_cast<unsigned short>(i), &name);
    names << QString::fromUtf8(name ? name : "");
  }
  return names;
}

void TXlsReader::SelectSheet(int index)
{
  unsigned rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(FHandle, static_cast<unsigned short>(index)) != FREEXL_OK
      || freexl_worksheet_dimensions(FHandle, &rows, &cols) != FREEXL_OK)
    throw EVantrelError(QStringLiteral("Sheet %1 of \"%2\" cannot be read").arg(index + 1).arg(FFileName));
  FindUsedRange(rows, cols);
}

// The sheet's dimensions always count from A1; the used range starts at the first cell with a value.
void TXlsReader::FindUsedRange(unsigned rows, unsigned short cols)
{
  int firstRow = -1, lastRow = -1, firstCol = cols, lastCol = -1;
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(FHandle, r, c, &cell) != FREEXL_OK || cell.type == FREEXL_CELL_NULL) continue;
      if (firstRow < 0) firstRow = int(r);
      lastRow = int(r);
      firstCol = std::min<int>(firstCol, c);
      lastCol = std::max<int>(lastCol, c);
    }
  FRange = firstRow < 0 ? TSheetRange{}
                        : TSheetRange{firstRow, firstCol, lastRow - firstRow + 1,
                                      std::min(lastCol - firstCol + 1, KWorkbookMaxColumns)};
}

QString TXlsReader::CellText(int row, int col) const
{
  FreeXL_CellValue cell;
  if (freexl_get_cell_value(FHandle, unsigned(row), static_cast<unsigned short>(col), &cell) != FREEXL_OK) return {};
  switch (cell.type) {
  case FREEXL_CELL_INT:
    return QString::number(cell.value.int_value);
  case FREEXL_CELL_DOUBLE:
    return NumberCellText(cell.value.double_value);
  case FREEXL_CELL_TEXT:
  case FREEXL_CELL_SST_TEXT:
  case FREEXL_CELL_DATE:
  case FREEXL_CELL_DATETIME:
  case FREEXL_CELL_TIME:
    return QString::fromUtf8(cell.value.text_value);
  default:
    return {};
  }
}

QStringList TXlsReader::RowTexts(int row) const
{
  QStringList texts;
  for (int c = 0; c < FRange.ColCount; ++c)
    texts << CellText(row, FRange.FirstCol + c);
  return texts;
}
