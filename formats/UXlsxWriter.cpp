/*
 * Writes one sheet into a temporary file through libxlsxwriter and copies that file over the
 * target only in Save. The constructor makes the book, the sheet and three cell formats. Each
 * write first checks the row and the text length against the format's limits, and Check turns any
 * library error into EVantrelError. Save must be the last call: after it FBook is null, so the
 * destructor leaves the book alone.
 */
#include "formats/UXlsxWriter.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <xlsxwriter.h>

#include "formats/UPlainFile.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {

constexpr lxw_color_t KHeaderFill = 0xFFC000;  // red 255, green 192, blue 0
// What a sheet of the format holds.
constexpr int KMaxRows = 1'048'576;
constexpr int KMaxCellChars = 32'767;

// Text as the format stores it: "_xHHHH_" stands for a character there, so an underscore that starts
// such a run is written "_x005F_", and the text reads back as it was.
QString Escaped(const QString& text)
{
  // Matches an underscore only when "x", four hex digits and "_" follow it, so "a_x0041_" becomes
  // "a_x005F_x0041_" while "a_b" stays as it is.
  static const QRegularExpression escapeStart(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  // Most text holds no "_x", so the copy and the regex run are skipped.
  if (!text.contains(QLatin1String("_x"))) return text;
  return QString(text).replace(escapeStart, QStringLiteral("_x005F_"));
}

// "A" .. "XFD" for the 0-based column.
QString ColumnLetters(int col)
{
  QString letters;
  // Bijective base 26: col 27 gives n = 28, then 'B', then n = 1 and 'A', so "AB"; col 25 gives
  // "Z" alone.
  for (int n = col + 1; n > 0; n = (n - 1) / 26)
    letters.prepend(QChar('A' + (n - 1) % 26));
  return letters;
}

} // namespace

TXlsxWriter::TXlsxWriter(const QString& fileName, const QString& sheetName) : FFileName(fileName)
{
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  // Opening creates the file and gives it a name; after close the file stays until FTemp is
  // destroyed, and the library writes to that path.
  if (!FTemp.open())
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": %2").arg(FTemp.fileName(), FTemp.errorString()));
  FTemp.close();
  FBook = workbook_new_opt(QFile::encodeName(FTemp.fileName()).constData(), &options);
  if (!FBook) throw EVantrelError(QStringLiteral("Cannot write \"%1\"").arg(fileName));
  FSheet = workbook_add_worksheet(FBook, sheetName.toUtf8().constData());
  FTitle = MakeFormat(14, false);
  FHeader = MakeFormat(10, true);
  FData = MakeFormat(10, false);
  // Each of the four calls above returns null on failure, so one check covers them all.
  if (!FSheet || !FTitle || !FHeader || !FData) throw EVantrelError(QStringLiteral("Cannot write \"%1\"").arg(fileName));
}

// Every call into the library is checked: one that fails leaves the target file as it was.
void TXlsxWriter::Check(int rc) const
{
  if (rc != LXW_NO_ERROR)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, QString::fromUtf8(lxw_strerror(lxw_error(rc)))));
}

void TXlsxWriter::CheckCell(int row, int col, const QString& text) const
{
  // Rows are 0-based, so the last one allowed is 1,048,575; the message gives the row counted from
  // 1.
  if (row >= KMaxRows)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": the Excel 2007 format holds at most %2 rows, and row %3 would be past them")
                          .arg(FFileName, QLocale(QLocale::English).toString(KMaxRows), QLocale(QLocale::English).toString(row + 1)));
  if (text.size() > KMaxCellChars)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": cell %2%3 holds %4 characters, and a cell of the Excel 2007 format at most %5")
                          .arg(FFileName, ColumnLetters(col), QString::number(row + 1),
                               QLocale(QLocale::English).toString(text.size()), QLocale(QLocale::English).toString(KMaxCellChars)));
}

TXlsxWriter::~TXlsxWriter()
{
  // Reached only without Save: the book is written into the temporary file, which goes with FTemp,
  // so the target is not touched.
  if (FBook) workbook_close(FBook);
}

// Borders without a colour take the automatic one.
lxw_format* TXlsxWriter::MakeFormat(double fontSize, bool filled)
{
  lxw_format* format = workbook_add_format(FBook);
  if (!format) return nullptr;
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
  // Data and any value outside the enum fall through to FData.
  case TCellStyle::Data: break;
  }
  return FData;
}

void TXlsxWriter::SetColumnWidth(int col, double width)
{
  Check(worksheet_set_column(FSheet, lxw_col_t(col), lxw_col_t(col), width, nullptr));
}

void TXlsxWriter::SetRowHeight(int row, double points)
{
  // Empty text limits the check to the row.
  CheckCell(row, 0, QString());
  Check(worksheet_set_row(FSheet, lxw_row_t(row), points, nullptr));
}

void TXlsxWriter::WriteText(int row, int col, const QString& text, TCellStyle style)
{
  CheckCell(row, col, text);
  // A blank cell still carries its format, so its borders and fill show without a value.
  if (text.isEmpty()) Check(worksheet_write_blank(FSheet, lxw_row_t(row), lxw_col_t(col), Format(style)));
  else Check(worksheet_write_string(FSheet, lxw_row_t(row), lxw_col_t(col), Escaped(text).toUtf8().constData(), Format(style)));
}

void TXlsxWriter::MergeCells(int row, int firstCol, int lastCol, const QString& text, TCellStyle style)
{
  CheckCell(row, firstCol, text);
  Check(worksheet_merge_range(FSheet, lxw_row_t(row), lxw_col_t(firstCol), lxw_row_t(row), lxw_col_t(lastCol),
                              Escaped(text).toUtf8().constData(), Format(style)));
}

void TXlsxWriter::Save()
{
  const lxw_error rc = workbook_close(FBook);
  // Cleared before the error check, so even a failed close is never repeated by the destructor.
  FBook = nullptr;
  if (rc != LXW_NO_ERROR)
    throw EVantrelError(QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, QString::fromUtf8(lxw_strerror(rc))));
  // Copies only a book that closed without error; an empty result means the copy succeeded.
  const QString error = CopyWholeFile(FTemp.fileName(), FFileName);
  if (!error.isEmpty())
    throw EVantrelError(FileCreateErrorText(FFileName, error));
}
