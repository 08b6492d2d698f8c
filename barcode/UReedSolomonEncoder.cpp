#include "UReedSolomonEncoder.h"

#include <algorithm>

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
  // Kept as logarithms (-1 for a zero coefficient): the shift register multiplies by adding them.
  for (int& c : g)
    c = c == 0 ? -1 : FField.Log(c);
  return FGenerators.emplace(degree, std::move(g)).first->second;
}

std::vector<unsigned char> TReedSolomonEncoder::Encode(const std::vector<unsigned char>& data, int ecBytes) const
{
  std::vector<unsigned char> rem(static_cast<size_t>(ecBytes), 0);
  Encode(data.data(), data.size(), rem.data(), ecBytes);
  return rem;
}

void TReedSolomonEncoder::Encode(const unsigned char* data, size_t count, unsigned char* ec, int ecBytes) const
{
  const std::vector<int>& logG = BuildGenerator(ecBytes);
  const int order = FField.Size() - 1;
  // Remainder of data(x) * x^ecBytes divided by g(x), by a shift register.
  std::fill(ec, ec + ecBytes, 0);
  for (size_t i = 0; i < count; ++i) {
    const int factor = data[i] ^ ec[0];
    std::copy(ec + 1, ec + ecBytes, ec);
    ec[ecBytes - 1] = 0;
    if (factor == 0)
      continue;
    const int logFactor = FField.Log(factor);
    for (int j = 0; j < ecBytes; ++j) {
      const int lg = logG[static_cast<size_t>(j)];
      if (lg < 0)
        continue;
      const int e = lg + logFactor;
      ec[j] = static_cast<unsigned char>(ec[j] ^ FField.Exp(e >= order ? e - order : e));
    }
  }
}
