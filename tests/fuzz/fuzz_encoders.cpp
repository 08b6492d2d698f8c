// The barcode encoders: the first byte picks the symbology (25 linear ones, QR Code, Data Matrix,
// PDF417), the second its options, the rest is the text; the symbol is then drawn small.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <exception>

#include "FuzzCore.h"
#include "barcode/UBarcode2DView.h"
#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UBarcodePDF417.h"
#include "barcode/UDataMatrixProperties.h"
#include "barcode/ULinearBarcode.h"
#include "barcode/ULinearBarcodeDraw.h"
#include "barcode/UPDF417Properties.h"
#include "barcode/UQRProperties.h"

namespace {

// Bit 0 of options asks for a checksum, bits 1 and 2 turn the symbol by 0, 90, 180 or 270 degrees,
// and bit 3 goes to DrawBarcode.
void Linear(int type, uint8_t options, const QByteArray& text)
{
  TfrxBarcode barcode;
  barcode.SetTyp(static_cast<TfrxBarcodeType>(type));
  barcode.SetText(text);
  barcode.SetChecksum(options & 1);
  barcode.SetAngle(90 * ((options >> 1) & 3));
  // The returned width is unused; the call runs the width calculation by itself before drawing.
  barcode.GetWidth();
  QImage image(96, 96, QImage::Format_RGB32);
  QPainter painter(&image);
  TLinearBarcodeDraw::DrawBarcode(barcode, painter, QRect(4, 4, 88, 88), options & 8);
}

void TwoDimensional(int kind, uint8_t options, const QString& text)
{
  // Bit 0 shows the text and bits 6 and 7 set the rotation for every kind; the bits between pick
  // kind-specific settings, so options 85 gives QR encoding 2, error level 1, version 3 and a
  // 90-degree turn.
  TfrxBarcode2DView view;
  view.SetShowText(options & 1);
  if (kind == 0) {
    view.SetBarType(TfrxBarcode2DType::bcCodeQR);
    auto& qr = dynamic_cast<TfrxQRProperties&>(*view.BarProperties());
    qr.SetEncoding(static_cast<TQRCodeEncoding>((options >> 1) % 8));
    qr.SetErrorLevels(static_cast<TQRErrorLevels>((options >> 4) % 4));
    qr.SetVersion(options % 41);
  } else if (kind == 1) {
    view.SetBarType(TfrxBarcode2DType::bcCodeDataMatrix);
    auto& dm = dynamic_cast<TfrxDataMatrixProperties&>(*view.BarProperties());
    dm.SetEncoding(static_cast<DatamatrixEncoding>((options >> 1) % 7));
    // The symbol size stays 0 when bits 4 and 5 are both clear, else it is options modulo 31.
    dm.SetSymbolSize(static_cast<DatamatrixSymbolSize>((options >> 4) % 4 == 0 ? 0 : options % 31));
  } else {
    view.SetBarType(TfrxBarcode2DType::bcCodePDF417);
    auto& pdf = dynamic_cast<TfrxPDF417Properties&>(*view.BarProperties());
    pdf.SetCompactionMode(static_cast<PDF417CompactionMode>((options >> 1) % 4));
    pdf.SetErrorCorrection(static_cast<PDF417ErrorCorrection>((options >> 3) % 10));
    pdf.SetColumns(options % 31);
  }
  view.SetRotation(90 * ((options >> 6) & 3));
  view.SetText(text);
  QImage image(96, 96, QImage::Format_RGB32);
  QPainter painter(&image);
  view.Draw(painter, 0.25, 0.25, 0, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzStartApp<QGuiApplication>();
  // Fewer than two bytes leave no options byte, so such inputs are skipped.
  if (size < 2)
    return 0;
  // Kinds below BarcodeTypeCount are linear; the next three are QR Code, Data Matrix and PDF417 in
  // that order. Linear encoders get the raw bytes, the others UTF-8-decoded text.
  const int kind = data[0] % (BarcodeTypeCount + 3);
  const QByteArray text = FuzzBytes(data + 2, size - 2);
  try {
    if (kind < BarcodeTypeCount)
      Linear(kind, data[1], text);
    else
      TwoDimensional(kind - BarcodeTypeCount, data[1], QString::fromUtf8(text));
  } catch (const std::exception&) {
  }
  return 0;
}
