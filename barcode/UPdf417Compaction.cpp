#include "UPdf417Compaction.h"

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

constexpr int MinNumericRun = 13;
constexpr int MinNumericText = 8;
constexpr int LongText = 5;
constexpr int DigitsPerGroup = 44;

bool IsDigit(unsigned char b)
{
  return b >= '0' && b <= '9';
}

unsigned char At(const QByteArray& bytes, int i)
{
  return static_cast<unsigned char>(bytes[i]);
}

bool AllDigits(const QByteArray& bytes)
{
  for (const char c : bytes)
    if (!IsDigit(static_cast<unsigned char>(c)))
      return false;
  return true;
}

// The four text sub-modes and the characters of each in value order.
enum TSubMode { Alpha, Lower, Mixed, Punct };

constexpr std::string_view MixedChars{"0123456789&\r\t,:#-.$/+%*=^", 25};
constexpr std::string_view PunctChars{";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'", 29};

// Values that switch sub-modes, named by where they lead, and the space that three sub-modes share.
constexpr int Space = 26;
constexpr int LowerLatch = 27;  // from Alpha and Mixed
constexpr int AlphaShift = 27;  // from Lower, for one character
constexpr int MixedLatch = 28;  // from Alpha and Lower
constexpr int AlphaLatch = 28;  // from Mixed
constexpr int PunctLatch = 25;  // from Mixed
constexpr int PunctShift = 29;  // from Alpha, Lower and Mixed, for one character
constexpr int PunctToAlpha = 29;

int ValueIn(TSubMode mode, int b)
{
  if (b < 0)
    return -1;
  if (b == ' ' && mode != Punct)
    return Space;
  if (mode == Alpha)
    return b >= 'A' && b <= 'Z' ? b - 'A' : -1;
  if (mode == Lower)
    return b >= 'a' && b <= 'z' ? b - 'a' : -1;
  const std::string_view chars = mode == Mixed ? MixedChars : PunctChars;
  const size_t at = chars.find(static_cast<char>(b));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Text values of one text segment; every two values make one codeword, and bytes outside the text
// set go behind the byte shift in the middle of it.
class TTextValues {
public:
  explicit TTextValues(std::vector<int>& out) : FOut(out) {}

  void Add(int b, int next)
  {
    if (!TPdf417Compaction::IsText(static_cast<unsigned char>(b)))
      return AddByte(b);
    const TSubMode in = ValueIn(FMode, b) >= 0 ? FMode : SwitchFor(b, next);
    FValues.push_back(ValueIn(in, b));
  }

  // An odd value count ends with the punctuation shift, which the next latch or the end discards.
  void Finish()
  {
    if (FValues.size() % 2)
      FValues.push_back(PunctShift);
    Flush();
  }

private:
  // The byte shift starts a codeword: an odd value count is evened with a latch, which keeps the
  // sub-mode of every reader certain.
  void AddByte(int b)
  {
    if (FValues.size() % 2) {
      FValues.push_back(FMode == Alpha || FMode == Lower ? MixedLatch : FMode == Mixed ? AlphaLatch : PunctToAlpha);
      FMode = FMode == Alpha || FMode == Lower ? Mixed : Alpha;
    }
    Flush();
    FOut.push_back(TPdf417Compaction::ByteShift);
    FOut.push_back(b);
  }

  // Latches or shifts for a character outside the current sub-mode; returns the sub-mode it is read in.
  TSubMode SwitchFor(int b, int next)
  {
    if (ValueIn(Alpha, b) >= 0)
      return ToAlpha(next);
    if (ValueIn(Lower, b) >= 0)
      return FMode == Punct ? Latch({PunctToAlpha, LowerLatch}, Lower) : Latch({LowerLatch}, Lower);
    if (ValueIn(Mixed, b) >= 0)
      return FMode == Punct ? Latch({PunctToAlpha, MixedLatch}, Mixed) : Latch({MixedLatch}, Mixed);
    return ToPunct(next);
  }

  // From Lower a single capital takes the shift; a run of them a latch through Mixed.
  TSubMode ToAlpha(int next)
  {
    if (FMode == Lower && ValueIn(Alpha, next) < 0)
      return Shift(AlphaShift, Alpha);
    if (FMode == Lower)
      return Latch({MixedLatch, AlphaLatch}, Alpha);
    return Latch({FMode == Mixed ? AlphaLatch : PunctToAlpha}, Alpha);
  }

  // A run of punctuation latches; a single mark takes the shift.
  TSubMode ToPunct(int next)
  {
    if (ValueIn(Punct, next) < 0)
      return Shift(PunctShift, Punct);
    return FMode == Mixed ? Latch({PunctLatch}, Punct) : Latch({MixedLatch, PunctLatch}, Punct);
  }

  TSubMode Latch(std::initializer_list<int> values, TSubMode mode)
  {
    FValues.insert(FValues.end(), values);
    FMode = mode;
    return mode;
  }

  TSubMode Shift(int value, TSubMode mode)
  {
    FValues.push_back(value);
    return mode;
  }

  void Flush()
  {
    for (size_t i = 0; i + 1 < FValues.size(); i += 2)
      FOut.push_back(30 * FValues[i] + FValues[i + 1]);
    FValues.clear();
  }

  std::vector<int>& FOut;
  std::vector<int> FValues;
  TSubMode FMode{Alpha};
};

// Divides a decimal number, most significant digit first, by 900 in place; returns the remainder.
int DivideBy900(std::vector<int>& digits)
{
  int rest = 0;
  for (int& d : digits) {
    const int v = rest * 10 + d;
    d = v / 900;
    rest = v % 900;
  }
  return rest;
}

bool IsZero(const std::vector<int>& digits)
{
  for (int d : digits)
    if (d)
      return false;
  return true;
}

} // namespace

