#pragma once

#include <cstddef>
#include <vector>

class TErrorCorrectionLevel;

// Error-correction blocks of one version and level: every block has the same number of EC codewords.
struct TECBlocks {
  int ECCodewordsPerBlock{0};
  int NumBlocks{0};
};

// One of the 40 QR versions with its size, codeword counts and alignment pattern centres.
class TVersion {
public:
  // number 1..40
  static const TVersion& ForNumber(int number);

  int VersionNumber() const { return FVersionNumber; }
  int DimensionForVersion() const { return 17 + 4 * FVersionNumber; }
  int TotalCodewords() const { return FTotalCodewords; }
  const std::vector<int>& AlignmentPatternCenters() const { return FAlignmentPatternCenters; }
  TECBlocks ECBlocksForLevel(const TErrorCorrectionLevel& level) const;
  int NumDataCodewords(const TErrorCorrectionLevel& level) const;

private:
  explicit TVersion(int number);

  int FVersionNumber{0};
  int FTotalCodewords{0};
  std::vector<int> FAlignmentPatternCenters;
};
