#pragma once

#include <span>

// One ECC 200 symbol size: its module grid, its data regions and its Reed-Solomon blocks.
struct TDataMatrixSymbolInfo {
  int Rows{0};
  int Columns{0};
  int RegionRows{0};       // data modules of one region, vertically
  int RegionColumns{0};    // data modules of one region, horizontally
  int DataCodewords{0};
  int ErrorCodewords{0};   // per block
  int Blocks{1};

  int RegionsDown() const { return Rows / (RegionRows + 2); }
  int RegionsAcross() const { return Columns / (RegionColumns + 2); }
  // The mapping matrix: all data regions side by side without their finder and timing patterns.
  int MappingRows() const { return RegionsDown() * RegionRows; }
  int MappingColumns() const { return RegionsAcross() * RegionColumns; }
  int TotalCodewords() const { return DataCodewords + ErrorCodewords * Blocks; }

  // The 30 sizes in the order of the size choice, squares and rectangles mixed by capacity.
  static std::span<const TDataMatrixSymbolInfo> All();
};
