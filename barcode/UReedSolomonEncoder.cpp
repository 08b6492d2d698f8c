#include "UReedSolomonEncoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "barcode/UGenericGF.h"

TReedSolomonEncoder::TReedSolomonEncoder(const TGenericGF& field) : FField(field) {}

const std::vector<unsigned char>& TReedSolomonEncoder::Products(int degree) const
{
  const auto d = static_cast<size_t>(degree);
  std::call_once(FBuilt[d], [&] {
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
    const auto size = static_cast<size_t>(FField.Size());
    std::vector<unsigned char>& products = FProducts[d];
    // Eight spare bytes: the shift register reads rows eight bytes at a time.
    products.assign(size * d + sizeof(uint64_t), 0);
    for (size_t f = 0; f < size; ++f)
      for (size_t j = 0; j < d; ++j)
        products[f * d + j] = static_cast<unsigned char>(FField.Multiply(static_cast<int>(f), g[j + 1]));
  });
  return FProducts[d];
}

std::vector<unsigned char> TReedSolomonEncoder::Encode(const std::vector<unsigned char>& data, int ecBytes) const
{
  std::vector<unsigned char> rem(static_cast<size_t>(ecBytes), 0);
  Encode(data.data(), data.size(), rem.data(), ecBytes);
  return rem;
}

void TReedSolomonEncoder::Encode(const unsigned char* data, size_t count, unsigned char* ec, int ecBytes) const
{
  const auto n = static_cast<size_t>(ecBytes);
  const unsigned char* products = Products(ecBytes).data();
  // Remainder of data(x) * x^ecBytes divided by g(x), by a shift register whose shift and update are
  // one pass over eight bytes at a time; the byte after the remainder is kept zero, so the highest term
  // shifts in a zero.
  std::array<unsigned char, 256 + 2 * sizeof(uint64_t)> rem{};
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* row = products + static_cast<size_t>(data[i] ^ rem[0]) * n;
    for (size_t j = 0; j < n; j += sizeof(uint64_t)) {
      uint64_t next = 0;
      uint64_t product = 0;
      std::memcpy(&next, rem.data() + j + 1, sizeof next);
      std::memcpy(&product, row + j, sizeof product);
      next ^= product;
      std::memcpy(rem.data() + j, &next, sizeof next);
    }
    rem[n] = 0;
  }
  std::copy(rem.begin(), rem.begin() + ecBytes, ec);
}
