/*
 * Tests TModuleBitmap's packing: each row takes width/8 bytes rounded up, and modules fill each
 * byte from its top bit. Reset resizes the bitmap and clears every bit.
 */
#include <gtest/gtest.h>

#include "barcode/UModuleBitmap.h"

TEST(ModuleBitmap, RowsArePackedMostSignificantBitFirst)
{
  TModuleBitmap b;
  b.Reset(21, 2);
  EXPECT_EQ(b.RowBytes(), 3);
  EXPECT_EQ(b.Bytes().size(), 6);
  b.SetDark(0, 0);
  b.SetDark(0, 20);
  b.SetDark(1, 9);
  EXPECT_EQ(static_cast<unsigned char>(b.Bytes()[0]), 0x80);
  // Column 20 is bit 3 of the third byte; bits 2..0 are padding and stay 0.
  EXPECT_EQ(static_cast<unsigned char>(b.Bytes()[2]), 0x08);
  // Row 1 starts at byte 3, so its column 9 is bit 6 of byte 4.
  EXPECT_EQ(static_cast<unsigned char>(b.Bytes()[4]), 0x40);
  EXPECT_TRUE(b.IsDark(0, 20));
  EXPECT_FALSE(b.IsDark(0, 19));
  EXPECT_TRUE(b.IsDark(1, 9));
}

TEST(ModuleBitmap, ResetClearsAndSizes)
{
  const struct {
    int Width, Height, RowBytes;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {8, 1, 1}, {9, 3, 2}, {177, 177, 23}};
  for (const auto& c : cases) {
    TModuleBitmap b;
    b.Reset(5, 5);
    b.SetDark(4, 4);
    b.Reset(c.Width, c.Height);
    EXPECT_EQ(b.RowBytes(), c.RowBytes);
    EXPECT_EQ(b.Bytes(), QByteArray(c.RowBytes * c.Height, '\0'));
    EXPECT_EQ(b.IsEmpty(), c.Width == 0);
  }
}
