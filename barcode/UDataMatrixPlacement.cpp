/*
 * Builds the map of a rows by columns data region that says which codeword bit each module
 * carries. Run walks the region in diagonal sweeps, placing each codeword as an eight-module Utah
 * shape or, at four start points, as one of the corner shapes. Every placement goes through
 * Module, which wraps coordinates beyond an edge and stores 8 * (codeword + 1) + bit. Build owns a
 * one-off instance and hands back its vector.
 */
#include "UDataMatrixPlacement.h"

TDataMatrixPlacement::TDataMatrixPlacement(int rows, int columns)
  : FRows(rows), FColumns(columns), FPlace(static_cast<size_t>(rows * columns), 0)
{
}

std::vector<int> TDataMatrixPlacement::Build(int rows, int columns)
{
  TDataMatrixPlacement p(rows, columns);
  p.Run();
  // The instance is discarded right after, so its vector can be moved out.
  return std::move(p.FPlace);
}

void TDataMatrixPlacement::Module(int row, int column, int codeword, int bit)
{
  // Modules beyond an edge wrap to the opposite side, shifted as the standard's placement requires.
  if (row < 0) {
    row += FRows;
    // For example, with 10 rows, row -1 becomes 9 and the column shifts by 4 - (14 % 8) = -2.
    column += 4 - ((FRows + 4) % 8);
  }
  if (column < 0) {
    column += FColumns;
    row += 4 - ((FColumns + 4) % 8);
  }
  // Codeword 2, bit 5 stores 8 * 3 + 5 = 29, so bits are always at least 8. 0 leaves a module free
  // and 1 is the fixed corner pattern; a reader gets codeword 29 / 8 - 1 = 2 and bit 29 % 8 = 5.
  FPlace[static_cast<size_t>(row * FColumns + column)] = 8 * (codeword + 1) + bit;
}

void TDataMatrixPlacement::Utah(int row, int column, int codeword)
{
  Module(row - 2, column - 2, codeword, 0);
  Module(row - 2, column - 1, codeword, 1);
  Module(row - 1, column - 2, codeword, 2);
  Module(row - 1, column - 1, codeword, 3);
  Module(row - 1, column, codeword, 4);
  Module(row, column - 2, codeword, 5);
  Module(row, column - 1, codeword, 6);
  Module(row, column, codeword, 7);
}

void TDataMatrixPlacement::Corner1(int codeword)
{
  Module(FRows - 1, 0, codeword, 0);
  Module(FRows - 1, 1, codeword, 1);
  Module(FRows - 1, 2, codeword, 2);
  Module(0, FColumns - 2, codeword, 3);
  Module(0, FColumns - 1, codeword, 4);
  Module(1, FColumns - 1, codeword, 5);
  Module(2, FColumns - 1, codeword, 6);
  Module(3, FColumns - 1, codeword, 7);
}

void TDataMatrixPlacement::Corner2(int codeword)
{
  Module(FRows - 3, 0, codeword, 0);
  Module(FRows - 2, 0, codeword, 1);
  Module(FRows - 1, 0, codeword, 2);
  Module(0, FColumns - 4, codeword, 3);
  Module(0, FColumns - 3, codeword, 4);
  Module(0, FColumns - 2, codeword, 5);
  Module(0, FColumns - 1, codeword, 6);
  Module(1, FColumns - 1, codeword, 7);
}

void TDataMatrixPlacement::Corner3(int codeword)
{
  Module(FRows - 3, 0, codeword, 0);
  Module(FRows - 2, 0, codeword, 1);
  Module(FRows - 1, 0, codeword, 2);
  Module(0, FColumns - 2, codeword, 3);
  Module(0, FColumns - 1, codeword, 4);
  Module(1, FColumns - 1, codeword, 5);
  Module(2, FColumns - 1, codeword, 6);
  Module(3, FColumns - 1, codeword, 7);
}

void TDataMatrixPlacement::Corner4(int codeword)
{
  Module(FRows - 1, 0, codeword, 0);
  Module(FRows - 1, FColumns - 1, codeword, 1);
  Module(0, FColumns - 3, codeword, 2);
  Module(0, FColumns - 2, codeword, 3);
  Module(0, FColumns - 1, codeword, 4);
  Module(1, FColumns - 3, codeword, 5);
  Module(1, FColumns - 2, codeword, 6);
  Module(1, FColumns - 1, codeword, 7);
}

void TDataMatrixPlacement::Run()
{
  int codeword = 0;
  int row = 4;
  int column = 0;
  do {
    // Corners are tried only when a sweep starts exactly at their point, and each takes the next
    // codeword number before the diagonal goes on.
    if (row == FRows && column == 0)
      Corner1(codeword++);
    if (row == FRows - 2 && column == 0 && FColumns % 4 != 0)
      Corner2(codeword++);
    if (row == FRows - 2 && column == 0 && FColumns % 8 == 4)
      Corner3(codeword++);
    if (row == FRows + 4 && column == 2 && FColumns % 8 == 0)
      Corner4(codeword++);
    // Up and to the right.
    do {
      // The sweep steps past the region's edges, so starts outside it are skipped but still
      // advance the walk.
      if (row < FRows && column >= 0 && IsFree(row, column))
        Utah(row, column, codeword++);
      row -= 2;
      column += 2;
    } while (row >= 0 && column < FColumns);
    row += 1;
    column += 3;
    // Down and to the left.
    do {
      if (row >= 0 && column < FColumns && IsFree(row, column))
        Utah(row, column, codeword++);
      row += 2;
      column -= 2;
    } while (row < FRows && column >= 0);
    row += 3;
    column += 1;
  } while (row < FRows || column < FColumns);
  // An unfilled lower right corner gets its fixed pattern.
  if (IsFree(FRows - 1, FColumns - 1)) {
    // The second index is row FRows - 2, column FColumns - 2.
    FPlace[static_cast<size_t>(FRows * FColumns - 1)] = 1;
    FPlace[static_cast<size_t>(FRows * FColumns - FColumns - 2)] = 1;
  }
}
