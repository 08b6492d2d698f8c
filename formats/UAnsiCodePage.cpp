#include "formats/UAnsiCodePage.h"

#include <QStringDecoder>
#include <QtGlobal>
#include <atomic>

namespace {

// Until the interface language is known the program speaks Simplified Chinese.
std::atomic<int> GInterfaceCodePage{936};

struct TLanguagePage {
  const char* Languages;  // ISO 639 codes, each followed by a space
  int CodePage;
};

// Windows' system code pages by language; every language not listed writes Windows-1252.
const TLanguagePage KLanguagePages[] = {
  {"ja ", 932},
  {"ko ", 949},
  {"th ", 874},
  {"vi ", 1258},
  {"cs hu pl sk sl hr ro sq bs tk ", 1250},
  {"ru uk be bg mk sr kk ky mn tt ba tg sah ", 1251},
  {"el ", 1253},
  {"tr az uz ", 1254},
  {"he iw yi ", 1255},
  {"ar fa ur ps ug sd ckb ", 1256},
  {"lt lv et ", 1257},
};

// The code page's name for the decoder.
const char* DecoderName(int codePage)
{
  switch (codePage) {
  case 936: return "GB18030";
  case 950: return "Big5";
  case 949: return "CP949";
  case 932: return "Shift_JIS";
  case 874: return "windows-874";
  case 1250: return "windows-1250";
  case 1251: return "windows-1251";
  case 1253: return "windows-1253";
  case 1254: return "windows-1254";
  case 1255: return "windows-1255";
  case 1256: return "windows-1256";
  case 1257: return "windows-1257";
  case 1258: return "windows-1258";
  default: return "windows-1252";
  }
}

} // namespace

int LocaleAnsiCodePage(const QByteArray& locale)
{
  // language[_territory][.codeset][@modifier]
  const qsizetype end = locale.indexOf('@');
  const QByteArray modifier = end < 0 ? QByteArray() : locale.mid(end + 1);
  QByteArray name = locale.left(end < 0 ? locale.size() : end);
  name.truncate(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
  const qsizetype underscore = name.indexOf('_');
  const QByteArray language = name.left(underscore < 0 ? name.size() : underscore).toLower();
  const QByteArray territory = underscore < 0 ? QByteArray() : name.mid(underscore + 1).toUpper();
  if (language.isEmpty() || language == "c" || language == "posix")
    return 0;
  if (language == "zh")
    return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
  // Serbian and Uzbek are written in two scripts; the locale's modifier tells which.
  if (language == "sr" && modifier == "latin")
    return 1250;
  if (language == "uz" && modifier == "cyrillic")
    return 1251;
  for (const TLanguagePage& page : KLanguagePages)
    if (QByteArray(" ").append(page.Languages).contains(' ' + language + ' '))
      return page.CodePage;
  return 1252;
}

void SetInterfaceAnsiCodePage(int codePage)
{
  GInterfaceCodePage = codePage;
}

int InterfaceAnsiCodePage()
{
  return GInterfaceCodePage;
}

int AnsiCodePage()
{
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const QByteArray locale = qgetenv(variable);
    if (!locale.isEmpty()) {
      const int codePage = LocaleAnsiCodePage(locale);
      return codePage ? codePage : InterfaceAnsiCodePage();
    }
  }
  return InterfaceAnsiCodePage();
}

QStringDecoder AnsiDecoder()
{
  QStringDecoder decoder(DecoderName(AnsiCodePage()));
  // Where the platform lacks the code page, Latin-1 still keeps every byte.
  if (!decoder.isValid())
    return QStringDecoder(QStringConverter::Latin1);
  return decoder;
}

QString DecodeAnsiText(const QByteArray& bytes)
{
  return AnsiDecoder().decode(bytes);
}
