#pragma once

class TByteMatrix;

// The eight QR data masks and the penalty that chooses among them.
class TMaskUtil {
public:
  // Whether mask pattern 0..7 inverts the module at column x, row y.
  static bool GetDataMaskBit(int maskPattern, int x, int y);

  // Runs of five or more equal modules in rows and columns: 3, and 1 per further module.
  static int ApplyMaskPenaltyRule1(const TByteMatrix& m);
  // 2 x 2 blocks of one colour, overlapping blocks counted separately: 3 each.
  static int ApplyMaskPenaltyRule2(const TByteMatrix& m);
  // Finder-like 1:1:3:1:1 runs with four light modules after (or else before) them: 40 each.
  static int ApplyMaskPenaltyRule3(const TByteMatrix& m);
  // Deviation of the dark share from one half: Round(|p - 50| / 50), so 0 or 1.
  static int ApplyMaskPenaltyRule4(const TByteMatrix& m);
  static int CalculateMaskPenalty(const TByteMatrix& m);
};
