#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

class TGenericGF;

// Systematic Reed-Solomon encoding over a Galois field: the EC codewords of one block.
class TReedSolomonEncoder {
public:
  explicit TReedSolomonEncoder(const TGenericGF& field);

  std::vector<unsigned char> Encode(const std::vector<unsigned char>& data, int ecBytes) const;
  // The same into ec, which holds ecBytes bytes (at most 255).
  void Encode(const unsigned char* data, size_t count, unsigned char* ec, int ecBytes) const;

private:
  // The generator polynomial of a degree times every field element: row f holds f x g(x)'s coefficients,
  // highest power first (leading 1 left out), so one step of the shift register is one row's XOR.
  const std::vector<unsigned char>& Products(int degree) const;

  const TGenericGF& FField;
  mutable std::array<std::once_flag, 256> FBuilt;
  mutable std::array<std::vector<unsigned char>, 256> FProducts;
};
