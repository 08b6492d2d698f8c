#pragma once

#include <cstddef>
#include <vector>

// A Galois field GF(size) built from a primitive polynomial; the generator base is the first power of
// alpha that Reed-Solomon generator polynomials use (QR Code: 0x11D, 256, base 0).
class TGenericGF {
public:
  TGenericGF(int primitive, int size, int generatorBase);

  static const TGenericGF& CreateQRCodeField256();

  int Size() const { return FSize; }
  int GeneratorBase() const { return FGeneratorBase; }
  int Exp(int a) const { return FExpTable[static_cast<size_t>(a)]; }
  int Log(int a) const { return FLogTable[static_cast<size_t>(a)]; }
  int Multiply(int a, int b) const;

private:
  int FSize{0};
  int FGeneratorBase{0};
  std::vector<int> FExpTable;
  std::vector<int> FLogTable;
};
