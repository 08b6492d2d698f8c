#include <gtest/gtest.h>

#include "barcode/UCodePage.h"
#include "platform/UError.h"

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

TEST(CodePage, UnknownCodePagesAreRefused)
{
  EXPECT_TRUE(TCodePage::IsSupported(932));
  EXPECT_TRUE(TCodePage::IsSupported(37));
  EXPECT_FALSE(TCodePage::IsSupported(0));
  EXPECT_FALSE(TCodePage::IsSupported(12345));
  EXPECT_THROW(TCodePage::FromUnicode("a", 12345), EVantrelError);
}
