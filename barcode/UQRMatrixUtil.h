#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "barcode/UQRMaskUtil.h"

class TBitArray;
class TByteMatrix;
class TErrorCorrectionLevel;
class TVersion;

// Lays out a QR symbol: function patterns, format and version information, and the data with a mask.
class TMatrixUtil {
public:
  // The symbol before masking: function patterns, version information, format placeholders and the data
  // bits as they are; isData marks the modules a mask inverts.
  static void BuildUnmaskedMatrix(const TBitArray& dataBits, const TVersion& version, TByteMatrix& matrix,
                                  std::vector<uint8_t>& isData);
  // matrix := the unmasked symbol with a mask applied to its data and the format information of the level
  // and mask; matrix has the symbol's size.
  static void ApplyMask(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                        const TErrorCorrectionLevel& level, int maskPattern, TByteMatrix& matrix);

  // The 30 modules of the two copies of the format information.
  static std::array<TFormatModule, 30> TypeInfoModules(const TErrorCorrectionLevel& level, int maskPattern, int size);
  // The 15 format bits of a level and mask (BCH code, masked with 0x5412).
  static int FormatInformation(const TErrorCorrectionLevel& level, int maskPattern);
  // The 18 version bits of versions 7 and up (BCH code).
  static int VersionInformation(int version);

private:
  static void EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix);
  static void EmbedFinderPattern(int x, int y, TByteMatrix& matrix);
  static void EmbedAlignmentPatterns(const TVersion& version, TByteMatrix& matrix);
  static void EmbedTypeInfo(const TErrorCorrectionLevel& level, int maskPattern, TByteMatrix& matrix);
  static void MaybeEmbedVersionInfo(const TVersion& version, TByteMatrix& matrix);
  static void EmbedDataBits(const TBitArray& dataBits, TByteMatrix& matrix);
};
