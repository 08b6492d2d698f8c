#include "UQRMaskUtil.h"

#include <QtGlobal>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>

#include "barcode/UByteMatrix.h"

namespace {

// One line of a symbol as N words of bits, module x at bit x % 64 of word x / 64. The rules run as word
// operations on whole lines: a QR symbol is at most 177 modules, three words.
template <size_t N> using TLine = std::array<uint64_t, N>;

// Bit x := bit x + k (0 < k < 64), zeros coming in at the far end.
template <size_t N> TLine<N> Ahead(const TLine<N>& a, int k)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w)
    r[w] = (a[w] >> k) | (w + 1 < N ? a[w + 1] << (64 - k) : 0);
  return r;
}

// Bit x := bit x - k (0 < k < 64), zeros coming in at the start.
template <size_t N> TLine<N> Behind(const TLine<N>& a, int k)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w)
    r[w] = (a[w] << k) | (w > 0 ? a[w - 1] >> (64 - k) : 0);
  return r;
}

template <size_t N> TLine<N> operator&(const TLine<N>& a, const TLine<N>& b)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w)
    r[w] = a[w] & b[w];
  return r;
}

template <size_t N> TLine<N> operator|(const TLine<N>& a, const TLine<N>& b)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w)
    r[w] = a[w] | b[w];
  return r;
}

template <size_t N> TLine<N> operator^(const TLine<N>& a, const TLine<N>& b)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w)
    r[w] = a[w] ^ b[w];
  return r;
}

// Set bits summed in parallel: no call into the run-time library where the processor baseline has no
// population count instruction.
template <size_t N> int Count(const TLine<N>& a)
{
  uint64_t total = 0;
  for (uint64_t v : a) {
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    total += (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  }
  return static_cast<int>((total * 0x0101010101010101ULL) >> 56);
}

// Bits 0..length-1.
template <size_t N> TLine<N> FirstBits(int length)
{
  TLine<N> r;
  for (size_t w = 0; w < N; ++w) {
    const int n = qBound(0, length - 64 * static_cast<int>(w), 64);
    r[w] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  }
  return r;
}

template <size_t N> void SetBit(TLine<N>& line, int x, bool on)
{
  const uint64_t bit = uint64_t{1} << (x & 63);
  line[static_cast<size_t>(x >> 6)] = on ? line[static_cast<size_t>(x >> 6)] | bit : line[static_cast<size_t>(x >> 6)] & ~bit;
}

// Dark and light modules of one line; outside the line both are 0.
template <size_t N> struct TLineBits {
  TLine<N> Dark{};
  TLine<N> Light{};
};

struct TRunPenalty {
  int N1{0};
  int N3{0};
};

// Rules 1 and 3 of one line, all positions at once.
template <size_t N> TRunPenalty LinePenalty(const TLineBits<N>& line)
{
  TRunPenalty p;
  for (const TLine<N>& c : {line.Dark, line.Light}) {
    // Windows of five equal modules: a run of L >= 5 holds L - 4 of them and scores L - 2.
    const TLine<N> five = c & Ahead(c, 1) & Ahead(c, 2) & Ahead(c, 3) & Ahead(c, 4);
    const TLine<N> runStarts = c & (c ^ Behind(c, 1));
    p.N1 += Count(five) + 2 * Count(five & runStarts);
  }
  const TLine<N>& d = line.Dark;
  const TLine<N>& l = line.Light;
  const TLine<N> finder = d & Ahead(l, 1) & Ahead(d, 2) & Ahead(d, 3) & Ahead(d, 4) & Ahead(l, 5) & Ahead(d, 6);
  const TLine<N> after = Ahead(l, 7) & Ahead(l, 8) & Ahead(l, 9) & Ahead(l, 10);
  const TLine<N> before = Behind(l, 1) & Behind(l, 2) & Behind(l, 3) & Behind(l, 4);
  p.N3 = 40 * Count(finder & (after | before));
  return p;
}

// Rows and columns of a matrix as bits.
template <size_t N> struct TMatrixLines {
  int Width{0};
  int Height{0};
  std::vector<TLineBits<N>> Rows;
  std::vector<TLineBits<N>> Columns;

  void Reset(int width, int height)
  {
    Width = width;
    Height = height;
    Rows.assign(static_cast<size_t>(height), {});
    Columns.assign(static_cast<size_t>(width), {});
  }

  // Dark bits of every line from cells that are 1.
  void SetDark(const uint8_t* cells)
  {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const bool dark = cells[static_cast<ptrdiff_t>(y) * Width + x] == 1;
        Rows[static_cast<size_t>(y)].Dark[static_cast<size_t>(x >> 6)] |= uint64_t{dark} << (x & 63);
        Columns[static_cast<size_t>(x)].Dark[static_cast<size_t>(y >> 6)] |= uint64_t{dark} << (y & 63);
      }
  }

  void SetLight()
  {
    const TLine<N> rowMask = FirstBits<N>(Width);
    const TLine<N> columnMask = FirstBits<N>(Height);
    for (TLineBits<N>& row : Rows)
      row.Light = row.Dark ^ rowMask;
    for (TLineBits<N>& column : Columns)
      column.Light = column.Dark ^ columnMask;
  }

  void Set(int x, int y, bool dark)
  {
    SetBit(Rows[static_cast<size_t>(y)].Dark, x, dark);
    SetBit(Rows[static_cast<size_t>(y)].Light, x, !dark);
    SetBit(Columns[static_cast<size_t>(x)].Dark, y, dark);
    SetBit(Columns[static_cast<size_t>(x)].Light, y, !dark);
  }
};

