/*
 * Tests code page conversion. It checks the bytes produced for several pages, and the '?' that
 * stands in for characters a page lacks. It checks the strict variant, which refuses instead and
 * names the first lacking character, and that conversion time stays linear on texts full of
 * lacking characters. It also checks that unknown code pages are refused.
 */
#include <gtest/gtest.h>

#include "barcode/UCodePage.h"
#include "platform/UError.h"
#include "TestSupport.h"

TEST(CodePage, TextToBytes)
{
  const struct {
    int CodePage;
    QString Text;
    QByteArray Bytes;
  } cases[] = {
    {932, QString::fromUtf8("日本"), QByteArray("\x93\xfa\x96\x7b")},
    {932, QString::fromUtf8("～①"), QByteArray("\x81\x60\x87\x40")}, // Windows' own Shift_JIS
    {936, QString::fromUtf8("中文"), QByteArray("\xd6\xd0\xce\xc4")},
    {936, QString::fromUtf8("€"), QByteArray("\x80")},
    {54936, QString::fromUtf8("€"), QByteArray("\xa2\xe3")},
    {950, QString::fromUtf8("中"), QByteArray("\xa4\xa4")},
    {1251, QString::fromUtf8("Жa"), QByteArray("\xc6" "a")},
    {437, QString::fromUtf8("é"), QByteArray("\x82")},
    {28591, QString::fromUtf8("é"), QByteArray("\xe9")},
    {65001, QString::fromUtf8("é"), QByteArray("\xc3\xa9")},
    {20127, "abc", "abc"},
    // Characters the code page lacks become '?'.
    {1251, QString::fromUtf8("a中b"), "a?b"},
    {437, QString::fromUtf8("中😀x"), "??x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCodePage::FromUnicode(c.Text, c.CodePage), c.Bytes) << c.CodePage << " " << c.Text.toStdString();
}

// Symbols take a value only as the code page holds it whole: the first character it lacks is named.
TEST(CodePage, WholeTextOrARefusalNamingTheCharacter)
{
  // When every character fits, the strict variant returns the same bytes as the plain one.
  EXPECT_EQ(TCodePage::FromUnicodeWhole(QString::fromUtf8("中文123"), 936), QByteArray("\xd6\xd0\xce\xc4" "123"));
  EXPECT_EQ(TCodePage::FromUnicodeWhole("abc", 1251), "abc");
  const struct {
    int CodePage;
    QString Text;
    QString Message;
    // The number of characters the plain conversion reports as lacking; most cases lack just one.
    int Lacking{1};
  } refused[] = {
    {1251, QString::fromUtf8("中文123"), QString::fromUtf8("Code page 1251 cannot hold \"中\" (character 1 of the text)."), 2},
    {437, QString::fromUtf8("x😀"), QString::fromUtf8("Code page 437 cannot hold \"😀\" (character 2 of the text).")},
    {936, QString("a") + QChar(0xDC00), QString("Code page 936 cannot hold \"") + QChar(0xDC00) + "\" (character 2 of the text)."},
    {28591, QString::fromUtf8("é€"), QString::fromUtf8("Code page 28591 cannot hold \"€\" (character 2 of the text).")},
  };
  for (const auto& c : refused) {
    int unmapped = 0;
    // The third argument receives the count of lacking characters: "中文123" in 1251 lacks 2.
    TCodePage::FromUnicode(c.Text, c.CodePage, &unmapped);
    EXPECT_EQ(unmapped, c.Lacking) << c.CodePage;
    try {
      TCodePage::FromUnicodeWhole(c.Text, c.CodePage);
      ADD_FAILURE() << c.CodePage;
    } catch (const EVantrelError& e) {
      // The message names the code page, the character, and its 1-based position in characters:
      // the emoji after "x" is character 2, though it takes two UTF-16 units.
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

// Characters a code page lacks once cost iconv a pass over the text around each of them: a megabyte of
// them took half a minute. Now a text costs its length, whatever it holds.
TEST(CodePage, ConversionTimeIsLinearInTheText)
{
  // Both texts are 2^20 UTF-16 units: 1,048,576 copies of one character, or 2^19 pairs.
  const QString lacking = QString::fromUtf8("中").repeated(1 << 20);
  const QString mixed = QString::fromUtf8("a中").repeated(1 << 19);
  const double start = ProcessCpuSeconds();
  int unmapped = 0;
  // Each lacking character becomes a single '?'.
  EXPECT_EQ(TCodePage::FromUnicode(lacking, 1251, &unmapped), QByteArray(1 << 20, '?'));
  EXPECT_EQ(TCodePage::FromUnicode(mixed, 437, &unmapped).left(4), "a?a?");
  // In 936 the character is held, at two bytes each; no counter is passed here.
  EXPECT_EQ(TCodePage::FromUnicode(lacking, 936).size(), 2 << 20);
  // The counter is added to, not reset: 2^20 from the first call plus 2^19 from the second.
  EXPECT_EQ(unmapped, (1 << 20) + (1 << 19));
  // The limit is CPU time: 2 s, or 10 s in sanitized builds.
  EXPECT_LT(ProcessCpuSeconds() - start, KSanitized ? 10 : 2);
}

TEST(CodePage, UnknownCodePagesAreRefused)
{
  EXPECT_TRUE(TCodePage::IsSupported(932));
  EXPECT_TRUE(TCodePage::IsSupported(37));
  EXPECT_FALSE(TCodePage::IsSupported(0));
  EXPECT_FALSE(TCodePage::IsSupported(12345));
  // A code page that IsSupported rejects makes conversion throw EVantrelError.
  EXPECT_THROW(TCodePage::FromUnicode("a", 12345), EVantrelError);
}
