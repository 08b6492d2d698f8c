#include "UReedSolomonEncoder.h"

#include "barcode/UGenericGF.h"

const std::vector<int>& TReedSolomonEncoder::BuildGenerator(int degree) const
{
  std::lock_guard<std::mutex> guard(FLock);
  auto found = FGenerators.find(degree);
  if (found != FGenerators.end())
    return found->second;
  // g(x) = (x - a^b)(x - a^(b+1))...(x - a^(b+degree-1)); in GF(2^n) minus is plus.
  std::vector<int> g{1};
  for (int i = 0; i < degree; ++i) {
    const int root = FField.Exp(i + FField.GeneratorBase());
    std::vector<int> next(g.size() + 1, 0);
    for (size_t j = 0; j < g.size(); ++j) {
      next[j] ^= g[j];
      next[j + 1] ^= FField.Multiply(g[j], root);
    }
    g = std::move(next);
  }
  g.erase(g.begin());
  return FGenerators.emplace(degree, std::move(g)).first->second;
}

std::vector<unsigned char> TReedSolomonEncoder::Encode(const std::vector<unsigned char>& data, int ecBytes) const
{
  const std::vector<int>& g = BuildGenerator(ecBytes);
  // Remainder of data(x) * x^ecBytes divided by g(x), by a shift register.
  std::vector<int> rem(static_cast<size_t>(ecBytes), 0);
  for (unsigned char d : data) {
    const int factor = d ^ rem[0];
    rem.erase(rem.begin());
    rem.push_back(0);
    for (size_t j = 0; j < rem.size(); ++j)
      rem[j] ^= FField.Multiply(g[j], factor);
  }
  return std::vector<unsigned char>(rem.begin(), rem.end());
}
