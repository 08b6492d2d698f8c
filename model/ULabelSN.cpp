/*
 * Counts serial numbers written in any alphabet and steps the serial counter of a label. A text is
 * a number whose digits are the positions of its code points in the alphabet. TAlphabet turns text
 * into digit vectors without leading zeros, adds and subtracts them, divides them by a 64-bit
 * value and compares them at any length, and converts them to and from uint64_t, holding at the
 * maximum. The free functions wrap these for stepping, comparing, range sizes and padding.
 * TLabelSN picks its alphabet from Style, steps ValueCur by ValueStep with an optional skip of
 * values ending in "4", and stores in FRunOutAt the value where counting down could go no lower,
 * which IsEnd and IsPastLast then take as the end.
 */
#include "model/ULabelSN.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/UError.h"

namespace {

const QString KDigits10 = QStringLiteral("0123456789");
const QString KDigits16 = QStringLiteral("0123456789ABCDEF");
const QString KDigits36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString KDigits34 = QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
// What counts and values return when the true result does not fit in 64 bits.
constexpr uint64_t KMax = std::numeric_limits<uint64_t>::max();

// Raised both for a text character outside the alphabet and for an alphabet of fewer than two
// characters.
[[noreturn]] void ThrowIllegalChar()
{
  throw EVantrelError(QStringLiteral("GetSNValue, 非法字符"));
}

QString FromCodePoints(const QList<uint>& chars)
{
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

// A value as its digits in the alphabet's base, most significant first, without leading zeros: values
// count at any width, not only within 64 bits. Characters are whole code points, so that an alphabet
// of characters beyond the BMP counts each of them as one digit.
using TDigits = std::vector<uint32_t>;

class TAlphabet {
public:
  explicit TAlphabet(const QString& alphabet) : FChars(alphabet.toUcs4())
  {
    // A base below 2 cannot count, so an empty or one-character alphabet is refused.
    if (FChars.size() < 2)
      ThrowIllegalChar();
  }

  uint64_t Base() const { return static_cast<uint64_t>(FChars.size()); }

  TDigits Digits(const QString& text) const
  {
    TDigits digits;
    for (const uint c : text.toUcs4()) {
      // indexOf takes the first occurrence, so a character repeated in the alphabet always has the
      // position of its first appearance as its digit.
      const qsizetype digit = FChars.indexOf(c);
      if (digit < 0)
        ThrowIllegalChar();
      // Leading zero digits are dropped: with "0123456789", "007" gives {7}, and "000" gives an
      // empty vector, which stands for zero.
      if (digit > 0 || !digits.empty())
        digits.push_back(static_cast<uint32_t>(digit));
    }
    return digits;
  }

  QString Text(const TDigits& digits) const
  {
    QList<uint> chars;
    chars.reserve(static_cast<qsizetype>(digits.size()));
    for (const uint32_t digit : digits)
      chars.push_back(FChars.at(digit));
    return FromCodePoints(chars);
  }

  TDigits FromNumber(uint64_t value) const
  {
    TDigits digits;
    for (; value > 0; value /= Base())
      digits.insert(digits.begin(), static_cast<uint32_t>(value % Base()));
    return digits;
  }

  // Held at the 64-bit maximum.
  uint64_t ToNumber(const TDigits& digits) const
  {
    uint64_t value = 0;
    for (const uint32_t digit : digits)
      if (__builtin_mul_overflow(value, Base(), &value) || __builtin_add_overflow(value, uint64_t(digit), &value))
        return KMax;
    return value;
  }

  TDigits Add(const TDigits& a, const TDigits& b) const
  {
    // One extra place takes the last carry and is trimmed when it is zero: in base 10, 95 + 7
    // gives 2 carry 1, then 0 carry 1, then 1, which is 102.
    TDigits sum(std::max(a.size(), b.size()) + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
      const uint64_t da = i < a.size() ? a[a.size() - 1 - i] : 0;
      const uint64_t db = i < b.size() ? b[b.size() - 1 - i] : 0;
      const uint64_t total = da + db + carry;
      sum[sum.size() - 1 - i] = static_cast<uint32_t>(total % Base());
      carry = total / Base();
    }
    return Trimmed(std::move(sum));
  }

  // a - b for a >= b.
  TDigits Subtract(const TDigits& a, const TDigits& b) const
  {
    TDigits rest = a;
    int64_t borrow = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
      // Places that b lacks count as zero, and a borrow adds the base back: in base 10, 100 - 1
      // goes 9 borrow, 9 borrow, 0, that is 099, trimmed to 99.
      const int64_t d = int64_t(rest[rest.size() - 1 - i]) - (i < b.size() ? int64_t(b[b.size() - 1 - i]) : 0) - borrow;
      borrow = d < 0 ? 1 : 0;
      rest[rest.size() - 1 - i] = static_cast<uint32_t>(d < 0 ? d + int64_t(Base()) : d);
    }
    return Trimmed(std::move(rest));
  }

  TDigits Divide(const TDigits& a, uint64_t divisor) const
  {
    TDigits quotient(a.size(), 0);
    // A 128-bit remainder keeps rest times the base plus a digit from overflowing when the divisor
    // is close to the 64-bit limit.
    unsigned __int128 rest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      rest = rest * Base() + a[i];
      quotient[i] = static_cast<uint32_t>(rest / divisor);
      rest %= divisor;
    }
    return Trimmed(std::move(quotient));
  }

