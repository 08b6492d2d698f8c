#pragma once

#include <cstddef>
#include <vector>

// The ECC 200 module placement of the mapping matrix: for every module 0 (light), 1 (dark) or
// 8 x (codeword number + 1) + bit, bit 0 being the codeword's most significant bit.
class TDataMatrixPlacement {
public:
  static std::vector<int> Build(int rows, int columns);

private:
  TDataMatrixPlacement(int rows, int columns);

  void Run();
  void Module(int row, int column, int codeword, int bit);
  void Utah(int row, int column, int codeword);
  void Corner1(int codeword);
  void Corner2(int codeword);
  void Corner3(int codeword);
  void Corner4(int codeword);
  bool IsFree(int row, int column) const { return FPlace[static_cast<size_t>(row * FColumns + column)] == 0; }

  int FRows{0};
  int FColumns{0};
  std::vector<int> FPlace;
};
