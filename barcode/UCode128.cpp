#include "barcode/UCode128.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "barcode/ULinearTables.h"
#include "platform/UError.h"

namespace {

const QByteArray InvalidBarcode = "Invalid Barcode";

constexpr int CodeA = 101;
constexpr int CodeB = 100;
constexpr int CodeC = 99;
constexpr int Shift = 98;
constexpr int Fnc1 = 102;
constexpr int Fnc2 = 97;
constexpr int Fnc3 = 96;
constexpr int StartA = 103;

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool IsEscapeLetter(char c)
{
  return c != '\0' && std::string_view("ABCS1234").find(c) != std::string_view::npos;
}

char Upper(char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[noreturn]] void Invalid()
{
  throw EVantrelError(QString::fromLatin1(InvalidBarcode));
}

// The text without every escape "&X;" whose X is one of the given letters.
// Whether an escape "&X;" whose X is one of the letters starts at an '&' at i.
bool EscapeAt(QByteArrayView text, qsizetype i, const char* letters, bool anyCase)
{
  if (i + 2 >= text.size() || text[i + 2] != ';')
    return false;
  const char x = anyCase ? Upper(text[i + 1]) : text[i + 1];
  for (const char* l = letters; *l != '\0'; ++l)
    if (*l == x)
      return true;
  return false;
}

// The next '&' at or after from, -1 for none.
qsizetype NextAmpersand(QByteArrayView text, qsizetype from)
{
  const void* at = from < text.size() ? std::memchr(text.data() + from, '&', static_cast<size_t>(text.size() - from)) : nullptr;
  return at ? static_cast<const char*>(at) - text.data() : -1;
}

// The first escape "&X;" whose X is one of the letters, -1 for none.
qsizetype FirstEscape(QByteArrayView text, const char* letters, bool anyCase)
{
  qsizetype at = NextAmpersand(text, 0);
  while (at >= 0 && !EscapeAt(text, at, letters, anyCase))
    at = NextAmpersand(text, at + 1);
  return at;
}

// The text without every escape "&X;" whose X is one of the given letters.
QByteArray Removed(const QByteArray& text, const char* letters, bool anyCase)
{
  qsizetype at = FirstEscape(text, letters, anyCase);
  if (at < 0)
    return text;
  // Copies the stretches between the escapes.
  QByteArray out(text.size(), Qt::Uninitialized);
  char* o = out.data();
  qsizetype from = 0;
  while (at >= 0) {
    if (EscapeAt(text, at, letters, anyCase)) {
      std::memcpy(o, text.constData() + from, static_cast<size_t>(at - from));
      o += at - from;
      from = at + 3;
      at = NextAmpersand(text, from);
    } else {
      at = NextAmpersand(text, at + 1);
    }
  }
  std::memcpy(o, text.constData() + from, static_cast<size_t>(text.size() - from));
  o += text.size() - from;
  out.truncate(o - out.constData());
  return out;
}

// Module characters of every Code 128 value and of the stop.
struct TValueModules {
  std::array<char, 7> Chars;
  int Length;
};

const std::array<TValueModules, 107>& ValueModules()
{
  static const std::array<TValueModules, 107> all = [] {
    std::array<TValueModules, 107> t{};
    for (size_t v = 0; v < t.size(); ++v) {
      const char* widths = v < 106 ? Code128Widths[v] : Code128Stop;
      t[v].Length = static_cast<int>(WriteWidthDigitsAsModules(t[v].Chars.data(), widths) - t[v].Chars.data());
    }
    return t;
  }();
  return all;
}

} // namespace

// Symbol values of one symbol, with the set and shift state of the tokens read so far.
class TCode128::TWriter {
public:
  std::vector<int> Values;

  void Escape(char escape)
  {
    if (Values.empty()) {
      Start(escape);
      return;
    }
    FShifted = false;
    switch (escape) {
    case 'A': Switch(TSet::A, CodeA); break;
    case 'B': Switch(TSet::B, CodeB); break;
    case 'C': Switch(TSet::C, CodeC); break;
    case 'S': ShiftOnce(); break;
    case '1': Values.push_back(Fnc1); break;
    case '2': Function(Fnc2); break;
    case '3': Function(Fnc3); break;
    case '4': Function(FSet == TSet::A ? CodeA : CodeB); break;
    }
  }

