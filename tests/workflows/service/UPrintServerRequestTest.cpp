/*
 * Tests three TPrintServerRequest helpers. CheckSNValue throws an EVantrelError whose message
 * names the first rule a serial value breaks. SplitFileNames splits the semicolon-separated
 * FILE_NAME list. ReadDecimal reads numbers written with a point whatever the default QLocale.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "model/ULabelSN.h"
#include "platform/UError.h"
#include "workflows/service/UPrintServerRequest.h"

namespace {

// Turns CheckSNValue's result into text, "ok" on success or the thrown message, so each case
// compares one string.
QString CheckMessage(const TLabelSN& sn, const QString& value)
{
  try {
    TPrintServerRequest::CheckSNValue(TPrintServerTexts(), sn, value);
    return "ok";
  } catch (const EVantrelError& e) {
    return e.Message();
  }
}

} // namespace

TEST(TPrintServerRequestTest, CheckSNValueRulesInOrder)
{
  const struct {
    int Style;
    int Step;
    const char* First;
    const char* Last;
    int Len;
    const char* Value;
    const char* Result;
  } cases[] = {
    {0, 1, "1", "999", 5, "", "序列号不能为空"},
    {0, 1, "1", "999", 5, "12A", "序列号存在不合法字符"},
    {1, 1, "1", "FFF", 5, "1a", "序列号存在不合法字符"},
    {1, 1, "1", "FFF", 5, "1A", "ok"},
    {0, 1, "1", "999", 5, "1000", "序列号超出范围"},
    {0, 1, "5", "999", 5, "4", "序列号超出范围"},
    {0, 1, "5", "999", 5, "0005", "ok"},
    {0, -1, "999", "5", 5, "4", "序列号超出范围"},
    {0, -1, "999", "5", 5, "1000", "序列号超出范围"},
    {0, -1, "999", "5", 5, "500", "ok"},
    {0, 0, "5", "9", 5, "1", "ok"},
    {0, 0, "5", "9", 3, "0001", "序列号长度太长"},
    {3, 1, "1", "ZZ", 5, "I", "序列号存在不合法字符"},
    {7, 1, "1", "9", 5, "1", "序列号存在不合法字符"},
  };
  // The rules run in order: empty, characters the style does not allow, then the range between
  // ValueFirst and ValueLast, then length against SNLen. With step -1 the range runs from
  // ValueLast up to ValueFirst, step 0 skips the range check, and leading zeros as in "0005" are
  // allowed.
  for (const auto& c : cases) {
    TLabelSN sn("sn");
    sn.Style = c.Style;
    sn.ValueStep = c.Step;
    sn.ValueFirst = c.First;
    sn.ValueLast = c.Last;
    sn.SNLen = c.Len;
    EXPECT_EQ(CheckMessage(sn, c.Value), QString::fromUtf8(c.Result)) << c.Value;
  }
}

TEST(TPrintServerRequestTest, FileNamesKeepInnerEmptyPiecesOnly)
{
  const struct {
    const char* Text;
    QStringList Names;
  } cases[] = {
    {"", {}}, {"a", {"a"}}, {"a;", {"a"}}, {"a;;b", {"a", "", "b"}}, {";", {""}}, {"a;b;;", {"a", "b", ""}},
  };
  // Only one trailing empty piece is dropped: "a;" gives ["a"], ";" gives [""], and "a;b;;" keeps
  // one empty name.
  for (const auto& c : cases)
    EXPECT_EQ(TPrintServerRequest::SplitFileNames(c.Text), c.Names) << c.Text;
}

TEST(TPrintServerRequestTest, DecimalsAreReadWithAPointInAnyLocale)
{
  // The German locale writes decimals with a comma; ReadDecimal must still take "2.5", reject
  // "2,5" and allow blanks around the number.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(TPrintServerRequest::ReadDecimal("2.5"), 2.5);
  EXPECT_EQ(TPrintServerRequest::ReadDecimal(" 60 "), 60.0);
  EXPECT_FALSE(TPrintServerRequest::ReadDecimal("2,5"));
  EXPECT_FALSE(TPrintServerRequest::ReadDecimal("abc"));
  // Restores the default locale so that later tests do not read numbers under German rules.
  QLocale::setDefault(QLocale::system());
}
