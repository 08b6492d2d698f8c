#pragma once

#include <QByteArray>

// The modules of a two-dimensional symbol: rows of (width + 7) div 8 bytes, the most significant bit
// leftmost, 1 for a dark module; padding bits at the end of a row stay 0.
class TModuleBitmap {
public:
  // Sizes the bitmap and makes every module light.
  void Reset(int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  int RowBytes() const { return (FWidth + 7) / 8; }
  const QByteArray& Bytes() const { return FBytes; }
  uchar* Data() { return reinterpret_cast<uchar*>(FBytes.data()); }

  bool IsDark(int row, int column) const;
  void SetDark(int row, int column)
  {
    uchar* bytes = reinterpret_cast<uchar*>(FBytes.data());
    bytes[ByteIndex(row, column)] |= Mask(column);
  }

private:
  int ByteIndex(int row, int column) const { return row * RowBytes() + column / 8; }
  static unsigned char Mask(int column) { return static_cast<unsigned char>(0x80 >> (column % 8)); }

  QByteArray FBytes;
  int FWidth{0};
  int FHeight{0};
};