  static int Compare(const TDigits& a, const TDigits& b)
  {
    // Neither vector has leading zeros, so more digits means a larger value; at equal length the
    // digits are compared in order.
    if (a.size() != b.size())
      return a.size() < b.size() ? -1 : 1;
    const auto order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }

private:
  static TDigits Trimmed(TDigits digits)
  {
    // An all-zero vector becomes empty, the form of zero used throughout.
    const auto first = std::find_if(digits.begin(), digits.end(), [](uint32_t d) { return d != 0; });
    digits.erase(digits.begin(), first);
    return digits;
  }

  QList<uint> FChars;
};

uint64_t Magnitude(int64_t step)
{
  // Subtracting from zero in unsigned arithmetic also gives the magnitude of the most negative
  // int64_t, which cannot be negated as a signed value.
  return step < 0 ? 0 - static_cast<uint64_t>(step) : static_cast<uint64_t>(step);
}

} // namespace

uint64_t SNTextToNum(const QString& text, const QString& alphabet)
{
  // Held at the maximum, so that a text too long for 64 bits still compares as the largest.
  const TAlphabet a(alphabet);
  return a.ToNumber(a.Digits(text));
}

QString NumToSNText(const QString& alphabet, uint64_t value)
{
  const TAlphabet a(alphabet);
  return a.Text(a.FromNumber(value));
}

std::optional<QString> IncSNText(const QString& text, int64_t step, const QString& alphabet)
{
  const TAlphabet a(alphabet);
  const TDigits value = a.Digits(text);
  const TDigits amount = a.FromNumber(Magnitude(step));
  if (step >= 0)
    return a.Text(a.Add(value, amount));
  // A negative step larger than the value gives no result instead of wrapping round: in base 10,
  // "3" stepped by -5 returns nullopt.
  if (TAlphabet::Compare(value, amount) < 0)
    return std::nullopt;
  return a.Text(a.Subtract(value, amount));
}

int CompareSNText(const QString& a, const QString& b, const QString& alphabet)
{
  const TAlphabet digits(alphabet);
  return TAlphabet::Compare(digits.Digits(a), digits.Digits(b));
}

uint64_t SNMaxValue(const QString& alphabet, int count)
{
  const uint64_t base = TAlphabet(alphabet).Base();
  uint64_t power = 1;
  for (int i = 0; i < count; ++i)
    if (__builtin_mul_overflow(power, base, &power))
      return KMax;
  // base^count - 1 is the largest value of count digits: base 16 with count 2 gives 255, and count
  // 0 gives 0.
  return power - 1;
}

