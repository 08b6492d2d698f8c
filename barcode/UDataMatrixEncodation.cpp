#include "UDataMatrixEncodation.h"

#include <array>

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
void TripleValues(unsigned char b, bool text, std::vector<int>& v)
{
  if (b >= 128) {
    v.insert(v.end(), {1, 30});
    b = static_cast<unsigned char>(b - 128);
  }
  const bool upper = b >= 'A' && b <= 'Z';
  const bool lower = b >= 'a' && b <= 'z';
  if (b == ' ')
    v.push_back(3);
  else if (IsDigit(b))
    v.push_back(b - '0' + 4);
  else if ((upper && !text) || (lower && text))
    v.push_back(b - (text ? 'a' : 'A') + 14);
  else if (b < 32)
    v.insert(v.end(), {0, b});
  else if (b <= 47)
    v.insert(v.end(), {1, b - 33});
  else if (b <= 64)
    v.insert(v.end(), {1, b - 58 + 15});
  else if (b >= 91 && b <= 95)
    v.insert(v.end(), {1, b - 91 + 22});
  else if (upper)
    v.insert(v.end(), {2, b - 'A' + 1});
  else if (text)
    v.insert(v.end(), {2, b == 96 ? 0 : b - 123 + 27});
  else
    v.insert(v.end(), {2, b - 96});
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
                                  std::vector<uint8_t>& out)
{
  out.clear();
  if (encoding != DatamatrixEncoding::Auto) {
    TDataMatrixEncodation enc(data, capacity);
    const int count = enc.Run(encoding, fnc1);
    if (count >= 0)
      out = std::move(enc.FOut);
    return count;
  }
  static constexpr std::array<DatamatrixEncoding, 6> order{
    DatamatrixEncoding::Ascii, DatamatrixEncoding::Txt, DatamatrixEncoding::C40,
    DatamatrixEncoding::Base256, DatamatrixEncoding::X12, DatamatrixEncoding::Edifact};
  // The trial runs write into one spare buffer, which changes places with out when a run wins.
  thread_local std::vector<uint8_t> spare;
  int best = -1;
  for (DatamatrixEncoding e : order) {
    TDataMatrixEncodation enc(data, capacity, std::move(spare));
    const int count = enc.Run(e, fnc1);
    // The shortest wins, the earlier on a tie; its codewords are kept.
    if (count >= 0 && (best < 0 || count < best)) {
      best = count;
      std::swap(out, enc.FOut);
    }
    spare = std::move(enc.FOut);
  }
  if (best < 0)
    out.clear();
  return best;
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
  default: AsciiRange(0, static_cast<int>(FData.size())); break;
  }
  return Fits() ? static_cast<int>(FOut.size()) : -1;
}

void TDataMatrixEncodation::AsciiRange(int from, int to)
{
  for (int i = from; i < to && Fits(); ++i) {
    const auto b = static_cast<unsigned char>(FData.at(i));
    if (IsDigit(b) && i + 1 < to && IsDigit(static_cast<unsigned char>(FData.at(i + 1)))) {
      Put(130 + (b - '0') * 10 + (FData.at(i + 1) - '0'));
      ++i;
    } else if (b >= 128) {
      Put(UpperShift);
      Put(b - 127);
    } else {
      Put(b + 1);
    }
  }
}

void TDataMatrixEncodation::CloseTriples(int asciiFrom)
{
  // With one codeword left the reader falls back to ASCII by itself; an unlatch would not fit.
  if (Room() >= 2)
    Put(Unlatch);
  AsciiRange(asciiFrom, static_cast<int>(FData.size()));
}

