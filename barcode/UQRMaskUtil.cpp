#include "UQRMaskUtil.h"

#include <cmath>
#include <cstdlib>

#include "barcode/UByteMatrix.h"

namespace {

// The value of module i along a row (horizontal) or a column.
int At(const TByteMatrix& m, bool horizontal, int line, int i)
{
  return horizontal ? m.Get(i, line) : m.Get(line, i);
}

int Rule1Lines(const TByteMatrix& m, bool horizontal)
{
  const int lines = horizontal ? m.Height() : m.Width();
  const int length = horizontal ? m.Width() : m.Height();
  int penalty = 0;
  for (int line = 0; line < lines; ++line) {
    int run = 0;
    int previous = -2;
    for (int i = 0; i < length; ++i) {
      const int v = At(m, horizontal, line, i);
      run = v == previous ? run + 1 : 1;
      previous = v;
      if (run == 5)
        penalty += 3;
      else if (run > 5)
        penalty += 1;
    }
  }
  return penalty;
}

bool IsPattern(const TByteMatrix& m, bool horizontal, int line, int i)
{
  static constexpr int finder[7] = {1, 0, 1, 1, 1, 0, 1};
  for (int k = 0; k < 7; ++k)
    if (At(m, horizontal, line, i + k) != finder[k])
      return false;
  return true;
}

// Four light modules from..from+3, all inside the line.
bool IsLightRun(const TByteMatrix& m, bool horizontal, int line, int from, int length)
{
  if (from < 0 || from + 4 > length)
    return false;
  for (int k = from; k < from + 4; ++k)
    if (At(m, horizontal, line, k) != 0)
      return false;
  return true;
}

int Rule3Lines(const TByteMatrix& m, bool horizontal)
{
  const int lines = horizontal ? m.Height() : m.Width();
  const int length = horizontal ? m.Width() : m.Height();
  int penalty = 0;
  for (int line = 0; line < lines; ++line)
    for (int i = 0; i + 7 <= length; ++i)
      if (IsPattern(m, horizontal, line, i)
          && (IsLightRun(m, horizontal, line, i + 7, length) || IsLightRun(m, horizontal, line, i - 4, length)))
        penalty += 40;
  return penalty;
}

} // namespace

bool TMaskUtil::GetDataMaskBit(int maskPattern, int x, int y)
{
  const int i = y; // row
  const int j = x; // column
  switch (maskPattern) {
  case 0: return (i + j) % 2 == 0;
  case 1: return i % 2 == 0;
  case 2: return j % 3 == 0;
  case 3: return (i + j) % 3 == 0;
  case 4: return (i / 2 + j / 3) % 2 == 0;
  case 5: return (i * j) % 2 + (i * j) % 3 == 0;
  case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
  default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& m)
{
  return Rule1Lines(m, true) + Rule1Lines(m, false);
}

int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& m)
{
  int penalty = 0;
  for (int y = 0; y + 1 < m.Height(); ++y)
    for (int x = 0; x + 1 < m.Width(); ++x) {
      const int v = m.Get(x, y);
      if (v == m.Get(x + 1, y) && v == m.Get(x, y + 1) && v == m.Get(x + 1, y + 1))
        penalty += 3;
    }
  return penalty;
}

int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& m)
{
  return Rule3Lines(m, true) + Rule3Lines(m, false);
}

int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& m)
{
  const int total = m.Width() * m.Height();
  if (total == 0)
    return 0;
  int dark = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      dark += m.Get(x, y) == 1 ? 1 : 0;
  const double p = 100.0 * dark / total;
  return static_cast<int>(std::nearbyint(std::abs(p - 50.0) / 50.0));
}

int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& m)
{
  return ApplyMaskPenaltyRule1(m) + ApplyMaskPenaltyRule2(m) + ApplyMaskPenaltyRule3(m) + ApplyMaskPenaltyRule4(m);
}