uint64_t SNLeftCount(const QString& text, const QString& alphabet, int SNLen, int step, bool LastJump4)
{
  // A zero step gives no count.
  if (step == 0)
    return 0;
  const TAlphabet a(alphabet);
  TDigits f = a.Digits(text);
  if (step > 0) {
    // base^SNLen - v: the values from v up to the largest of SNLen digits.
    const auto length = static_cast<size_t>(std::max(SNLen, 0));
    // A value with more digits than SNLen is already beyond the range.
    if (f.size() > length)
      return 0;
    // A 1 followed by length zeros, that is base^SNLen.
    TDigits limit(length + 1, 0);
    limit.front() = 1;
    f = a.Subtract(limit, f);
    if (LastJump4)
      f = a.Subtract(f, a.Divide(f, a.Base()));
  }
  // For a negative step f stays the value itself, so the count is how many steps of that size fit
  // down to zero: value 10 with step -3 gives 3. In base 10 with SNLen 3, "995" with step 2 gives
  // (1000 - 995) / 2 = 2.
  return a.ToNumber(a.Divide(f, Magnitude(step)));
}

qsizetype SNTextLength(const QString& text)
{
  // Counted in code points, so a character beyond the BMP counts once.
  return text.toUcs4().size();
}

bool SNInAlphabet(const QString& text, const QString& alphabet)
{
  const QList<uint> chars = alphabet.toUcs4();
  const QList<uint> digits = text.toUcs4();
  // An empty text is in every alphabet.
  return std::all_of(digits.begin(), digits.end(), [&chars](uint c) { return chars.contains(c); });
}

QString PadSNText(const QString& text, int length, const QString& pad)
{
  const qsizetype missing = length - SNTextLength(text);
  // The pad is repeated once per missing code point, so a pad of several characters adds that many
  // characters per missing place; a text already long enough is returned as it is.
  return missing > 0 ? pad.repeated(missing) + text : text;
}

QString SortUniqueChars(const QString& text)
{
  QList<uint> chars = text.toUcs4();
  std::sort(chars.begin(), chars.end());
  // Duplicates are removed only after sorting by code point, since std::unique drops neighbours
  // alone.
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  return FromCodePoints(chars);
}

QString SortCommaList(const QString& text)
{
  // split keeps empty parts, so "b,,a" becomes ",a,b".
  QStringList parts = text.split(u',');
  std::sort(parts.begin(), parts.end());
  return parts.join(u',');
}

QString IntToBase36_3(int n)
{
  n = std::max(n, 0);
  // Negative n gives "000". Three base-36 digits cover 0 to 46655, and larger n wrap in the first
  // digit: 1300 = 1 × 1296 + 4 gives "014".
  return QString(KDigits36.at(n / 1296 % 36)) + KDigits36.at(n % 1296 / 36) + KDigits36.at(n % 36);
}

void TLabelSN::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("Name", Name);
  node.vecSetSonValue("Prefix", Prefix);
  node.vecSetSonValue("Suffix", Suffix);
  node.SetSonInt("SNLen", SNLen);
  node.vecSetSonValue("ValueFirst", ValueFirst);
  node.SetSonInt("ValueStep", ValueStep);
  node.vecSetSonValue("ValueLast", ValueLast);
  node.vecSetSonValue("ValueCur", ValueCur);
  node.SetSonInt("ActionEnd", ActionEnd);
  node.SetSonBool("LastJump4", LastJump4);
  node.SetSonInt("Style", Style);
  node.vecSetSonValue("CharsUsed", CharsUsed);
}

void TLabelSN::LoadFromNode(TXmlNode node)
{
  Name = node.vecGetSonValue("Name");
  Prefix = node.vecGetSonValue("Prefix");
  Suffix = node.vecGetSonValue("Suffix");
  // SNLen is read within 0 to KMaxSNLen, with 5 as its default.
  SNLen = node.GetSonIntIn("SNLen", 5, 0, KMaxSNLen);
  ValueFirst = node.vecGetSonValue("ValueFirst", "1");
  ValueStep = node.GetSonInt("ValueStep", 1);
  ValueLast = node.vecGetSonValue("ValueLast", "999");
  ValueCur = node.vecGetSonValue("ValueCur", "1");
  ActionEnd = node.GetSonInt("ActionEnd", 0);
  LastJump4 = node.GetSonBool("LastJump4", false);
  Style = node.GetSonInt("Style", 0);
  CharsUsed = node.vecGetSonValue("CharsUsed");
  // A freshly loaded serial has not run out; a FRunOutAt left from before would otherwise end it
  // at an equal ValueCur.
  FRunOutAt.reset();
}

