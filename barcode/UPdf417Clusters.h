#pragma once

#include <cstdint>

// The bar-space patterns of the PDF417 codewords 0..928 in clusters 0, 3 and 6: 17 modules each, the
// most significant of 17 bits leftmost, 1 for a bar.
class TPdf417Clusters {
public:
  static constexpr int CodewordCount = 929;
  static constexpr int PatternModules = 17;

  // clusterIndex 0, 1, 2 stands for clusters 0, 3, 6 (the rows 0, 1, 2 modulo 3).
  static uint32_t Pattern(int clusterIndex, int codeword) { return FPatterns[clusterIndex][codeword]; }

private:
  static const uint32_t FPatterns[3][CodewordCount];
};
