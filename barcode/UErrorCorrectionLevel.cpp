#include "UErrorCorrectionLevel.h"

void TErrorCorrectionLevel::Assign(TQRErrorLevels level)
{
  static constexpr int bits[] = {1, 0, 3, 2}; // L, M, Q, H
  FOrdinal = static_cast<int>(level);
  FBits = bits[FOrdinal];
}
