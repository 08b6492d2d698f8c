#pragma once

#include <QByteArray>
#include <map>
#include <vector>

#include "formats/UWorkbookWriter.h"

// Binary Excel 97-2003 workbooks (BIFF8 records in a compound document), written by us because
// Debian ships no library that writes them. Cells hold text; one sheet.
class TBiff8Writer : public TWorkbookWriter {
public:
  static constexpr int KMaxRows = 65536;
  static constexpr int KMaxCols = 256;

  TBiff8Writer(const QString& fileName, const QString& sheetName);

  void SetColumnWidth(int col, double width) override;
  void SetRowHeight(int row, double points) override;
  // Throws EVantrelError for a cell beyond the format's 65536 rows or 256 columns.
  void WriteText(int row, int col, const QString& text, TCellStyle style) override;
  void MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style) override;
  void Save() override;

  // The workbook stream alone, as the compound document holds it.
  QByteArray WorkbookStream();

private:
  struct TRowInfo {
    int Twips{-1};  // -1 keeps the default height
    int FirstCol{-1};
    int LastCol{-1};
  };
  struct TMerge {
    int Row, FirstCol, LastCol;
  };

  TRowInfo& Row(int row);
  void FlushBlock();
  QByteArray Globals(quint32 sheetOffset) const;
  QByteArray Sheet();

  QString FFileName;
  QString FSheetName;
  std::map<int, double> FColumnWidths;
  std::map<int, TRowInfo> FBlockRows;  // rows of the current 32-row block
  QByteArray FBlockCells;
  QByteArray FCellTable;  // finished blocks: their row records, then their cells
  int FBlock{-1};
  int FFirstRow{-1}, FLastRow{-1}, FFirstCol{-1}, FLastCol{-1};
  std::vector<TMerge> FMerges;
};
