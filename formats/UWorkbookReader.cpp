#include "formats/UWorkbookReader.h"

#include <QFile>
#include <cmath>

#include "formats/UXlsReader.h"
#include "formats/UXlsxReader.h"
#include "platform/UError.h"

std::unique_ptr<TWorkbookReader> TWorkbookReader::Open(const QString& fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw EVantrelError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
  const QByteArray head = file.read(8);
  file.close();
  if (head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return std::make_unique<TXlsReader>(fileName);
  if (head.startsWith("PK\x03\x04")) return std::make_unique<TXlsxReader>(fileName);
  throw EVantrelError(QStringLiteral("\"%1\" is not an Excel workbook").arg(fileName));
}

QString NumberCellText(double value)
{
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'g', 15);
}