template <size_t N> void Split(const TByteMatrix& m, TMatrixLines<N>& lines)
{
  Q_ASSERT(m.Width() <= 64 * static_cast<int>(N) && m.Height() <= 64 * static_cast<int>(N));
  lines.Reset(m.Width(), m.Height());
  lines.SetDark(reinterpret_cast<const uint8_t*>(m.Data()));
  lines.SetLight();
}

template <size_t N> TRunPenalty Rules1And3(const TMatrixLines<N>& lines)
{
  TRunPenalty total;
  for (const auto* list : {&lines.Rows, &lines.Columns})
    for (const TLineBits<N>& line : *list) {
      const TRunPenalty p = LinePenalty(line);
      total.N1 += p.N1;
      total.N3 += p.N3;
    }
  return total;
}

template <size_t N> int Rule2(const TMatrixLines<N>& lines)
{
  int blocks = 0;
  for (size_t y = 0; y + 1 < lines.Rows.size(); ++y) {
    const TLineBits<N>& a = lines.Rows[y];
    const TLineBits<N>& b = lines.Rows[y + 1];
    // Both rows agree at x and at x + 1, and the row agrees with its neighbour.
    const TLine<N> same = (a.Dark & b.Dark) | (a.Light & b.Light);
    const TLine<N> flat = (a.Dark & Ahead(a.Dark, 1)) | (a.Light & Ahead(a.Light, 1));
    blocks += Count(same & Ahead(same, 1) & flat);
  }
  return 3 * blocks;
}

template <size_t N> int Rule4(const TMatrixLines<N>& lines)
{
  const int total = lines.Width * lines.Height;
  if (total == 0)
    return 0;
  int dark = 0;
  for (const TLineBits<N>& row : lines.Rows)
    dark += Count(row.Dark);
  const double p = 100.0 * dark / total;
  return static_cast<int>(std::nearbyint(std::abs(p - 50.0) / 50.0));
}

template <size_t N> int Penalty(const TMatrixLines<N>& lines)
{
  const TRunPenalty runs = Rules1And3(lines);
  return runs.N1 + Rule2(lines) + runs.N3 + Rule4(lines);
}

// The rows and columns of each mask pattern for a symbol size, made once per size and thread.
template <size_t N> const std::array<TMatrixLines<N>, 8>& MaskLines(int size)
{
  thread_local std::map<int, std::array<TMatrixLines<N>, 8>> cache;
  auto found = cache.find(size);
  if (found != cache.end())
    return found->second;
  std::array<TMatrixLines<N>, 8>& masks = cache[size];
  std::vector<uint8_t> cells(static_cast<size_t>(size) * size);
  for (int mask = 0; mask < 8; ++mask) {
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        cells[static_cast<size_t>(y) * size + x] = TMaskUtil::GetDataMaskBit(mask, x, y);
    masks[static_cast<size_t>(mask)].Reset(size, size);
    masks[static_cast<size_t>(mask)].SetDark(cells.data());
  }
  return masks;
}

