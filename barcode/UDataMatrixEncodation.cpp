#include "UDataMatrixEncodation.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr int LatchC40 = 230;
constexpr int LatchBase256 = 231;
constexpr int UpperShift = 235;
constexpr int LatchX12 = 238;
constexpr int LatchText = 239;
constexpr int LatchEdifact = 240;
constexpr int Unlatch = 254;
constexpr int EdifactUnlatch = 31;

bool IsDigit(unsigned char b)
{
  return b >= '0' && b <= '9';
}

// C40 (or Text) values of one byte, with the shift that selects a set before the value.
struct TTripleValues {
  uint8_t Count{0};
  std::array<uint8_t, 4> Values{};

  void Add(int value) { Values[Count++] = static_cast<uint8_t>(value); }
  void Add(int shift, int value)
  {
    Add(shift);
    Add(value);
  }
};

TTripleValues TripleValues(unsigned char b, bool text)
{
  TTripleValues v;
  if (b >= 128) {
    v.Add(1, 30);
    b = static_cast<unsigned char>(b - 128);
  }
  const bool upper = b >= 'A' && b <= 'Z';
  const bool lower = b >= 'a' && b <= 'z';
  if (b == ' ')
    v.Add(3);
  else if (IsDigit(b))
    v.Add(b - '0' + 4);
  else if ((upper && !text) || (lower && text))
    v.Add(b - (text ? 'a' : 'A') + 14);
  else if (b < 32)
    v.Add(0, b);
  else if (b <= 47)
    v.Add(1, b - 33);
  else if (b <= 64)
    v.Add(1, b - 58 + 15);
  else if (b >= 91 && b <= 95)
    v.Add(1, b - 91 + 22);
  else if (upper)
    v.Add(2, b - 'A' + 1);
  else if (text)
    v.Add(2, b == 96 ? 0 : b - 123 + 27);
  else
    v.Add(2, b - 96);
  return v;
}

using TTripleTable = std::array<TTripleValues, 256>;

// The values of every byte, worked out once per set.
const TTripleTable& TripleTable(bool text)
{
  static const std::array<TTripleTable, 2> tables = [] {
    std::array<TTripleTable, 2> t;
    for (int b = 0; b < 256; ++b) {
      t[0][static_cast<size_t>(b)] = TripleValues(static_cast<unsigned char>(b), false);
      t[1][static_cast<size_t>(b)] = TripleValues(static_cast<unsigned char>(b), true);
    }
    return t;
  }();
  return tables[text ? 1 : 0];
}

int X12Value(unsigned char b)
{
  switch (b) {
  case '\r': return 0;
  case '*': return 1;
  case '>': return 2;
  case ' ': return 3;
  default: break;
  }
  if (IsDigit(b))
    return b - '0' + 4;
  if (b >= 'A' && b <= 'Z')
    return b - 'A' + 14;
  return -1;
}

// X12 values of every byte, -1 where X12 has none.
const std::array<int8_t, 256>& X12Table()
{
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t;
    for (int b = 0; b < 256; ++b)
      t[static_cast<size_t>(b)] = static_cast<int8_t>(X12Value(static_cast<unsigned char>(b)));
    return t;
  }();
  return table;
}

bool IsEdifact(unsigned char b)
{
  return b >= 32 && b <= 94;
}

// The 255-state randomising of Base 256 codewords at a 1-based position of the symbol.
int Randomise255(int value, int position)
{
  const int r = value + ((149 * position) % 255) + 1;
  return r <= 255 ? r : r - 256;
}

} // namespace

