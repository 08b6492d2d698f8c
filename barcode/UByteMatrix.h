#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A QR symbol under construction: -1 unset, 0 light, 1 dark; x is the column, y the row.
class TByteMatrix {
public:
  TByteMatrix() = default;
  TByteMatrix(int width, int height) : FWidth(width), FHeight(height), FCells(static_cast<size_t>(width) * height, -1) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int8_t Get(int x, int y) const { return FCells[static_cast<size_t>(y) * FWidth + x]; }
  void Set(int x, int y, int value) { FCells[static_cast<size_t>(y) * FWidth + x] = static_cast<int8_t>(value); }
  void Clear(int value) { std::fill(FCells.begin(), FCells.end(), static_cast<int8_t>(value)); }
  // The cells row by row.
  const int8_t* Data() const { return FCells.data(); }
  int8_t* Data() { return FCells.data(); }

private:
  int FWidth{0};
  int FHeight{0};
  std::vector<int8_t> FCells;
};
