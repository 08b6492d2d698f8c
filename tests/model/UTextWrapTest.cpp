/*
 * Checks how WrapLineToWidth splits one string into lines that fit a pixel limit, and how
 * WrapLinesToWidth adds up the results for several strings. Text is measured with a 40-pixel Arial
 * font. Each limit is the measured width of a fitting text rather than a fixed number, so the
 * cases hold whatever the glyph widths turn out to be. The overflow flag is expected only when a
 * trailing comma, dash or ideographic full stop is kept on a line past the limit.
 */
#include <QFont>
#include <gtest/gtest.h>

#include "model/UTextWrap.h"

namespace {

class UTextWrapTest : public ::testing::Test {
protected:
  UTextWrapTest()
  {
    FFont.setPixelSize(40);
  }
  // The same extra per-character spacing is passed here as to the wrap call, so the limit is
  // measured the way the wrap measures.
  int Width(const QString& text, int extra = 0) const { return TextExtentWithExtra(text, Metrics(), extra); }
  QFontMetricsF Metrics() const { return QFontMetricsF(FFont); }

  QFont FFont{"Arial"};
};

struct TWrapCase {
  QString text;
  QString fitting; // the limit is the width of this text
  int extra;
  QStringList lines;
  bool overflow;
};

TEST_F(UTextWrapTest, BreaksAtTheLimit)
{
  // Traced cases: "ABABA" against the width of "AB" gives "AB", "AB", "A". Empty text still yields
  // one empty line, so the count is 1.
  const TWrapCase cases[] = {
    {"ABC", "AB", 0, {"AB", "C"}, false},
    {"AB,", "AB", 0, {"AB,"}, true},        // a comma that does not fit overhangs
    {"AB-C", "AB", 0, {"AB-", "C"}, true},  // so does a dash
    {"AB\u3002C", "AB", 0, {"AB\u3002", "C"}, true},
    {"ABCD", "ABCD", 0, {"ABCD"}, false},
    {"ABABA", "AB", 0, {"AB", "AB", "A"}, false},
    {"ABC", "AB", 3, {"AB", "C"}, false},   // extra spacing counts per character
    {"", "A", 0, {""}, false},
  };
  for (const auto& c : cases) {
    QStringList list;
    bool overflow = false;
    // The returned count must equal the number of lines appended to the list.
    const int count = WrapLineToWidth(c.text, Width(c.fitting, c.extra), Metrics(), overflow, c.extra, list);
    EXPECT_EQ(list, c.lines) << c.text.toStdString();
    EXPECT_EQ(count, c.lines.size()) << c.text.toStdString();
    EXPECT_EQ(overflow, c.overflow) << c.text.toStdString();
  }
}

TEST_F(UTextWrapTest, ExtraSpacingMakesLinesShorter)
{
  QStringList list;
  bool overflow = false;
  // The limit is the plain width of "ABC", but the wrap adds 5 per character, so the whole string
  // no longer fits.
  WrapLineToWidth("ABC", Width("ABC"), Metrics(), overflow, 5, list);
  EXPECT_EQ(list, QStringList({"AB", "C"}));
}

TEST_F(UTextWrapTest, CharacterWiderThanTheLimitStillMakesALine)
{
  QStringList list;
  bool overflow = false;
  // A 1-pixel limit is narrower than any glyph, yet each W gets a line of its own. W is not
  // punctuation, so nothing counts as overflow.
  EXPECT_EQ(WrapLineToWidth("WWW", 1, Metrics(), overflow, 0, list), 3);
  EXPECT_EQ(list, QStringList({"W", "W", "W"}));
  EXPECT_FALSE(overflow);
}

TEST_F(UTextWrapTest, SurrogatePairsStayTogether)
{
  const QString face = QString::fromUcs4(U"\U0001F600");
  QStringList list;
  bool overflow = false;
  // The emoji takes two UTF-16 units, and each line must hold both of them rather than a lone
  // half.
  EXPECT_EQ(WrapLineToWidth(face + face, 1, Metrics(), overflow, 0, list), 2);
  EXPECT_EQ(list, QStringList({face, face}));
}

TEST_F(UTextWrapTest, ListsOfLinesAddUp)
{
  QStringList list;
  bool overflow = false;
  // The count is 4, from 2 + 1 + 1. Overflow from "AB," stays set across the whole list, and the
  // empty string still gives one empty line.
  EXPECT_EQ(WrapLinesToWidth({"ABC", "AB,", ""}, Width("AB"), Metrics(), overflow, 0, list), 4);
  EXPECT_EQ(list, QStringList({"AB", "C", "AB,", ""}));
  EXPECT_TRUE(overflow);
}

} // namespace
