#pragma once

#include "barcode/UBarcode2DBase.h"
#include "barcode/UQRCodeMatrix.h"

// The QR Code encoder of the two-dimensional family: its matrix facade's answer, quiet zone included,
// becomes the module bitmap. A text that no version holds, or that holds what the encoding cannot take,
// leaves an empty symbol and an error text.
class TfrxBarcodeQR : public TfrxBarcode2DBase {
public:
  TfrxBarcodeQR();

  void SetText(const QString& text) override;
  // Base settings, and from another QR encoder its options; the symbol is rebuilt from this text.
  void Assign(const TfrxBarcode2DBase& src) override;

  TQRCodeEncoding Encoding() const { return FQRCodeMatrix.Encoding(); }
  void SetEncoding(TQRCodeEncoding encoding);
  TQRErrorLevels ErrorLevels() const { return FQRCodeMatrix.ErrorLevels(); }
  void SetErrorLevels(TQRErrorLevels level);
  // The quiet zone in modules, part of the bitmap; it hides the base's quiet zone in pixels, which stays 0.
  int QuietZone() const { return FQRCodeMatrix.QuietZone(); }
  void SetQuietZone(int modules);
  int Version() const { return FQRCodeMatrix.Version(); }
  void SetVersion(int version);
  int PixelSize() const { return FPixelWidth; }
  // Both module dimensions; the bitmap stays as it is.
  void SetPixelSize(int pixels);
  const TQRCodeMatrix& Matrix() const { return FQRCodeMatrix; }

private:
  void RebuildBitmap();

  TQRCodeMatrix FQRCodeMatrix;
};