template <size_t N>
std::array<int, 8> TrialPenaltiesOf(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                                    const std::array<std::array<TFormatModule, 30>, 8>& format)
{
  const int size = unmasked.Width();
  thread_local TMatrixLines<N> base;
  thread_local TMatrixLines<N> data;
  thread_local TMatrixLines<N> trial;
  Split(unmasked, base);
  data.Reset(size, size);
  data.SetDark(isData.data());
  trial.Reset(size, size);
  const std::array<TMatrixLines<N>, 8>& masks = MaskLines<N>(size);
  std::array<int, 8> penalties{};
  for (size_t mask = 0; mask < 8; ++mask) {
    // Each trial inverts the data modules that its mask selects in the one unmasked symbol.
    for (int i = 0; i < size; ++i) {
      const size_t k = static_cast<size_t>(i);
      trial.Rows[k].Dark = base.Rows[k].Dark ^ (data.Rows[k].Dark & masks[mask].Rows[k].Dark);
      trial.Columns[k].Dark = base.Columns[k].Dark ^ (data.Columns[k].Dark & masks[mask].Columns[k].Dark);
    }
    trial.SetLight();
    for (const TFormatModule& m : format[mask])
      trial.Set(m.X, m.Y, m.Dark);
    penalties[mask] = Penalty(trial);
  }
  return penalties;
}

template <size_t N> int PenaltyOf(const TByteMatrix& m)
{
  thread_local TMatrixLines<N> lines;
  Split(m, lines);
  return Penalty(lines);
}

} // namespace

bool TMaskUtil::GetDataMaskBit(int maskPattern, int x, int y)
{
  switch (maskPattern) {
  case 0: return DataMaskBit<0>(y, x);
  case 1: return DataMaskBit<1>(y, x);
  case 2: return DataMaskBit<2>(y, x);
  case 3: return DataMaskBit<3>(y, x);
  case 4: return DataMaskBit<4>(y, x);
  case 5: return DataMaskBit<5>(y, x);
  case 6: return DataMaskBit<6>(y, x);
  default: return DataMaskBit<7>(y, x);
  }
}

int TMaskUtil::ApplyMaskPenaltyRule1(const TByteMatrix& m)
{
  TMatrixLines<3> lines;
  Split(m, lines);
  return Rules1And3(lines).N1;
}

int TMaskUtil::ApplyMaskPenaltyRule2(const TByteMatrix& m)
{
  TMatrixLines<3> lines;
  Split(m, lines);
  return Rule2(lines);
}

int TMaskUtil::ApplyMaskPenaltyRule3(const TByteMatrix& m)
{
  TMatrixLines<3> lines;
  Split(m, lines);
  return Rules1And3(lines).N3;
}

int TMaskUtil::ApplyMaskPenaltyRule4(const TByteMatrix& m)
{
  TMatrixLines<3> lines;
  Split(m, lines);
  return Rule4(lines);
}

int TMaskUtil::CalculateMaskPenalty(const TByteMatrix& m)
{
  const int longest = qMax(m.Width(), m.Height());
  if (longest <= 64)
    return PenaltyOf<1>(m);
  if (longest <= 128)
    return PenaltyOf<2>(m);
  return PenaltyOf<3>(m);
}

std::array<int, 8> TMaskUtil::TrialPenalties(const TByteMatrix& unmasked, const std::vector<uint8_t>& isData,
                                             const std::array<std::array<TFormatModule, 30>, 8>& format)
{
  // As few words per line as the symbol needs.
  if (unmasked.Width() <= 64)
    return TrialPenaltiesOf<1>(unmasked, isData, format);
  if (unmasked.Width() <= 128)
    return TrialPenaltiesOf<2>(unmasked, isData, format);
  return TrialPenaltiesOf<3>(unmasked, isData, format);
}
