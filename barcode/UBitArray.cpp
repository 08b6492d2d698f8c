/*
 * Appends bits into a byte vector from each byte's most significant bit; FSize tells how much of
 * the last byte is used.
 */
#include "UBitArray.h"

void TBitArray::AppendBit(bool bit)
{
  AppendBits(bit ? 1u : 0u, 1);
}

void TBitArray::AppendBits(unsigned value, int numBits)
{
  // Whole pieces up to the next byte boundary at a time.
  while (numBits > 0) {
    const int used = FSize & 7;
    if (used == 0)
      FBytes.push_back(0);
    // Example: with 3 bits used and 10 to append, take is 5, so the top 5 of the 10 bits fill the
    // byte's low 5 bits.
    const int take = numBits < 8 - used ? numBits : 8 - used;
    const unsigned piece = (value >> (numBits - take)) & ((1u << take) - 1);
    FBytes.back() = static_cast<unsigned char>(FBytes.back() | piece << (8 - used - take));
    FSize += take;
    numBits -= take;
  }
}

void TBitArray::AppendBitArray(const TBitArray& other)
{
  const int whole = other.FSize / 8;
  for (int i = 0; i < whole; ++i)
    AppendBits(other.FBytes[static_cast<size_t>(i)], 8);
  if (other.FSize % 8 != 0)
    AppendBits(static_cast<unsigned>(other.FBytes.back() >> (8 - other.FSize % 8)), other.FSize % 8);
}
