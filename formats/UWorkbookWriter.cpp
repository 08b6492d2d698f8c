/*
 * Picks the writer from the file name's ending: "xls" in exact case gives TBiff8Writer, and any
 * other ending gives TXlsxWriter.
 */
#include "formats/UWorkbookWriter.h"

#include "formats/UBiff8Writer.h"
#include "formats/UXlsxWriter.h"

std::unique_ptr<TWorkbookWriter> TWorkbookWriter::Create(const QString& fileName, const QString& sheetName)
{
  if (fileName.endsWith(QStringLiteral("xls"), Qt::CaseSensitive))
    return std::make_unique<TBiff8Writer>(fileName, sheetName);
  return std::make_unique<TXlsxWriter>(fileName, sheetName);
}
