#pragma once

#include "workflows/UWorkbookReader.h"

// Binary Excel 97-2003 workbooks, read through freexl.
class TXlsReader : public TWorkbookReader {
public:
  // Throws EVantrelError when the file is no readable workbook.
  explicit TXlsReader(const QString& fileName);
  ~TXlsReader() override;
  TXlsReader(const TXlsReader&) = delete;
  TXlsReader& operator=(const TXlsReader&) = delete;

  QStringList SheetNames() const override;
  void SelectSheet(int index) override;
  TSheetRange UsedRange() const override { return FRange; }
  QStringList RowTexts(int row) const override;

private:
  QString CellText(int row, int col) const;
  void FindUsedRange(unsigned rows, unsigned short cols);

  const void* FHandle{nullptr};
  QString FFileName;
  TSheetRange FRange;
};
