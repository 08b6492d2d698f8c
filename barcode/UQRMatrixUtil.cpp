#include "UQRMatrixUtil.h"

#include <algorithm>
#include <cstdlib>

#include "barcode/UBitArray.h"
#include "barcode/UByteMatrix.h"
#include "barcode/UErrorCorrectionLevel.h"
#include "barcode/UQRMaskUtil.h"
#include "barcode/UQRVersion.h"

namespace {

bool Bit(int value, int i)
{
  return ((value >> i) & 1) != 0;
}

} // namespace

void TMatrixUtil::BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& level, const TVersion& version,
                              int maskPattern, TByteMatrix& matrix)
{
  matrix.Clear(-1);
  EmbedBasicPatterns(version, matrix);
  EmbedTypeInfo(level, maskPattern, matrix);
  MaybeEmbedVersionInfo(version, matrix);
  EmbedDataBits(dataBits, maskPattern, matrix);
}

int TMatrixUtil::FormatInformation(const TErrorCorrectionLevel& level, int maskPattern)
{
  const int data = level.Bits() << 3 | maskPattern;
  int rem = data;
  for (int i = 0; i < 10; ++i)
    rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  return ((data << 10) | rem) ^ 0x5412;
}

int TMatrixUtil::VersionInformation(int version)
{
  int rem = version;
  for (int i = 0; i < 12; ++i)
    rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
  return version << 12 | rem;
}

void TMatrixUtil::EmbedFinderPattern(int cx, int cy, TByteMatrix& matrix)
{
  // The 7 x 7 pattern with its light separator ring, clipped at the symbol's edge.
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx;
      const int y = cy + dy;
      if (x < 0 || y < 0 || x >= matrix.Width() || y >= matrix.Height())
        continue;
      const int d = std::max(std::abs(dx), std::abs(dy));
      matrix.Set(x, y, d != 2 && d != 4 ? 1 : 0);
    }
}

void TMatrixUtil::EmbedAlignmentPatterns(const TVersion& version, TByteMatrix& matrix)
{
  const std::vector<int>& centres = version.AlignmentPatternCenters();
  const int last = static_cast<int>(centres.size()) - 1;
  for (int i = 0; i <= last; ++i)
    for (int j = 0; j <= last; ++j) {
      // The three corners hold the finder patterns.
      if ((i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0))
        continue;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          matrix.Set(centres[static_cast<size_t>(i)] + dx, centres[static_cast<size_t>(j)] + dy,
                     std::max(std::abs(dx), std::abs(dy)) != 1 ? 1 : 0);
    }
}

void TMatrixUtil::EmbedBasicPatterns(const TVersion& version, TByteMatrix& matrix)
{
  const int size = matrix.Width();
  EmbedFinderPattern(3, 3, matrix);
  EmbedFinderPattern(size - 4, 3, matrix);
  EmbedFinderPattern(3, size - 4, matrix);
  EmbedAlignmentPatterns(version, matrix);
  for (int i = 8; i < size - 8; ++i) {
    if (matrix.Get(i, 6) == -1)
      matrix.Set(i, 6, i % 2 == 0 ? 1 : 0);
    if (matrix.Get(6, i) == -1)
      matrix.Set(6, i, i % 2 == 0 ? 1 : 0);
  }
  matrix.Set(8, size - 8, 1); // the dark module
}

void TMatrixUtil::EmbedTypeInfo(const TErrorCorrectionLevel& level, int maskPattern, TByteMatrix& matrix)
{
  const int bits = FormatInformation(level, maskPattern);
  const int size = matrix.Width();
  // First copy around the top-left finder pattern.
  for (int i = 0; i <= 5; ++i)
    matrix.Set(8, i, Bit(bits, i));
  matrix.Set(8, 7, Bit(bits, 6));
  matrix.Set(8, 8, Bit(bits, 7));
  matrix.Set(7, 8, Bit(bits, 8));
  for (int i = 9; i < 15; ++i)
    matrix.Set(14 - i, 8, Bit(bits, i));
  // Second copy split between the other two finder patterns.
  for (int i = 0; i < 8; ++i)
    matrix.Set(size - 1 - i, 8, Bit(bits, i));
  for (int i = 8; i < 15; ++i)
    matrix.Set(8, size - 15 + i, Bit(bits, i));
}

void TMatrixUtil::MaybeEmbedVersionInfo(const TVersion& version, TByteMatrix& matrix)
{
  if (version.VersionNumber() < 7)
    return;
  const int bits = VersionInformation(version.VersionNumber());
  const int size = matrix.Width();
  for (int i = 0; i < 18; ++i) {
    const int a = size - 11 + i % 3;
    const int b = i / 3;
    matrix.Set(a, b, Bit(bits, i));
    matrix.Set(b, a, Bit(bits, i));
  }
}

void TMatrixUtil::EmbedDataBits(const TBitArray& dataBits, int maskPattern, TByteMatrix& matrix)
{
  const int size = matrix.Width();
  int bitIndex = 0;
  // Two-module columns from the right, upwards and downwards in turn, skipping the timing column.
  for (int right = size - 1; right >= 1; right -= 2) {
    if (right == 6)
      right = 5;
    const bool upward = ((right + 1) & 2) == 0;
    for (int vert = 0; vert < size; ++vert) {
      const int y = upward ? size - 1 - vert : vert;
      for (int j = 0; j < 2; ++j) {
        const int x = right - j;
        if (matrix.Get(x, y) != -1)
          continue;
        bool bit = bitIndex < dataBits.Size() && dataBits.Get(bitIndex);
        ++bitIndex;
        if (TMaskUtil::GetDataMaskBit(maskPattern, x, y))
          bit = !bit;
        matrix.Set(x, y, bit ? 1 : 0);
      }
    }
  }
}