void TDataMatrixEncodation::EncodeTriples(bool text)
{
  // Scratch that keeps its room from one encoding to the next.
  thread_local std::vector<int> values;
  thread_local std::vector<size_t> ends;
  values.clear();
  ends.clear();
  for (char c : FData) {
    TripleValues(static_cast<unsigned char>(c), text, values);
    ends.push_back(values.size());
  }
  // A single value left over cannot be packed: the characters that cause it go to ASCII.
  int chars = static_cast<int>(FData.size());
  while (chars > 0 && ends[static_cast<size_t>(chars - 1)] % 3 == 1)
    --chars;
  if (chars == 0) {
    AsciiRange(0, static_cast<int>(FData.size()));
    return;
  }
  values.resize(ends[static_cast<size_t>(chars - 1)]);
  // Two values left over are completed with a shift 1 pad.
  while (values.size() % 3 != 0)
    values.push_back(0);
  Put(text ? LatchText : LatchC40);
  for (size_t i = 0; i < values.size() && Fits(); i += 3) {
    const int v = 1600 * values[i] + 40 * values[i + 1] + values[i + 2] + 1;
    Put(v / 256);
    Put(v % 256);
  }
  CloseTriples(chars);
}

void TDataMatrixEncodation::EncodeX12()
{
  const int n = static_cast<int>(FData.size());
  bool latched = false;
  int i = 0;
  while (i < n && Fits()) {
    int run = 0;
    while (i + run < n && X12Value(static_cast<unsigned char>(FData.at(i + run))) >= 0)
      ++run;
    if (run >= 3) {
      if (!latched)
        Put(LatchX12);
      latched = true;
      for (const int end = i + run / 3 * 3; i < end; i += 3) {
        const int v = 1600 * X12Value(static_cast<unsigned char>(FData.at(i)))
                      + 40 * X12Value(static_cast<unsigned char>(FData.at(i + 1)))
                      + X12Value(static_cast<unsigned char>(FData.at(i + 2))) + 1;
        Put(v / 256);
        Put(v % 256);
      }
      continue;
    }
    if (latched && Room() >= 2)
      Put(Unlatch);
    latched = false;
    // One character, or a digit pair, in ASCII; then look for the next run of full groups.
    const bool pair = i + 1 < n && IsDigit(static_cast<unsigned char>(FData.at(i)))
                      && IsDigit(static_cast<unsigned char>(FData.at(i + 1)));
    AsciiRange(i, i + (pair ? 2 : 1));
    i += pair ? 2 : 1;
  }
  if (latched && Room() >= 2)
    Put(Unlatch);
}

void TDataMatrixEncodation::EncodeBase256()
{
  const int n = static_cast<int>(FData.size());
  Put(LatchBase256);
  // The length, then the bytes, each randomised by its position.
  const auto put = [&](int v) {
    if (!Fits())
      return false;
    Put(Randomise255(v, static_cast<int>(FOut.size()) + 1));
    return true;
  };
  if (n < 250 ? !put(n) : !put(n / 250 + 249) || !put(n % 250))
    return;
  for (char c : FData)
    if (!put(static_cast<unsigned char>(c)))
      return;
}

void TDataMatrixEncodation::EncodeEdifact()
{
  const int n = static_cast<int>(FData.size());
  int i = 0;
  while (i < n && Fits()) {
    int run = 0;
    while (i + run < n && IsEdifact(static_cast<unsigned char>(FData.at(i + run))))
      ++run;
    if (run == 0) {
      AsciiRange(i, i + 1);
      ++i;
      continue;
    }
    EdifactRun(i, i + run);
    i += run;
  }
}

void TDataMatrixEncodation::EdifactRun(int from, int to)
{
  Put(LatchEdifact);
  int i = from;
  while (Fits()) {
    // At a group boundary with two codewords or fewer left the reader returns to ASCII by itself.
    if (Room() <= 2) {
      AsciiRange(i, to);
      return;
    }
    std::array<int, 4> group{};
    size_t used = 0;
    for (; i < to && used < 4; ++i)
      group[used++] = FData.at(i) & 0x3F;
    const bool last = used < 4;
    if (last)
      group[used++] = EdifactUnlatch;
    unsigned bits = 0;
    for (size_t k = 0; k < 4; ++k)
      bits = bits << 6 | (k < used ? static_cast<unsigned>(group[k]) : 0u);
    const size_t bytes = (used * 6 + 7) / 8;
    for (size_t k = 0; k < bytes; ++k)
      Put(static_cast<int>(bits >> (16 - 8 * k) & 0xFF));
    if (last)
      return;
  }
}
