#include "UCodePage.h"

#include <QHash>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/UError.h"

namespace {

// Code pages whose iconv name is neither "CP<n>" nor "IBM<n>".
const QHash<int, QByteArray>& NamedCodePages()
{
  static const QHash<int, QByteArray> names{
    {1200, "UTF-16LE"}, {1201, "UTF-16BE"}, {1361, "JOHAB"}, {10000, "MACINTOSH"},
    {10007, "MACCYRILLIC"}, {20127, "ASCII"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {20932, "EUC-JP"}, {20936, "GB2312"}, {20949, "EUC-KR"}, {21025, "IBM1025"},
    {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {38598, "ISO-8859-8"},
    {50220, "ISO-2022-JP"}, {50221, "ISO-2022-JP"}, {50222, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
    {51932, "EUC-JP"}, {51936, "EUC-CN"}, {51949, "EUC-KR"}, {54936, "GB18030"}, {65001, "UTF-8"},
    {708, "ASMO-708"}, {10017, "MAC-UK"}, {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"},
    {20261, "T.61-8BIT"}, {20269, "ISO_6937"},
  };
  return names;
}

struct TIconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using TIconv = std::unique_ptr<void, TIconvCloser>;

TIconv OpenToCodePage(const QByteArray& name)
{
  const iconv_t cd = iconv_open(name.constData(), "UTF-8");
  return TIconv(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Length of the UTF-8 sequence that starts with a lead byte.
int Utf8Length(unsigned char lead)
{
  if (lead >= 0xF0)
    return 4;
  if (lead >= 0xE0)
    return 3;
  if (lead >= 0xC0)
    return 2;
  return 1;
}

} // namespace

QByteArray TCodePage::IconvName(int codePage)
{
  const auto named = NamedCodePages().constFind(codePage);
  QList<QByteArray> candidates;
  if (named != NamedCodePages().constEnd())
    candidates << *named;
  // EBCDIC pages 20xxx are IBM's xxx.
  if (codePage > 20000 && codePage < 21000)
    candidates << "IBM" + QByteArray::number(codePage - 20000);
  candidates << "CP" + QByteArray::number(codePage) << "IBM" + QByteArray::number(codePage).rightJustified(3, '0');
  for (const QByteArray& name : candidates)
    if (OpenToCodePage(name))
      return name;
  return {};
}

bool TCodePage::IsSupported(int codePage)
{
  return codePage > 0 && !IconvName(codePage).isEmpty();
}

namespace {

// Whether a code page holds a character, asked of iconv once per character and remembered.
enum class THeld : uint8_t { Unknown, Yes, No };

// One converter per code page and thread, opened on first use; whether the code page writes the
// characters 1..127 as their own bytes, and which characters it holds.
struct TConverter {
  TIconv Cd;
  bool AsciiSame{false};
  std::vector<THeld> Bmp = std::vector<THeld>(0x10000, THeld::Unknown);
  std::unordered_map<char32_t, bool> Beyond;
};

// Output room for UTF-8 input: no code page, stateful ones with their shifts included, takes more.
size_t OutputRoom(size_t inBytes)
{
  return inBytes * 4 + 16;
}

// Text the code page holds whole, in one pass of iconv.
QByteArray Convert(iconv_t cd, const QString& text)
{
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  QByteArray in = text.toUtf8();
  QByteArray out(static_cast<qsizetype>(OutputRoom(static_cast<size_t>(in.size()))), '\0');
  char* src = in.data();
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  while (srcLeft > 0 && iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
    if (errno == E2BIG) {
      const qsizetype written = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + written;
      dstLeft = static_cast<size_t>(out.size() - written);
      continue;
    }
    // Every character was found held before: a converter that still refuses one gives its replacement
    // character, then goes on after it.
    const size_t skip = qMin<size_t>(srcLeft, Utf8Length(static_cast<unsigned char>(*src)));
    src += skip;
    srcLeft -= skip;
    if (dstLeft == 0)
      break;
    *dst++ = '?';
    --dstLeft;
  }
  // Stateful encodings (ISO-2022) close their shift state.
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.truncate(dst - out.data());
  return out;
}

bool IconvHolds(iconv_t cd, char32_t cp)
{
  QByteArray in = QString::fromUcs4(&cp, 1).toUtf8();
  char out[32];
  char* src = in.data();
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out;
  size_t dstLeft = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const bool held = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return held;
}

bool Holds(TConverter& c, char32_t cp)
{
  const auto cd = static_cast<iconv_t>(c.Cd.get());
  if (cp < 0x10000) {
    THeld& held = c.Bmp[cp];
    if (held == THeld::Unknown)
      held = IconvHolds(cd, cp) ? THeld::Yes : THeld::No;
    return held == THeld::Yes;
  }
  const auto found = c.Beyond.find(cp);
  if (found != c.Beyond.end())
    return found->second;
  return c.Beyond[cp] = IconvHolds(cd, cp);
}

TConverter* ConverterFor(int codePage)
{
  thread_local std::unordered_map<int, TConverter> converters;
  const auto found = converters.find(codePage);
  if (found != converters.end())
    return found->second.Cd ? &found->second : nullptr;
  TConverter& c = converters[codePage];
  const QByteArray name = codePage > 0 ? TCodePage::IconvName(codePage) : QByteArray();
  c.Cd = name.isEmpty() ? nullptr : OpenToCodePage(name);
  if (!c.Cd)
    return nullptr;
  QString ascii;
  for (char16_t ch = 1; ch < 128; ++ch)
    ascii += QChar(ch);
  c.AsciiSame = Convert(static_cast<iconv_t>(c.Cd.get()), ascii) == ascii.toLatin1();
  return &c;
}

bool IsAscii(const QString& text)
{
  for (QChar ch : text)
    if (ch.unicode() >= 128)
      return false;
  return true;
}

// The text with every character the code page lacks (a lone surrogate too) as '?': iconv then meets
// none, where each one it meets costs it a pass over the input around it. lacking counts them and
// first tells where the first was (-1 for none).
QString HeldText(TConverter& c, const QString& text, int& lacking, qsizetype& first)
{
  lacking = 0;
  first = -1;
  QString held;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    const QChar ch = text[i];
    qsizetype length = 1;
    char32_t cp = ch.unicode();
    bool ok = !ch.isSurrogate();
    if (ch.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(ch, text[i + 1]);
      length = 2;
      ok = true;
    }
    ok = ok && Holds(c, cp);
    if (!ok && lacking++ == 0) {
      first = i;
      held.reserve(n);
      held.append(text.constData(), i);
    }
    if (!ok)
      held += u'?';
    else if (lacking > 0)
      held.append(text.constData() + i, length);
    i += length;
  }
  return lacking > 0 ? held : text;
}

// The text in the code page, what it lacks as '?', counted and placed as HeldText does.
QByteArray ToCodePage(const QString& text, int codePage, int& lacking, qsizetype& first)
{
  TConverter* c = ConverterFor(codePage);
  if (!c)
    throw EVantrelError(QStringLiteral("Code page %1 is not supported.").arg(codePage));
  lacking = 0;
  first = -1;
  // Most label data is plain ASCII, which most code pages write unchanged.
  if (c->AsciiSame && IsAscii(text))
    return text.toLatin1();
  return Convert(static_cast<iconv_t>(c->Cd.get()), HeldText(*c, text, lacking, first));
}

} // namespace

QByteArray TCodePage::FromUnicode(const QString& text, int codePage, int* unmapped)
{
  int lacking = 0;
  qsizetype first = -1;
  const QByteArray bytes = ToCodePage(text, codePage, lacking, first);
  if (unmapped)
    *unmapped += lacking;
  return bytes;
}

QByteArray TCodePage::FromUnicodeWhole(const QString& text, int codePage)
{
  int lacking = 0;
  qsizetype first = -1;
  const QByteArray bytes = ToCodePage(text, codePage, lacking, first);
  if (lacking > 0) {
    const qsizetype length = text[first].isHighSurrogate() && first + 1 < text.size() ? 2 : 1;
    throw EVantrelError(QStringLiteral("Code page %1 cannot hold \"%2\" (character %3 of the text).")
                          .arg(codePage)
                          .arg(text.mid(first, length))
                          .arg(first + 1));
  }
  return bytes;
}