QString TLabelSN::Alphabet() const
{
  switch (Style) {
  case 0: return KDigits10;
  case 1: return KDigits16;
  case 2: return KDigits36;
  case 3: return KDigits34;
  case 4: return CharsUsed;
  // An unknown Style gives an empty alphabet, which CheckSNValue rejects and TAlphabet refuses.
  default: return QString();
  }
}

QString TLabelSN::PadChar() const
{
  if (Style != 4 || CharsUsed.isEmpty())
    return QStringLiteral("0");
  // The pad is the first code point of CharsUsed: two UTF-16 units when it starts with a high
  // surrogate.
  return CharsUsed.left(CharsUsed.at(0).isHighSurrogate() && CharsUsed.size() > 1 ? 2 : 1);
}

QString TLabelSN::PaddedCur() const
{
  return PadSNText(ValueCur, SNLen, PadChar());
}

bool TLabelSN::IsEnd() const
{
  // Any ActionEnd other than 0 never ends here; with 1, NextValue restarts at ValueFirst.
  if (ActionEnd != 0)
    return false;
  if (FRunOutAt && *FRunOutAt == ValueCur)
    return true;
  const int c = CompareSNText(ValueCur, ValueLast, Alphabet());
  // With a step of 1 or more the end lies above ValueLast; with a step of 0 or less, below it.
  return ValueStep >= 1 ? c > 0 : c < 0;
}

std::optional<QString> TLabelSN::Stepped(const QString& from, int64_t amount) const
{
  std::optional<QString> next = IncSNText(from, amount, Alphabet());
  // One skip only: a value ending in "4" again after it stays.
  if (next && LastJump4 && next->endsWith(u'4'))
    next = IncSNText(*next, amount, Alphabet());
  return next;
}

void TLabelSN::NextValue(int nCnt)
{
  // The match is on the text, so with ActionEnd 1 "007" does not restart when ValueLast is "7".
  if (ActionEnd == 1 && ValueCur == ValueLast) {
    ValueCur = ValueFirst;
    return;
  }
  const std::optional<QString> next = Stepped(ValueCur, static_cast<int64_t>(nCnt) * ValueStep);
  if (next) {
    ValueCur = *next;
  } else if (ActionEnd == 1) {
    ValueCur = ValueFirst;
  } else {
    // Counting never wraps round: the serial ends where it stands.
    FRunOutAt = ValueCur;
  }
}

bool TLabelSN::CheckSNValue(const QString& sCur) const
{
  const QString alphabet = Alphabet();
  // A zero step, an empty alphabet or text, a text longer than SNLen code points, or a character
  // outside the alphabet makes the value invalid.
  if (ValueStep == 0 || alphabet.isEmpty() || sCur.isEmpty() || SNTextLength(sCur) > SNLen ||
      !SNInAlphabet(sCur, alphabet))
    return false;
  const int fromFirst = CompareSNText(sCur, ValueFirst, alphabet);
  const int toLast = CompareSNText(sCur, ValueLast, alphabet);
  // Valid values lie between ValueFirst and ValueLast inclusive; for a negative step ValueFirst is
  // the upper bound.
  return ValueStep > 0 ? fromFirst >= 0 && toLast <= 0 : fromFirst <= 0 && toLast >= 0;
}

bool TLabelSN::IsPastLast() const
{
  // The same test as IsEnd, made even when ActionEnd would keep the serial from ending.
  if (FRunOutAt && *FRunOutAt == ValueCur)
    return true;
  const int c = CompareSNText(ValueCur, ValueLast, Alphabet());
  return ValueStep >= 1 ? c > 0 : c < 0;
}
