#pragma once

class TBitArray;
class TByteMatrix;
class TErrorCorrectionLevel;
class TVersion;

// Lays out a QR symbol: function patterns, format and version information, and the data with a mask.
class TMatrixUtil {
public:
  static void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& level, const TVersion& version,
                          int maskPattern, TByteMatrix& matrix);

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
  static void EmbedDataBits(const TBitArray& dataBits, int maskPattern, TByteMatrix& matrix);
};
