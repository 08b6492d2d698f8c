/*
 * Tests that map POSIX locale names to Windows ANSI code pages, choose among the locale
 * environment variables, and decode unmarked text files in the code page that the locale gives.
 */
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/UAnsiCodePage.h"
#include "formats/UPlainFile.h"

namespace {

TEST(AnsiCodePageTest, LocaleNamesTheCodePage)
{
  // Language and territory decide. Chinese of TW, HK and MO gives 950 and other Chinese 936. The
  // @latin and @cyrillic modifiers switch sr and uz. C, POSIX and empty names give 0.
  const std::pair<const char*, int> cases[] = {
      {"zh_CN.UTF-8", 936}, {"zh_SG", 936},    {"zh", 936},           {"zh_TW.Big5", 950}, {"zh_HK.UTF-8", 950},
      {"zh_MO", 950},       {"ko_KR.UTF-8", 949}, {"ja_JP.eucJP", 932}, {"en_US.UTF-8", 1252}, {"de_DE@euro", 1252},
      {"pt_BR", 1252},      {"fr_CA.UTF-8", 1252}, {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},     {"sr_RS@latin", 1250},
      {"ru_RU.KOI8-R", 1251}, {"uk_UA", 1251},  {"sr_RS", 1251},       {"uz_UZ@cyrillic", 1251}, {"el_GR", 1253},
      {"tr_TR.UTF-8", 1254}, {"uz_UZ", 1254},   {"he_IL", 1255},       {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},
      {"lt_LT", 1257},      {"et_EE", 1257},    {"th_TH.UTF-8", 874},  {"vi_VN", 1258},      {"C", 0},
      {"POSIX", 0},         {"C.UTF-8", 0},     {"C.utf8", 0},         {"", 0},
  };
  for (const auto& [locale, codePage] : cases)
    EXPECT_EQ(LocaleAnsiCodePage(locale), codePage) << locale;
}

// The first locale variable that is set and not empty decides; one that names no language leaves
// it to the interface language.
TEST(AnsiCodePageTest, EnvironmentAsPosixReadsIt)
{
  // The interface code page is process state, so it is saved here and put back after the cases.
  const int interface = InterfaceAnsiCodePage();
  SetInterfaceAnsiCodePage(949);
  const struct {
    const char* LcAll;
    const char* LcCtype;
    const char* Lang;
    int CodePage;
  } cases[] = {
      {"de_DE.UTF-8", "zh_TW", "ja_JP", 1252}, {"", "zh_TW", "ja_JP", 950}, {"", "", "ja_JP", 932},
      {"", "", "", 949},                        {"C.UTF-8", "ja_JP", "", 949}, {"", "POSIX", "ru_RU", 949},
  };
  for (const auto& c : cases) {
    TLocaleEnv env(c.LcAll, c.LcCtype, c.Lang);
    EXPECT_EQ(AnsiCodePage(), c.CodePage) << c.LcAll << "|" << c.LcCtype << "|" << c.Lang;
  }
  SetInterfaceAnsiCodePage(interface);
}

// Text in each code page, without a mark and not UTF-8, reads back under a locale of its language.
TEST(AnsiCodePageTest, TextFilesReadInTheLocalesCodePage)
{
  const struct {
    const char* Locale;
    const char* Encoder;
    const char* Text;
  } cases[] = {
      {"zh_CN.UTF-8", "GB18030", "苹果 条码 0012"},    {"zh_TW.UTF-8", "Big5", "蘋果 條碼 0012"},
      {"ko_KR.UTF-8", "CP949", "사과 바코드 0012"},     {"ja_JP.UTF-8", "Shift_JIS", "りんご バーコード 0012"},
      {"en_GB.UTF-8", "windows-1252", "Café Crème Mug 050 €"}, {"pl_PL.UTF-8", "windows-1250", "Zażółć gęślą"},
      {"ru_RU.UTF-8", "windows-1251", "Кружка 050"},   {"el_GR.UTF-8", "windows-1253", "Κούπα 050"},
      {"tr_TR.UTF-8", "windows-1254", "Kupa ğış 050"}, {"he_IL.UTF-8", "windows-1255", "ספל 050"},
      {"ar_EG.UTF-8", "windows-1256", "كوب 050"},      {"lv_LV.UTF-8", "windows-1257", "Krūze ķēde"},
      {"th_TH.UTF-8", "windows-874", "แก้ว 050"},      {"vi_VN.UTF-8", "windows-1258", "Đơn giá 050"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    QStringEncoder encoder(c.Encoder);
    const QByteArray bytes = encoder.encode(text);
    // The encoder's error flag is checked so that no case compares against bytes the encoder
    // failed to produce.
    ASSERT_FALSE(encoder.hasError()) << c.Encoder;
    TLocaleEnv env("", "", c.Locale);
    EXPECT_EQ(DecodeTextFile(bytes), text) << c.Locale;
  }
}

} // namespace