TSegmentList TPdf417Compaction::Segments(const QByteArray& bytes, PDF417CompactionMode mode)
{
  const int n = static_cast<int>(bytes.size());
  switch (mode) {
  case PDF417CompactionMode::TextComp: return {Segment{'T', 0, n}};
  case PDF417CompactionMode::Binary: return {Segment{'B', 0, n}};
  case PDF417CompactionMode::Numeric:
    // Numeric compaction carries digits only; other data takes the automatic choice.
    if (AllDigits(bytes))
      return {Segment{'N', 0, n}};
    break;
  default: break;
  }
  TSegmentList list = SplitRuns(bytes);
  while (MergeByteBetweenTexts(list)) {
  }
  while (MergeIntoLongText(list)) {
  }
  while (MergeIntoBytes(list)) {
  }
  if (list.size() == 1 && list[0]._type == 'T' && list[0].Length() >= MinNumericText && AllDigits(bytes))
    list[0]._type = 'N';
  return list;
}

TSegmentList TPdf417Compaction::SplitRuns(const QByteArray& bytes)
{
  TSegmentList list;
  const int n = static_cast<int>(bytes.size());
  int stretch = 0;
  for (int i = 0; i < n;) {
    int j = i;
    while (j < n && IsDigit(At(bytes, j)))
      ++j;
    if (j - i >= MinNumericRun) {
      AddTextAndByteRuns(bytes, stretch, i, list);
      list.push_back(Segment{'N', i, j});
      stretch = j;
    }
    i = qMax(j, i + 1);
  }
  AddTextAndByteRuns(bytes, stretch, n, list);
  return list;
}

void TPdf417Compaction::AddTextAndByteRuns(const QByteArray& bytes, int from, int to, TSegmentList& list)
{
  for (int i = from; i < to;) {
    const bool text = IsText(At(bytes, i));
    int j = i + 1;
    while (j < to && IsText(At(bytes, j)) == text)
      ++j;
    list.push_back(Segment{text ? 'T' : 'B', i, j});
    i = j;
  }
}

