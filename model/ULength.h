#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>

// A length of the model: signed millimetres x 10,000. Exact sums and differences; no implicit
// conversion from floating point, so a unit mistake does not compile.
class TLength {
public:
  static constexpr int64_t Scale = 10000;

  constexpr TLength() = default;

  static constexpr TLength FromRaw(int64_t raw) { return TLength(raw); }
  static constexpr TLength FromWholeMM(int64_t mm) { return TLength(mm * Scale); }
  // Millimetres as floating point, rounded half to even to 0.0001 mm. NaN gives 0 and magnitudes
  // beyond a million metres clamp, so that the conversion is defined for any number.
  static TLength FromMM(double mm)
  {
    constexpr double KLimitMM = 1e9;
    const double v = std::isnan(mm) ? 0.0 : std::clamp(mm, -KLimitMM, KLimitMM);
    return TLength(static_cast<int64_t>(std::nearbyint(v * Scale)));
  }
  // Printer dots at a resolution, back to millimetres.
  static TLength FromDots(double dots, int dpi) { return FromMM(dots * 25.4 / dpi); }

  constexpr int64_t Raw() const { return FRaw; }
  constexpr double ToMM() const { return static_cast<double>(FRaw) / Scale; }
  // Dots = mm x DPI / 25.4, rounded half to even.
  int64_t ToDots(int dpi) const
  {
    constexpr double KLimitDots = 1e15;
    return static_cast<int64_t>(std::nearbyint(std::clamp(ToDotsF(dpi), -KLimitDots, KLimitDots)));
  }
  double ToDotsF(double dpi) const { return ToMM() * dpi / 25.4; }

  constexpr auto operator<=>(const TLength&) const = default;

  constexpr TLength operator+(TLength o) const { return TLength(FRaw + o.FRaw); }
  constexpr TLength operator-(TLength o) const { return TLength(FRaw - o.FRaw); }
  constexpr TLength operator-() const { return TLength(-FRaw); }
  constexpr TLength& operator+=(TLength o) { FRaw += o.FRaw; return *this; }
  constexpr TLength& operator-=(TLength o) { FRaw -= o.FRaw; return *this; }
  constexpr TLength operator*(int64_t k) const { return TLength(FRaw * k); }
  // Halving and other divisions round half to even in units of 0.0001 mm.
  constexpr TLength DivRound(int64_t k) const
  {
    if (k < 0)
      return TLength(-FRaw).DivRound(-k);
    int64_t q = FRaw / k;
    int64_t r = FRaw % k;
    if (r < 0) {
      q -= 1;
      r += k;
    }
    if (2 * r > k || (2 * r == k && (q & 1) != 0))
      q += 1;
    return TLength(q);
  }

private:
  constexpr explicit TLength(int64_t raw) : FRaw(raw) {}
  int64_t FRaw{0};
};

constexpr TLength Min(TLength a, TLength b) { return a < b ? a : b; }
constexpr TLength Max(TLength a, TLength b) { return a < b ? b : a; }

// Device dots of a length already scaled by the dots per millimetre: rounded half to even, as
// TLength::ToDots rounds; text metrics truncate instead.
inline int RoundDots(double dots) { return static_cast<int>(std::nearbyint(dots)); }
inline int TruncDots(double dots) { return static_cast<int>(std::trunc(dots)); }

// Whole millimetres, for literals in code: 10_mm.
constexpr TLength operator""_mm(unsigned long long mm) { return TLength::FromWholeMM(static_cast<int64_t>(mm)); }
