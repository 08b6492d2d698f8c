#include "formats/UXlsxWriter.h"

#include <QFile>
#include <xlsxwriter.h>

#include "formats/UPlainFile.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {
constexpr lxw_color_t KHeaderFill = 0xFFC000;  // red 255, green 192, blue 0
}

TXlsxWriter::TXlsxWriter(const QString& fileName, const QString& sheetName) : FFileName(fileName)
{
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  if (!FTemp.open())
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": %2").arg(FTemp.fileName(), FTemp.errorString()));
  FTemp.close();
  FBook = workbook_new_opt(QFile::encodeName(FTemp.fileName()).constData(), &options);
  if (!FBook) throw EVantrelError(QStringLiteral("Cannot write \"%1\"").arg(fileName));
  FSheet = workbook_add_worksheet(FBook, sheetName.toUtf8().constData());
  FTitle = MakeFormat(14, false);
  FHeader = MakeFormat(10, true);
  FData = MakeFormat(10, false);
}

TXlsxWriter::~TXlsxWriter()
{
  if (FBook) workbook_close(FBook);
}

// Borders without a colour take the automatic one.
lxw_format* TXlsxWriter::MakeFormat(double fontSize, bool filled)
{
  lxw_format* format = workbook_add_format(FBook);
  format_set_font_size(format, fontSize);
  format_set_align(format, LXW_ALIGN_CENTER);
  format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
  format_set_border(format, LXW_BORDER_THIN);
  if (filled) {
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, KHeaderFill);
  }
  return format;
}

lxw_format* TXlsxWriter::Format(TCellStyle style) const
{
  switch (style) {
  case TCellStyle::Title: return FTitle;
  case TCellStyle::Header: return FHeader;
  case TCellStyle::Data: break;
  }
  return FData;
}

void TXlsxWriter::SetColumnWidth(int col, double width)
{
  worksheet_set_column(FSheet, lxw_col_t(col), lxw_col_t(col), width, nullptr);
}

void TXlsxWriter::SetRowHeight(int row, double points)
{
  worksheet_set_row(FSheet, lxw_row_t(row), points, nullptr);
}

void TXlsxWriter::WriteText(int row, int col, const QString& text, TCellStyle style)
{
  if (text.isEmpty()) worksheet_write_blank(FSheet, lxw_row_t(row), lxw_col_t(col), Format(style));
  else worksheet_write_string(FSheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), Format(style));
}

void TXlsxWriter::MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style)
{
  worksheet_merge_range(FSheet, lxw_row_t(row), lxw_col_t(firstCol), lxw_row_t(row), lxw_col_t(lastCol),
                        text.toUtf8().constData(), Format(style));
}

void TXlsxWriter::Save()
{
  const lxw_error rc = workbook_close(FBook);
  FBook = nullptr;
  if (rc != LXW_NO_ERROR)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, QString::fromUtf8(lxw_strerror(rc))));
  const QString error = CopyWholeFile(FTemp.fileName(), FFileName);
  if (!error.isEmpty())
    throw EVantrelError(FileCreateErrorText(FFileName, error));
}
