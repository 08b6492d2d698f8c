#pragma once

#include "barcode/UBarcode2DProperties.h"
#include "barcode/UQRCodeTypes.h"

class TfrxBarcodeQR;

// The options of a QR encoder; every write rebuilds its symbol.
class TfrxQRProperties : public TfrxBarcode2DProperties {
public:
  void Assign(const TfrxBarcode2DProperties& source) override;

  TQRCodeEncoding Encoding() const;
  void SetEncoding(TQRCodeEncoding encoding);
  TQRErrorLevels ErrorLevels() const;
  void SetErrorLevels(TQRErrorLevels level);
  int QuietZone() const;
  void SetQuietZone(int modules);
  int Version() const;
  void SetVersion(int version);
  int PixelSize() const;
  // Values below 2 become 2.
  void SetPixelSize(int pixels);

private:
  TfrxBarcodeQR& QR() const;
};
