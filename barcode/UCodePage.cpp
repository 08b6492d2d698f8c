#include "UCodePage.h"

#include <QHash>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <unordered_map>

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

// One converter per code page and thread, opened on first use, and whether the code page writes the
// characters 1..127 as their own bytes.
struct TConverter {
  TIconv Cd;
  bool AsciiSame{false};
};

QByteArray Convert(iconv_t cd, const QString& text, int* unmapped)
{
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  QByteArray in = text.toUtf8();
  QByteArray out(in.size() * 4 + 16, '\0');
  char* src = in.data();
  size_t srcLeft = static_cast<size_t>(in.size());
  char* dst = out.data();
  size_t dstLeft = static_cast<size_t>(out.size());
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
      break;
    if (errno != EILSEQ && errno != EINVAL)
      break;
    // A character the code page lacks: the replacement character, then the next character.
    const size_t skip = qMin<size_t>(srcLeft, Utf8Length(static_cast<unsigned char>(*src)));
    src += skip;
    srcLeft -= skip;
    *dst++ = '?';
    --dstLeft;
    if (unmapped)
      ++*unmapped;
  }
  // Stateful encodings (ISO-2022) close their shift state.
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.truncate(dst - out.data());
  return out;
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
  c.AsciiSame = Convert(static_cast<iconv_t>(c.Cd.get()), ascii, nullptr) == ascii.toLatin1();
  return &c;
}

bool IsAscii(const QString& text)
{
  for (QChar ch : text)
    if (ch.unicode() >= 128)
      return false;
  return true;
}

} // namespace

QByteArray TCodePage::FromUnicode(const QString& text, int codePage, int* unmapped)
{
  TConverter* c = ConverterFor(codePage);
  if (!c)
    throw EVantrelError(QStringLiteral("Code page %1 is not supported.").arg(codePage));
  // Most label data is plain ASCII, which most code pages write unchanged.
  if (c->AsciiSame && IsAscii(text))
    return text.toLatin1();
  return Convert(static_cast<iconv_t>(c->Cd.get()), text, unmapped);
}
