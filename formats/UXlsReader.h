#pragma once

#include <optional>

#include "formats/UWorkbookReader.h"
#include "formats/UXlsDates.h"

// Binary Excel 97-2003 workbooks. freexl reads them in the helper program "vantrel-xls" beside the
// executable: the library trusts sizes inside the file, so a crafted workbook that breaks it ends
// that process only and is refused here. It is handed the checked workbook stream, and number cells
// of date formats come back as their serial numbers, whose dates are formed here.
class TXlsReader : public TWorkbookReader {
public:
  // Throws EVantrelError when the file is no readable workbook.
  // Each call of the helper takes at most cpuSeconds of CPU time.
  TXlsReader(const QString& fileName, int cpuSeconds);

  QStringList SheetNames() const override { return FSheetNames; }
  void SelectSheet(int index) override;
  TSheetRange UsedRange() const override { return FSheet.Range; }
  QStringList RowTexts(int row) const override;

  // A sheet as the helper sends it: the texts of the used range, row by row.
  struct TSheet {
    TSheetRange Range;
    QList<QString> Cells;
  };

private:
  // The helper's complete answer; throws with failure as the message when there is none.
  QByteArray Ask(const QStringList& arguments, const QString& failure) const;

  QString FFileName;
  int FCpuSeconds;
  QByteArray FWorkbook;  // the checked workbook stream, its date formats neutralised
  TXlsDates FDates;
  QStringList FSheetNames;
  // Comes with the names: most workbooks have one sheet, and the library reads the file once.
  std::optional<TSheet> FFirstSheet;
  TSheet FSheet;
};
