#include "UReedSolomonEncoder.h"

#include <algorithm>

#include "barcode/UGenericGF.h"

namespace {

int ZeroLog(const TGenericGF& field)
{
  return 2 * (field.Size() - 1);
}

} // namespace

TReedSolomonEncoder::TReedSolomonEncoder(const TGenericGF& field) : FField(field)
{
  // Powers of alpha for every sum of two logarithms, then zeros for the sums with a zero coefficient.
  const int order = field.Size() - 1;
  FExp.assign(static_cast<size_t>(ZeroLog(field) + order), 0);
  for (int i = 0; i < ZeroLog(field); ++i)
    FExp[static_cast<size_t>(i)] = static_cast<unsigned char>(field.Exp(i % order));
}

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
  // Kept as logarithms: the shift register multiplies by adding them. A zero coefficient points past
  // every sum of two logarithms, where the table holds zeros.
  for (int& c : g)
    c = c == 0 ? ZeroLog(FField) : FField.Log(c);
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
  const int* lg = logG.data();
  const unsigned char* exp = FExp.data();
  // Remainder of data(x) * x^ecBytes divided by g(x), by a shift register whose shift and update are
  // one pass.
  std::fill(ec, ec + ecBytes, 0);
  for (size_t i = 0; i < count; ++i) {
    const int factor = data[i] ^ ec[0];
    if (factor == 0) {
      std::copy(ec + 1, ec + ecBytes, ec);
      ec[ecBytes - 1] = 0;
      continue;
    }
    const int logFactor = FField.Log(factor);
    for (int j = 0; j + 1 < ecBytes; ++j)
      ec[j] = static_cast<unsigned char>(ec[j + 1] ^ exp[lg[j] + logFactor]);
    ec[ecBytes - 1] = exp[lg[ecBytes - 1] + logFactor];
  }
}