  void Data(QByteArrayView token)
  {
    if (Values.empty())
      Invalid();
    const TSet set = FShifted ? (FSet == TSet::A ? TSet::B : TSet::A) : FSet;
    FShifted = false;
    Values.push_back(set == TSet::C ? PairValue(token) : CharValue(static_cast<unsigned char>(token[0]), set));
    FHasData = true;
  }

  // A symbol of start, switches and function codes alone carries nothing to read.
  bool HasData() const { return FHasData; }

  TSet Set() const { return FSet; }

private:
  void Start(char escape)
  {
    const int start = escape == 'A' ? 0 : escape == 'B' ? 1 : escape == 'C' ? 2 : -1;
    if (start < 0)
      Invalid();
    FSet = static_cast<TSet>(start + 1);
    Values.push_back(StartA + start);
  }

  // A switch to the set in use writes nothing: in set C the switch values are data.
  void Switch(TSet to, int value)
  {
    if (FSet == to)
      return;
    Values.push_back(value);
    FSet = to;
  }

  // Shift and the function codes 2 to 4 have no meaning in set C, where their values are digit pairs.
  void ShiftOnce()
  {
    if (FSet == TSet::C)
      return;
    Values.push_back(Shift);
    FShifted = true;
  }

  void Function(int value)
  {
    if (FSet != TSet::C)
      Values.push_back(value);
  }

  static int CharValue(int c, TSet set)
  {
    if (c >= 32 && c <= 95)
      return c - 32;
    if (set == TSet::A && c < 32)
      return c + 64;
    if (set == TSet::B && c >= 96 && c <= 127)
      return c - 32;
    Invalid();
  }

  static int PairValue(QByteArrayView pair)
  {
    if (pair.size() != 2 || !IsDigit(pair[0]) || !IsDigit(pair[1]))
      Invalid();
    return (pair[0] - '0') * 10 + (pair[1] - '0');
  }

  TSet FSet{TSet::Auto};
  bool FShifted{false};
  bool FHasData{false};
};

QList<int> TCode128::Values(const QByteArray& text, TSet set, bool gs1)
{
  QByteArray source = text;
  const bool escapes = source.contains('&');
  if (escapes && source.contains("&FNC1;"))
    source.replace("&FNC1;", "&1;");
  // GS1-128 writes its own leading FNC1; one typed by the user must not make a second.
  const QByteArrayView rest = QByteArrayView(source).sliced(gs1 && escapes && source.startsWith("&1;") ? 3 : 0);
  TWriter writer;
  writer.Values.reserve(rest.size() + 4);
  const auto tokens = [&](QByteArrayView part) {
    for (qsizetype pos = 0; pos < part.size();) {
      const TToken token = NextCode128Token(part, pos, writer.Set());
      if (token.Escape != 0)
        writer.Escape(token.Escape);
      else
        writer.Data(part.sliced(pos, token.Length));
      pos += token.Length;
    }
  };
  // The set escape that starts the symbol, then the FNC1 in first position of GS1-128.
  bool started = false;
  const auto escape = [&](char letter) {
    writer.Escape(letter);
    if (gs1 && !started)
      writer.Escape('1');
    started = true;
  };
  if (set == TSet::Auto) {
    // The set escapes give way to the automatic choice; a copy only when there are any.
    QByteArray stripped;
    QByteArrayView plain = rest;
    if (FirstEscape(rest, "ABCS", true) >= 0) {
      stripped = StripCode128Escapes(rest.toByteArray());
      plain = stripped;
    }
    ForEachAutoRun(plain, [&](char letter, QByteArrayView run) {
      if (letter != 0)
        escape(letter);
      tokens(run);
    });
  } else {
    escape(set == TSet::A ? 'A' : set == TSet::B ? 'B' : 'C');
    tokens(rest);
  }
  if (!writer.HasData())
    Invalid();
  // Kept modulo 103 as it goes: the weighted sum of a long text does not fit an int.
  int check = writer.Values.front();
  for (size_t i = 1; i < writer.Values.size(); ++i)
    check = (check + writer.Values[i] * static_cast<int>(i % 103)) % 103;
  writer.Values.push_back(check);
  return QList<int>(writer.Values.begin(), writer.Values.end());
}

