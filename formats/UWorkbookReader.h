#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// The data table has no more fields than this, so no reader reports more columns.
constexpr int KWorkbookMaxColumns = 20;
// A workbook file larger than this is refused before it is read: what the data table can take
// (a million records) fits many times over.
constexpr qsizetype KMaxWorkbookFile = qsizetype(256) << 20;
// The CPU time a workbook may take to read, however busy the machine is.
constexpr int KWorkbookCpuSeconds = 15;

// The rectangle of used cells of a sheet, in 0-based sheet rows and columns.
struct TSheetRange {
  int FirstRow{0};
  int FirstCol{0};
  int RowCount{0};
  int ColCount{0};
};

// A workbook opened for reading sheet by sheet: the text of each cell as the import stores it.
class TWorkbookReader {
public:
  virtual ~TWorkbookReader() = default;

  virtual QStringList SheetNames() const = 0;
  // Makes the 0-based sheet current; throws EVantrelError when it cannot be read.
  virtual void SelectSheet(int index) = 0;
  virtual TSheetRange UsedRange() const = 0;
  // Texts of one sheet row across the used range's columns; "" for empty cells.
  virtual QStringList RowTexts(int row) const = 0;
  // The selected sheet holds formulas that were never calculated: their cells read empty.
  virtual bool UncalculatedFormulas() const { return false; }

  // Opens a BIFF8 (.xls) or Office Open XML (.xlsx) workbook, told apart by its content. Reading it
  // takes at most cpuSeconds of CPU time, or it is refused, saying so.
  static std::unique_ptr<TWorkbookReader> Open(const QString& fileName, int cpuSeconds = KWorkbookCpuSeconds);
};

// The text form of a numeric cell: whole numbers keep every digit (13-digit codes), others take
// fifteen significant digits.
QString NumberCellText(double value);
