#pragma once

#include "barcode/UQRCodeTypes.h"

// A QR error-correction level: its format-information bits and its ordinal in TQRErrorLevels.
class TErrorCorrectionLevel {
public:
  explicit TErrorCorrectionLevel(TQRErrorLevels level = TQRErrorLevels::ecL) { Assign(level); }

  void Assign(TQRErrorLevels level);
  int Bits() const { return FBits; }
  int Ordinal() const { return FOrdinal; }

private:
  int FBits{1};
  int FOrdinal{0};
};