QByteArray TCode128::Modules(const QList<int>& values)
{
  // Every value has six widths, so each starts with a bar.
  const std::array<TValueModules, 107>& table = ValueModules();
  QByteArray modules(6 * values.size() + 7, Qt::Uninitialized);
  char* out = modules.data();
  for (int v : values) {
    std::memcpy(out, table[static_cast<size_t>(v)].Chars.data(), 6);
    out += 6;
  }
  std::memcpy(out, table[106].Chars.data(), 7);
  return modules;
}

QByteArray TCode128::TextReal(const QByteArray& text)
{
  return Removed(text, "1234", false);
}

QByteArray TCode128::StripCode128Escapes(const QByteArray& text)
{
  return Removed(text, "ABCS", true);
}

QByteArray TCode128::SplitCode128Auto(const QByteArray& text)
{
  const QByteArray plain = StripCode128Escapes(text);
  QByteArray out;
  out.reserve(plain.size() + 16);
  ForEachAutoRun(plain, [&](char letter, QByteArrayView run) {
    if (letter != 0)
      out.append('&').append(letter).append(';');
    out.append(run);
  });
  return out;
}

template <class F> void TCode128::ForEachAutoRun(QByteArrayView plain, F&& f)
{
  TSet current = TSet::Auto;
  for (qsizetype pos = 0; pos < plain.size();) {
    const TAutoRun run = NextCode128AutoRun(plain, pos);
    const bool inAB = current == TSet::A || current == TSet::B;
    // One character of the other of sets A and B is shifted in; the set stays.
    const bool shift = run.Length == 1 && inAB && run.Set != TSet::C && run.Set != current;
    char letter = 0;
    if (shift)
      letter = 'S';
    else if (run.Set == TSet::C)
      letter = 'C';
    else if (run.Set != current)
      letter = run.Set == TSet::A ? 'A' : 'B';
    f(letter, plain.sliced(pos, run.Length));
    if (!shift)
      current = run.Set;
    pos += run.Length;
  }
}


TCode128::TToken TCode128::NextCode128Token(QByteArrayView text, qsizetype pos, TSet set)
{
  if (text[pos] == '&' && pos + 2 < text.size() && IsEscapeLetter(Upper(text[pos + 1])) && text[pos + 2] == ';')
    return {3, Upper(text[pos + 1])};
  return {set == TSet::C ? qMin<qsizetype>(2, text.size() - pos) : 1, 0};
}

bool TCode128::IsCode128CRun(QByteArrayView text, qsizetype pos, qsizetype& length)
{
  qsizetype i = pos;
  int digits = 0;
  for (;;) {
    if (i + 2 < text.size() && text[i] == '&' && text[i + 1] == '1' && text[i + 2] == ';') {
      i += 3;
    } else if (i + 1 < text.size() && IsDigit(text[i]) && IsDigit(text[i + 1])) {
      i += 2;
      digits += 2;
    } else {
      break;
    }
  }
  length = i - pos;
  return digits >= 4;
}

TCode128::TClass TCode128::ClassAt(QByteArrayView text, qsizetype pos)
{
  qsizetype length = 0;
  if (IsCode128CRun(text, pos, length))
    return TClass::C;
  const int c = static_cast<unsigned char>(text[pos]);
  if (c >= 32 && c <= 95)
    return TClass::Both;
  if (c >= 96 && c <= 127)
    return TClass::B;
  return TClass::A;
}

TCode128::TAutoRun TCode128::NextCode128AutoRun(QByteArrayView text, qsizetype pos)
{
  qsizetype length = 0;
  if (IsCode128CRun(text, pos, length))
    return {length, TSet::C};
  TClass run = ClassAt(text, pos);
  qsizetype end = pos + 1;
  for (; end < text.size(); ++end) {
    const TClass next = ClassAt(text, end);
    if (next == TClass::C || (run != TClass::Both && next != TClass::Both && next != run))
      break;
    if (run == TClass::Both)
      run = next;
  }
  return {end - pos, run == TClass::A ? TSet::A : TSet::B};
}
