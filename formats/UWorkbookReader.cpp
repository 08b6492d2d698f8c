/*
 * Picks a workbook reader by the file's first eight bytes, after checking that it is a plain file
 * no larger than KMaxWorkbookFile. Also forms the text of numeric cells.
 */
#include "formats/UWorkbookReader.h"

#include <algorithm>
#include <cmath>

#include "formats/UXlsReader.h"
#include "formats/UXlsxReader.h"
#include "platform/UBoundedRead.h"
#include "platform/UError.h"

std::unique_ptr<TWorkbookReader> TWorkbookReader::Open(const QString& fileName, int cpuSeconds)
{
  // Both readers open the file again by name: only a plain file within the limit gets that far.
  TRegularFileReader file(fileName);
  if (file.Opened() == TFileReadEnd::NotRegular)
    throw EVantrelError(QStringLiteral("\"%1\" is not a plain file").arg(fileName));
  if (file.Opened() != TFileReadEnd::Read)
    throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  if (file.Size() > KMaxWorkbookFile)
    throw EVantrelError(QStringLiteral("\"%1\" is larger than %2 MiB").arg(fileName).arg(KMaxWorkbookFile >> 20));
  QByteArray head(8, '\0');
  // A negative count from a failed read counts as zero, so a short or unread head matches neither
  // signature below and is refused.
  head.truncate(std::max<qsizetype>(file.Read(head.data(), head.size()), 0));
  // The compound file signature leads to the BIFF8 reader; the ZIP local header signature leads to
  // the Office Open XML reader.
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return std::make_unique<TXlsReader>(fileName, cpuSeconds);
  if (head.startsWith("PK\x03\x04")) return std::make_unique<TXlsxReader>(fileName, cpuSeconds);
  throw EVantrelError(QStringLiteral("\"%1\" is not an Excel workbook").arg(fileName));
}

QString NumberCellText(double value)
{
  // Whole numbers below 1e15 go through qint64, which holds them exactly; values such as 2.5,
  // 1e20, infinity or NaN take the 'g' form with 15 significant digits.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'g', 15);
}
