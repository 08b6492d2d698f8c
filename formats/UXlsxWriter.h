#pragma once

#include <QTemporaryFile>

#include "formats/UWorkbookWriter.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Excel 2007 workbooks through libxlsxwriter, in its constant-memory mode so that large tables
// stream to disk row by row.
class TXlsxWriter : public TWorkbookWriter {
public:
  TXlsxWriter(const QString& fileName, const QString& sheetName);
  ~TXlsxWriter() override;
  TXlsxWriter(const TXlsxWriter&) = delete;
  TXlsxWriter& operator=(const TXlsxWriter&) = delete;

  void SetColumnWidth(int col, double width) override;
  void SetRowHeight(int row, double points) override;
  void WriteText(int row, int col, const QString& text, TCellStyle style) override;
  void MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style) override;
  void Save() override;

private:
  lxw_format* Format(TCellStyle style) const;
  void Check(int rc) const;
  // Refuses, naming it, a cell the format cannot hold.
  void CheckCell(int row, int col, const QString& text) const;
  lxw_format* MakeFormat(double fontSize, bool filled);

  QString FFileName;
  // libxlsxwriter writes a path of its own; the target is replaced by a copy once the book is whole.
  QTemporaryFile FTemp;
  lxw_workbook* FBook{nullptr};
  lxw_worksheet* FSheet{nullptr};
  lxw_format* FTitle{nullptr};
  lxw_format* FHeader{nullptr};
  lxw_format* FData{nullptr};
};
