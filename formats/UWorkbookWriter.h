#pragma once

#include <QString>
#include <memory>

// A one-sheet workbook written row by row: rows come in increasing order and a row's height is set
// before its cells.
class TWorkbookWriter {
public:
  enum class TCellStyle { Title, Header, Data };

  virtual ~TWorkbookWriter() = default;

  // Width in characters of the default font.
  virtual void SetColumnWidth(int col, double width) = 0;
  virtual void SetRowHeight(int row, double points) = 0;
  virtual void WriteText(int row, int col, const QString& text, TCellStyle style) = 0;
  // Merges the row's cells firstCol .. lastCol, showing text in the first of them.
  virtual void MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style) = 0;
  // Throws EVantrelError when the file cannot be written.
  virtual void Save() = 0;

  // A file name ending in "xls" (exact case) gives the binary Excel 97-2003 format, any other one
  // the Excel 2007 format.
  static std::unique_ptr<TWorkbookWriter> Create(const QString& fileName, const QString& sheetName);
};