int TDataMatrixEncodation::Encode(DatamatrixEncoding encoding, const QByteArray& data, bool fnc1, int capacity,
                                  std::vector<uint8_t>& out, const TCounts* larger, TCounts* counts)
{
  static constexpr std::array<DatamatrixEncoding, 6> order{
    DatamatrixEncoding::Ascii, DatamatrixEncoding::Txt, DatamatrixEncoding::C40,
    DatamatrixEncoding::Base256, DatamatrixEncoding::X12, DatamatrixEncoding::Edifact};
  const std::span<const DatamatrixEncoding> tried =
    encoding == DatamatrixEncoding::Auto ? std::span<const DatamatrixEncoding>(order)
                                          : std::span<const DatamatrixEncoding>(&encoding, 1);
  if (counts)
    counts->Capacity = capacity;
  // The trial runs write into one buffer, the best run so far stays in the other.
  thread_local std::array<std::vector<uint8_t>, 2> buffers;
  size_t trial = 0;
  int best = -1;
  for (size_t k = 0; k < tried.size(); ++k) {
    int count = -1;
    if (!larger || MayFit(tried[k], larger->Count[k], larger->Capacity, capacity)) {
      TDataMatrixEncodation enc(data, capacity, buffers[trial]);
      // The shortest wins, the earlier on a tie, so a later run that cannot be shorter is spared.
      const int least = best < 0 ? 0 : enc.LowerBound(tried[k], fnc1);
      if (best >= 0 && least >= best) {
        count = least;
      } else {
        count = enc.Run(tried[k], fnc1);
        if (count >= 0 && (best < 0 || count < best)) {
          best = count;
          trial ^= 1;
        }
      }
    }
    if (counts)
      counts->Count[k] = count;
  }
  if (best < 0)
    out.clear();
  else
    out.assign(buffers[trial ^ 1].begin(), buffers[trial ^ 1].begin() + best);
  return best;
}

bool TDataMatrixEncodation::MayFit(DatamatrixEncoding encoding, int count, int larger, int capacity)
{
  // A run for less room takes the same steps until at most two codewords stay free. From there ASCII and
  // Base 256 fit or fail alike; C40, Text and X12 may leave out their one unlatch; EDIFACT may finish its
  // run in ASCII, at most two codewords shorter (four digits: two pairs against a group and an unlatch),
  // which is allowed for twice over.
  int saving = 1;
  if (encoding == DatamatrixEncoding::Ascii || encoding == DatamatrixEncoding::Base256)
    saving = 0;
  else if (encoding == DatamatrixEncoding::Edifact)
    saving = 4;
  if (count < 0)
    return larger != capacity && larger < capacity + saving;
  return count <= capacity + saving;
}

TDataMatrixEncodation::TDataMatrixEncodation(const QByteArray& data, int capacity, std::vector<uint8_t>& out)
  : FData(reinterpret_cast<const unsigned char*>(data.constData())), FSize(static_cast<int>(data.size())),
    FCapacity(capacity)
{
  // No encodation takes more than four codewords a byte, and each step checks the room before it puts
  // at most three more, so a long text needs no more than the capacity and a few.
  const auto longest = static_cast<size_t>(std::min(4 * FSize, capacity) + 16);
  if (out.size() < longest)
    out.resize(longest);
  FOut = out.data();
}

int TDataMatrixEncodation::LowerBound(DatamatrixEncoding encoding, bool fnc1) const
{
  // Bytes of 128 and more take two ASCII codewords, digits pair up in ASCII; X12 packs three bytes into
  // two codewords, EDIFACT four into three. Counted in twelfths of a codeword.
  int twelfths = 0;
  switch (encoding) {
  case DatamatrixEncoding::C40:
  case DatamatrixEncoding::Txt: {
    int chars = 0;
    const size_t values = PackedValues(encoding == DatamatrixEncoding::Txt, chars);
    twelfths = chars == 0 ? 6 * FSize : 12 + 24 * static_cast<int>((values + 2) / 3);
    break;
  }
  case DatamatrixEncoding::Base256: twelfths = 12 * (FSize + (FSize < 250 ? 2 : 3)); break;
  case DatamatrixEncoding::X12:
  case DatamatrixEncoding::Edifact: {
    static const std::array<std::array<uint8_t, 256>, 2> least = [] {
      std::array<std::array<uint8_t, 256>, 2> t{};
      for (size_t i = 0; i < 256; ++i) {
        const auto b = static_cast<unsigned char>(i);
        const int ascii = b >= 128 ? 24 : 12;
        t[0][i] = static_cast<uint8_t>(X12Value(b) < 0 ? ascii : IsDigit(b) ? 6 : 8);
        t[1][i] = static_cast<uint8_t>(!IsEdifact(b) ? ascii : IsDigit(b) ? 6 : 9);
      }
      return t;
    }();
    const std::array<uint8_t, 256>& perByte = least[encoding == DatamatrixEncoding::X12 ? 0 : 1];
    for (int i = 0; i < FSize; ++i)
      twelfths += perByte[FData[i]];
    break;
  }
  default: break;
  }
  return (fnc1 ? 1 : 0) + (twelfths + 11) / 12;
}