void TPdf417Compaction::Join(TSegmentList& list, size_t first, size_t last, char type)
{
  list[first]._end = list[last]._end;
  list[first]._type = type;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(first + 1), list.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

bool TPdf417Compaction::MergeByteBetweenTexts(TSegmentList& list)
{
  for (size_t k = 1; k + 1 < list.size(); ++k) {
    const Segment& before = list[k - 1];
    const Segment& after = list[k + 1];
    if (list[k]._type == 'B' && list[k].Length() == 1 && before._type == 'T' && after._type == 'T' &&
        before.Length() + after.Length() >= 3) {
      Join(list, k - 1, k + 1, 'T');
      return true;
    }
  }
  return false;
}

bool TPdf417Compaction::MergeIntoLongText(TSegmentList& list)
{
  const auto absorbed = [](const Segment& s) { return s._type == 'T' || (s._type == 'B' && s.Length() == 1); };
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k]._type != 'T' || list[k].Length() < LongText)
      continue;
    const bool next = k + 1 < list.size() && absorbed(list[k + 1]);
    const bool previous = k > 0 && absorbed(list[k - 1]);
    if (next || previous) {
      Join(list, previous ? k - 1 : k, next ? k + 1 : k, 'T');
      return true;
    }
  }
  return false;
}

bool TPdf417Compaction::MergeIntoBytes(TSegmentList& list)
{
  const auto absorbed = [](const Segment& s) { return s._type == 'B' || (s._type == 'T' && s.Length() < LongText); };
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k]._type != 'B')
      continue;
    const bool next = k + 1 < list.size() && absorbed(list[k + 1]);
    const bool previous = k > 0 && absorbed(list[k - 1]);
    if (next || previous) {
      Join(list, previous ? k - 1 : k, next ? k + 1 : k, 'B');
      return true;
    }
  }
  return false;
}

std::vector<int> TPdf417Compaction::Codewords(const QByteArray& bytes, const TSegmentList& segments)
{
  std::vector<int> out;
  for (size_t k = 0; k < segments.size(); ++k) {
    const Segment& s = segments[k];
    if (s._type == 'B') {
      out.push_back(s.Length() % 6 == 0 ? ByteLatchSix : ByteLatch);
      ByteCompaction(bytes, s._start, s._end, out);
    } else if (s._type == 'N') {
      out.push_back(NumericLatch);
      NumericCompaction(bytes, s._start, s._end, out);
    } else {
      // Text is where every symbol starts.
      if (k > 0)
        out.push_back(TextLatch);
      TextCompaction(bytes, s._start, s._end, out);
    }
  }
  return out;
}

void TPdf417Compaction::TextCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out)
{
  TTextValues values(out);
  for (int i = start; i < end; ++i)
    values.Add(At(bytes, i), i + 1 < end ? At(bytes, i + 1) : -1);
  values.Finish();
}

void TPdf417Compaction::ByteCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out)
{
  int i = start;
  // Six bytes are a number below 256^6, which five base-900 codewords hold.
  for (; i + 6 <= end; i += 6) {
    uint64_t v = 0;
    for (int j = 0; j < 6; ++j)
      v = v * 256 + At(bytes, i + j);
    std::array<int, 5> group{};
    for (int j = 4; j >= 0; --j, v /= 900)
      group[static_cast<size_t>(j)] = static_cast<int>(v % 900);
    out.insert(out.end(), group.begin(), group.end());
  }
  for (; i < end; ++i)
    out.push_back(At(bytes, i));
}

void TPdf417Compaction::NumericCompaction(const QByteArray& bytes, int start, int end, std::vector<int>& out)
{
  for (int i = start; i < end; i += DigitsPerGroup) {
    // A leading 1 keeps the group's leading zeros.
    std::vector<int> digits{1};
    for (int j = i; j < qMin(end, i + DigitsPerGroup); ++j)
      digits.push_back(At(bytes, j) - '0');
    std::vector<int> group;
    while (!IsZero(digits))
      group.push_back(DivideBy900(digits));
    out.insert(out.end(), group.rbegin(), group.rend());
  }
}
