#pragma once

#include <map>
#include <mutex>
#include <cstddef>
#include <vector>

class TGenericGF;

// Systematic Reed-Solomon encoding over a Galois field: the EC codewords of one block.
class TReedSolomonEncoder {
public:
  explicit TReedSolomonEncoder(const TGenericGF& field);

  std::vector<unsigned char> Encode(const std::vector<unsigned char>& data, int ecBytes) const;
  // The same into ec, which holds ecBytes bytes.
  void Encode(const unsigned char* data, size_t count, unsigned char* ec, int ecBytes) const;

private:
  // Logarithms of the generator polynomial's coefficients of a degree, highest power first (leading 1
  // left out).
  const std::vector<int>& BuildGenerator(int degree) const;

  const TGenericGF& FField;
  // alpha^i for i below twice the field's order, zeros above.
  std::vector<unsigned char> FExp;
  mutable std::mutex FLock;
  mutable std::map<int, std::vector<int>> FGenerators;
};