size_t TDataMatrixEncodation::PackedValues(bool text, int& chars) const
{
  const TTripleTable& table = TripleTable(text);
  size_t values = 0;
  for (int i = 0; i < FSize; ++i)
    values += table[FData[i]].Count;
  // A single value left over cannot be packed: the characters that cause it go to ASCII.
  chars = FSize;
  while (chars > 0 && values % 3 == 1)
    values -= table[FData[--chars]].Count;
  return values;
}

int TDataMatrixEncodation::Run(DatamatrixEncoding encoding, bool fnc1)
{
  if (fnc1)
    Put(FNC1);
  switch (encoding) {
  case DatamatrixEncoding::C40: EncodeTriples(false); break;
  case DatamatrixEncoding::Txt: EncodeTriples(true); break;
  case DatamatrixEncoding::Base256: EncodeBase256(); break;
  case DatamatrixEncoding::X12: EncodeX12(); break;
  case DatamatrixEncoding::Edifact: EncodeEdifact(); break;
  default: AsciiRange(0, FSize); break;
  }
  return Fits() ? FCount : -1;
}

void TDataMatrixEncodation::AsciiRange(int from, int to)
{
  // Locals: a codeword written through a byte pointer could otherwise be the count or the capacity.
  const unsigned char* data = FData;
  uint8_t* out = FOut;
  const int capacity = FCapacity;
  int count = FCount;
  for (int i = from; i < to && count <= capacity; ++i) {
    const unsigned char b = data[i];
    if (IsDigit(b) && i + 1 < to && IsDigit(data[i + 1])) {
      out[count++] = static_cast<uint8_t>(130 + (b - '0') * 10 + (data[i + 1] - '0'));
      ++i;
    } else if (b >= 128) {
      out[count++] = UpperShift;
      out[count++] = static_cast<uint8_t>(b - 127);
    } else {
      out[count++] = static_cast<uint8_t>(b + 1);
    }
  }
  FCount = count;
}

void TDataMatrixEncodation::CloseTriples(int asciiFrom)
{
  // With one codeword left the reader falls back to ASCII by itself; an unlatch would not fit.
  if (Room() >= 2)
    Put(Unlatch);
  AsciiRange(asciiFrom, FSize);
}

void TDataMatrixEncodation::EncodeTriples(bool text)
{
  const TTripleTable& table = TripleTable(text);
  int chars = 0;
  PackedValues(text, chars);
  if (chars == 0) {
    AsciiRange(0, FSize);
    return;
  }
  Put(text ? LatchText : LatchC40);
  // Values packed three to a pair of codewords; two left over are completed with a shift 1 pad.
  const unsigned char* data = FData;
  uint8_t* out = FOut;
  const int capacity = FCapacity;
  int count = FCount;
  int triple = 0;
  int used = 0;
  const auto pack = [&] {
    out[count++] = static_cast<uint8_t>((triple + 1) / 256);
    out[count++] = static_cast<uint8_t>((triple + 1) % 256);
    triple = 0;
    used = 0;
  };
  for (int i = 0; i < chars && (used > 0 || count <= capacity); ++i) {
    const TTripleValues& v = table[data[i]];
    for (size_t k = 0; k < v.Count; ++k) {
      if (used == 0 && count > capacity)
        break;
      triple = triple * 40 + v.Values[k];
      if (++used == 3)
        pack();
    }
  }
  if (used > 0 && count <= capacity) {
    while (used < 3) {
      triple *= 40;
      ++used;
    }
    pack();
  }
  FCount = count;
  CloseTriples(chars);
}

