#include "model/ULabelSN.h"

#include <QStringList>
#include <algorithm>
#include <limits>

#include "platform/UError.h"

namespace {

const QString KDigits10 = QStringLiteral("0123456789");
const QString KDigits16 = QStringLiteral("0123456789ABCDEF");
const QString KDigits36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString KDigits34 = QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
constexpr uint64_t KMax = std::numeric_limits<uint64_t>::max();

[[noreturn]] void ThrowIllegalChar()
{
  throw EVantrelError(QStringLiteral("GetSNValue, 非法字符"));
}

uint64_t BaseOf(const QString& alphabet)
{
  if (alphabet.size() < 2)
    ThrowIllegalChar();
  return static_cast<uint64_t>(alphabet.size());
}

// The value of a text, or nothing when it does not fit in 64 bits.
std::optional<uint64_t> CheckedTextToNum(const QString& text, const QString& alphabet)
{
  const uint64_t base = BaseOf(alphabet);
  uint64_t value = 0;
  bool fits = true;
  for (QChar c : text) {
    const qsizetype digit = alphabet.indexOf(c);
    if (digit < 0)
      ThrowIllegalChar();
    fits = fits && !__builtin_mul_overflow(value, base, &value) &&
           !__builtin_add_overflow(value, static_cast<uint64_t>(digit), &value);
  }
  return fits ? std::optional<uint64_t>(value) : std::nullopt;
}

} // namespace

uint64_t SNTextToNum(const QString& text, const QString& alphabet)
{
  // Held at the maximum, so that a text too long for 64 bits still compares as the largest.
  return CheckedTextToNum(text, alphabet).value_or(KMax);
}

QString NumToSNText(const QString& alphabet, uint64_t value)
{
  const uint64_t base = BaseOf(alphabet);
  QString text;
  for (; value > 0; value /= base)
    text.prepend(alphabet.at(static_cast<qsizetype>(value % base)));
  return text;
}

std::optional<QString> IncSNText(const QString& text, int64_t step, const QString& alphabet)
{
  const std::optional<uint64_t> value = CheckedTextToNum(text, alphabet);
  if (!value)
    return std::nullopt;
  const uint64_t magnitude = step < 0 ? 0 - static_cast<uint64_t>(step) : static_cast<uint64_t>(step);
  uint64_t result = 0;
  const bool outside = step < 0 ? magnitude > *value : __builtin_add_overflow(*value, magnitude, &result);
  if (outside)
    return std::nullopt;
  return NumToSNText(alphabet, step < 0 ? *value - magnitude : result);
}

int CompareSNText(const QString& a, const QString& b, const QString& alphabet)
{
  const uint64_t va = SNTextToNum(a, alphabet);
  const uint64_t vb = SNTextToNum(b, alphabet);
  return va < vb ? -1 : (va > vb ? 1 : 0);
}

uint64_t SNMaxValue(const QString& alphabet, int count)
{
  const uint64_t base = BaseOf(alphabet);
  uint64_t power = 1;
  for (int i = 0; i < count; ++i)
    if (__builtin_mul_overflow(power, base, &power))
      return KMax;
  return power - 1;
}

uint64_t SNLeftCount(const QString& text, const QString& alphabet, int SNLen, int step, bool LastJump4)
{
  if (step == 0)
    return 0;
  const uint64_t v = SNTextToNum(text, alphabet);
  uint64_t f = v;
  if (step > 0) {
    const uint64_t u = SNMaxValue(alphabet, SNLen);
    f = v > u ? 0 : (u - v == KMax ? KMax : u - v + 1);
    if (LastJump4)
      f -= f / BaseOf(alphabet);
  }
  const uint64_t magnitude = step < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(step))
                                      : static_cast<uint64_t>(step);
  return f / magnitude;
}

QString SortUniqueChars(const QString& text)
{
  QString chars = text;
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  return chars;
}

QString SortCommaList(const QString& text)
{
  QStringList parts = text.split(u',');
  std::sort(parts.begin(), parts.end());
  return parts.join(u',');
}

QString IntToBase36_3(int n)
{
  n = std::max(n, 0);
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
  SNLen = node.GetSonIntIn("SNLen", 5, 0, KMaxSNLen);
  ValueFirst = node.vecGetSonValue("ValueFirst", "1");
  ValueStep = node.GetSonInt("ValueStep", 1);
  ValueLast = node.vecGetSonValue("ValueLast", "999");
  ValueCur = node.vecGetSonValue("ValueCur", "1");
  ActionEnd = node.GetSonInt("ActionEnd", 0);
  LastJump4 = node.GetSonBool("LastJump4", false);
  Style = node.GetSonInt("Style", 0);
  CharsUsed = node.vecGetSonValue("CharsUsed");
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
  default: return QString();
  }
}

QChar TLabelSN::PadChar() const
{
  return Style == 4 && !CharsUsed.isEmpty() ? CharsUsed.at(0) : QChar(u'0');
}

QString TLabelSN::PaddedCur() const
{
  return ValueCur.rightJustified(SNLen, PadChar());
}

bool TLabelSN::IsEnd() const
{
  if (ActionEnd != 0)
    return false;
  if (FRunOutAt && *FRunOutAt == ValueCur)
    return true;
  const int c = CompareSNText(ValueCur, ValueLast, Alphabet());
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
  if (ValueStep == 0 || alphabet.isEmpty() || sCur.isEmpty() || sCur.size() > SNLen)
    return false;
  for (QChar c : sCur)
    if (!alphabet.contains(c))
      return false;
  const int fromFirst = CompareSNText(sCur, ValueFirst, alphabet);
  const int toLast = CompareSNText(sCur, ValueLast, alphabet);
  return ValueStep > 0 ? fromFirst >= 0 && toLast <= 0 : fromFirst <= 0 && toLast >= 0;
}

bool TLabelSN::IsPastLast() const
{
  if (FRunOutAt && *FRunOutAt == ValueCur)
    return true;
  const int c = CompareSNText(ValueCur, ValueLast, Alphabet());
  return ValueStep >= 1 ? c > 0 : c < 0;
}
