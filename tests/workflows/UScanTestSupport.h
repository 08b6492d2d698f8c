#pragma once

#include <QImage>
#include <QStringList>
#include <vector>

#include "tests/barcode/Barcode2DDecode.h"

// What ZXingReader reads as a QR Code on each printed page, in print order; the pages are saved into
// the folder as PNG files first.
inline QStringList DecodedQRPages(const std::vector<QImage>& pages, const QString& folder)
{
  std::vector<TProgramRun> runs;
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString png = QStringLiteral("%1/page%2.png").arg(folder).arg(i);
    pages[i].save(png);
    runs.emplace_back("ZXingReader", QStringList{"-format", "QRCode", png});
  }
  RunSideBySide(runs);
  QStringList codes;
  for (const TProgramRun& run : runs)
    codes << QString::fromUtf8(ParseZXingOutput(run.Out).Bytes);
  return codes;
}
