#pragma once

#include <map>
#include <mutex>
#include <cstddef>
#include <vector>

class TGenericGF;

// Systematic Reed-Solomon encoding over a Galois field: the EC codewords of one block.
class TReedSolomonEncoder {
public:
  explicit TReedSolomonEncoder(const TGenericGF& field) : FField(field) {}

  std::vector<unsigned char> Encode(const std::vector<unsigned char>& data, int ecBytes) const;

private:
  // Coefficients of the generator polynomial of a degree, highest power first (leading 1 left out).
  const std::vector<int>& BuildGenerator(int degree) const;

  const TGenericGF& FField;
  mutable std::mutex FLock;
  mutable std::map<int, std::vector<int>> FGenerators;
};
