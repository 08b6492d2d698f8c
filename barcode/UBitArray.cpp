#include "UBitArray.h"

void TBitArray::AppendBit(bool bit)
{
  if ((FSize & 7) == 0)
    FBytes.push_back(0);
  if (bit)
    FBytes.back() |= static_cast<unsigned char>(0x80 >> (FSize & 7));
  ++FSize;
}

void TBitArray::AppendBits(unsigned value, int numBits)
{
  for (int i = numBits - 1; i >= 0; --i)
    AppendBit(((value >> i) & 1) != 0);
}

void TBitArray::AppendBitArray(const TBitArray& other)
{
  for (int i = 0; i < other.Size(); ++i)
    AppendBit(other.Get(i));
}
