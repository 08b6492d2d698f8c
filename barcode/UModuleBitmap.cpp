/*
 * Clears and sizes the bitmap, and reads modules by bit mask.
 */
#include "UModuleBitmap.h"

void TModuleBitmap::Reset(int width, int height)
{
  // Negative sizes clamp to an empty bitmap.
  FWidth = qMax(0, width);
  FHeight = qMax(0, height);
  FBytes.fill('\0', static_cast<qsizetype>(RowBytes()) * FHeight);
}

bool TModuleBitmap::IsDark(int row, int column) const
{
  return (static_cast<unsigned char>(FBytes.at(ByteIndex(row, column))) & Mask(column)) != 0;
}