void TDataMatrixEncodation::EncodeX12()
{
  const std::array<int8_t, 256>& x12 = X12Table();
  const int n = FSize;
  bool latched = false;
  int i = 0;
  while (i < n && Fits()) {
    int run = 0;
    while (i + run < n && x12[FData[i + run]] >= 0)
      ++run;
    if (run >= 3) {
      if (!latched)
        Put(LatchX12);
      latched = true;
      // A group that starts beyond the capacity changes nothing but the waste: the run does not fit.
      for (const int end = i + run / 3 * 3; i < end && Fits(); i += 3) {
        const int v = 1600 * x12[FData[i]] + 40 * x12[FData[i + 1]] + x12[FData[i + 2]] + 1;
        Put(v / 256);
        Put(v % 256);
      }
      continue;
    }
    if (latched && Room() >= 2)
      Put(Unlatch);
    latched = false;
    // One character, or a digit pair, in ASCII; then look for the next run of full groups. Characters
    // outside X12 hold no digit, so a stretch of them goes in one call.
    int end = i + 1;
    if (run == 0)
      while (end < n && x12[FData[end]] < 0)
        ++end;
    else if (i + 1 < n && IsDigit(FData[i]) && IsDigit(FData[i + 1]))
      end = i + 2;
    AsciiRange(i, end);
    i = end;
  }
  if (latched && Room() >= 2)
    Put(Unlatch);
}

void TDataMatrixEncodation::EncodeBase256()
{
  const int n = FSize;
  Put(LatchBase256);
  // The length, then the bytes, each randomised by its position.
  const auto put = [&](int v) {
    if (!Fits())
      return false;
    Put(Randomise255(v, FCount + 1));
    return true;
  };
  if (n < 250 ? !put(n) : !put(n / 250 + 249) || !put(n % 250))
    return;
  const unsigned char* data = FData;
  uint8_t* out = FOut;
  const int capacity = FCapacity;
  int count = FCount;
  // The randomising step 149 x position mod 255, carried from one position to the next.
  int step = 149 * (count + 1) % 255;
  for (int i = 0; i < n && count <= capacity; ++i, ++count) {
    const int r = data[i] + step + 1;
    out[count] = static_cast<uint8_t>(r <= 255 ? r : r - 256);
    step = step + 149 < 255 ? step + 149 : step + 149 - 255;
  }
  FCount = count;
}

void TDataMatrixEncodation::EncodeEdifact()
{
  const int n = FSize;
  int i = 0;
  while (i < n && Fits()) {
    int run = 0;
    while (i + run < n && IsEdifact(FData[i + run]))
      ++run;
    if (run > 0) {
      EdifactRun(i, i + run);
      i += run;
      continue;
    }
    // Characters outside EDIFACT hold no digit, so they go to ASCII one by one, all in one call.
    int end = i + 1;
    while (end < n && !IsEdifact(FData[end]))
      ++end;
    AsciiRange(i, end);
    i = end;
  }
}

void TDataMatrixEncodation::EdifactRun(int from, int to)
{
  Put(LatchEdifact);
  const unsigned char* data = FData;
  uint8_t* out = FOut;
  const int capacity = FCapacity;
  int count = FCount;
  int i = from;
  while (count <= capacity) {
    // At a group boundary with two codewords or fewer left the reader returns to ASCII by itself.
    if (capacity - count <= 2) {
      FCount = count;
      AsciiRange(i, to);
      return;
    }
    // Four six-bit values to three codewords; a short last group ends with the unlatch value.
    unsigned bits = 0;
    int used = 0;
    for (; i < to && used < 4; ++i, ++used)
      bits = bits << 6 | (data[i] & 0x3Fu);
    const bool last = used < 4;
    if (last) {
      bits = bits << 6 | EdifactUnlatch;
      ++used;
    }
    bits <<= 6 * (4 - used);
    for (int k = 0; k < (used * 6 + 7) / 8; ++k)
      out[count++] = static_cast<uint8_t>(bits >> (16 - 8 * k) & 0xFF);
    if (last)
      break;
  }
  FCount = count;
}
