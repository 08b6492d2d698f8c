#include "UQRVersion.h"

#include "barcode/UErrorCorrectionLevel.h"

namespace {

// Per level (L, M, Q, H) and version 1..40 (index 0 unused).
constexpr int ECCodewordsPerBlock[4][41] = {
  {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28, 28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
  {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
  {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30, 28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
  {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28, 30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

constexpr int NumErrorCorrectionBlocks[4][41] = {
  {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
  {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
  {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20, 23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
  {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25, 25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Modules left for data and EC codewords once the function patterns are placed.
int RawDataModules(int v)
{
  int result = (16 * v + 128) * v + 64;
  if (v >= 2) {
    const int numAlign = v / 7 + 2;
    result -= (25 * numAlign - 10) * numAlign - 55;
    if (v >= 7)
      result -= 36; // two version-information blocks
  }
  return result;
}

std::vector<int> AlignmentCenters(int v)
{
  if (v == 1)
    return {};
  const int numAlign = v / 7 + 2;
  const int step = (v * 8 + numAlign * 3 + 5) / (numAlign * 4 - 4) * 2;
  std::vector<int> centres(static_cast<size_t>(numAlign));
  centres[0] = 6;
  for (int i = numAlign - 1, pos = v * 4 + 10; i >= 1; --i, pos -= step)
    centres[static_cast<size_t>(i)] = pos;
  return centres;
}

} // namespace

TVersion::TVersion(int number)
  : FVersionNumber(number), FTotalCodewords(RawDataModules(number) / 8), FAlignmentPatternCenters(AlignmentCenters(number))
{
}

const TVersion& TVersion::ForNumber(int number)
{
  static const std::vector<TVersion> versions = [] {
    std::vector<TVersion> all;
    for (int v = 1; v <= 40; ++v)
      all.push_back(TVersion(v));
    return all;
  }();
  return versions.at(static_cast<size_t>(number - 1));
}

TECBlocks TVersion::ECBlocksForLevel(const TErrorCorrectionLevel& level) const
{
  return TECBlocks{ECCodewordsPerBlock[level.Ordinal()][FVersionNumber], NumErrorCorrectionBlocks[level.Ordinal()][FVersionNumber]};
}

int TVersion::NumDataCodewords(const TErrorCorrectionLevel& level) const
{
  const TECBlocks b = ECBlocksForLevel(level);
  return FTotalCodewords - b.ECCodewordsPerBlock * b.NumBlocks;
}
