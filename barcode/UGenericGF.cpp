/*
 * Fills exponent and log tables for GF(size), so that Multiply adds logarithms modulo size - 1.
 */
#include "UGenericGF.h"

TGenericGF::TGenericGF(int primitive, int size, int generatorBase)
  : FSize(size), FGeneratorBase(generatorBase), FExpTable(static_cast<size_t>(size)), FLogTable(static_cast<size_t>(size))
{
  int x = 1;
  for (int i = 0; i < size; ++i) {
    FExpTable[static_cast<size_t>(i)] = x;
    x <<= 1;
    // Once x passes the field, XOR with the primitive reduces it: with 0x11D and 256, 128 doubles
    // to 256 and becomes 0x1D.
    if (x >= size)
      x = (x ^ primitive) & (size - 1);
  }
  for (int i = 0; i < size - 1; ++i)
    FLogTable[static_cast<size_t>(FExpTable[static_cast<size_t>(i)])] = i;
}

const TGenericGF& TGenericGF::CreateQRCodeField256()
{
  static const TGenericGF field(0x11D, 256, 0);
  return field;
}

int TGenericGF::Multiply(int a, int b) const
{
  if (a == 0 || b == 0)
    return 0;
  return FExpTable[static_cast<size_t>((FLogTable[static_cast<size_t>(a)] + FLogTable[static_cast<size_t>(b)]) % (FSize - 1))];
}
