#pragma once

#include <array>
#include <cstdint>
#include <vector>

class TByteMatrix;

// One module of the format information: column, row and colour.
struct TFormatModule {
  int X{0};
  int Y{0};
  bool Dark{false};
};

// The eight QR data masks and the penalty that chooses among them.
class TMaskUtil {
public:
  // Whether mask pattern 0..7 inverts the module at column x, row y.
  static bool GetDataMaskBit(int maskPattern, int x, int y);
  // The same for row i, column j and a mask known when compiling.
  template <int Mask> static constexpr bool DataMaskBit(int i, int j)
  {
    if constexpr (Mask == 0)
      return (i + j) % 2 == 0;
    else if constexpr (Mask == 1)
      return i % 2 == 0;
    else if constexpr (Mask == 2)
      return j % 3 == 0;
    else if constexpr (Mask == 3)
      return (i + j) % 3 == 0;
    else if constexpr (Mask == 4)
      return (i / 2 + j / 3) % 2 == 0;
    else if constexpr (Mask == 5)
      return (i * j) % 2 + (i * j) % 3 == 0;
    else if constexpr (Mask == 6)
      return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    else
      return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
  // Runs of five or more equal modules in rows and columns: 3, and 1 per further module.
  static int ApplyMaskPenaltyRule1(const TByteMatrix& m);
  // 2 x 2 blocks of one colour, overlapping blocks counted separately: 3 each.
  static int ApplyMaskPenaltyRule2(const TByteMatrix& m);
  // Finder-like 1:1:3:1:1 runs with four light modules after (or else before) them: 40 each.
  static int ApplyMaskPenaltyRule3(const TByteMatrix& m);
  // Deviation of the dark share from one half: Round(|p - 50| / 50), so 0 or 1.
  static int ApplyMaskPenaltyRule4(const TByteMatrix& m);
  // The four rules of a matrix of 0 and 1 modules, at most 192 wide and high.
  static int CalculateMaskPenalty(const TByteMatrix& m);
  // The penalty of each mask 0..7 applied to the data modules of an unmasked square symbol, with the
  // format modules of that mask.
  static std::array<int, 8> TrialPenalties(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                                           const std::array<std::array<TFormatModule, 30>, 8>& format);
};
