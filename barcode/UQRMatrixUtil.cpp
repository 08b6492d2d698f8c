#include "UQRMatrixUtil.h"

#include <algorithm>
#include <cstddef>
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

// Each trial mask runs its own tight loop.
template <int Mask> void MaskData(const int8_t* in, const uint8_t* isData, int size, int8_t* out)
{
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const ptrdiff_t k = static_cast<ptrdiff_t>(i) * size + j;
      out[k] = static_cast<int8_t>(in[k] ^ (isData[k] & static_cast<uint8_t>(TMaskUtil::DataMaskBit<Mask>(i, j))));
    }
}

} // namespace

void TMatrixUtil::BuildUnmaskedMatrix(const TBitArray& dataBits, const TVersion& version, TByteMatrix& matrix,
                                      std::vector<uint8_t>& isData)
{
  matrix.Clear(-1);
  EmbedBasicPatterns(version, matrix);
  // Placeholders: the format information is written with each mask.
  EmbedTypeInfo(TErrorCorrectionLevel(), 0, matrix);
  MaybeEmbedVersionInfo(version, matrix);
  const size_t cells = static_cast<size_t>(matrix.Width()) * matrix.Height();
  isData.resize(cells);
  for (size_t k = 0; k < cells; ++k)
    isData[k] = matrix.Data()[k] == -1;
  EmbedDataBits(dataBits, matrix);
}

void TMatrixUtil::ApplyMask(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                            const TErrorCorrectionLevel& level, int maskPattern, TByteMatrix& matrix)
{
  using TMaskData = void (*)(const int8_t*, const uint8_t*, int, int8_t*);
  static constexpr TMaskData masks[8] = {MaskData<0>, MaskData<1>, MaskData<2>, MaskData<3>,
                                         MaskData<4>, MaskData<5>, MaskData<6>, MaskData<7>};
  masks[maskPattern & 7](unmasked.Data(), isData.data(), unmasked.Width(), matrix.Data());
  EmbedTypeInfo(level, maskPattern, matrix);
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

std::array<TFormatModule, 30> TMatrixUtil::TypeInfoModules(const TErrorCorrectionLevel& level, int maskPattern, int size)
{
  const int bits = FormatInformation(level, maskPattern);
  std::array<TFormatModule, 30> modules{};
  size_t n = 0;
  const auto put = [&](int x, int y, int bit) { modules[n++] = {x, y, Bit(bits, bit)}; };
  // First copy around the top-left finder pattern.
  for (int i = 0; i <= 5; ++i)
    put(8, i, i);
  put(8, 7, 6);
  put(8, 8, 7);
  put(7, 8, 8);
  for (int i = 9; i < 15; ++i)
    put(14 - i, 8, i);
  // Second copy split between the other two finder patterns.
  for (int i = 0; i < 8; ++i)
    put(size - 1 - i, 8, i);
  for (int i = 8; i < 15; ++i)
    put(8, size - 15 + i, i);
  return modules;
}

void TMatrixUtil::EmbedTypeInfo(const TErrorCorrectionLevel& level, int maskPattern, TByteMatrix& matrix)
{
  for (const TFormatModule& m : TypeInfoModules(level, maskPattern, matrix.Width()))
    matrix.Set(m.X, m.Y, m.Dark ? 1 : 0);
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

void TMatrixUtil::EmbedDataBits(const TBitArray& dataBits, TByteMatrix& matrix)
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
        const bool bit = bitIndex < dataBits.Size() && dataBits.Get(bitIndex);
        ++bitIndex;
        matrix.Set(x, y, bit ? 1 : 0);
      }
    }
  }
}
