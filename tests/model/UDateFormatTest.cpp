/*
 * Tests the date formatting functions: the pattern letters of FormatDateTime, the named codes of
 * FormatDateCode and the replaceable clock behind NowDateTime. Every expectation uses the C
 * locale, so month names, day names and short formats do not depend on the machine running the
 * tests.
 */
#include <gtest/gtest.h>

#include "model/UDateFormat.h"

namespace {

const QLocale KC(QLocale::C);

QDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

// One pattern, the moment it formats and the text expected.
struct TPatternCase {
  const char* pattern;
  QDateTime when;
  const char* expected;
};

} // namespace

TEST(DateFormat, PatternLettersAreTheSystemsOwn)
{
  const QDateTime t = At(2024, 3, 7, 14, 5, 9, 42);
  const TPatternCase cases[] = {
    {"yyyy-mm-dd", t, "2024-03-07"},
    {"yyyymmdd", t, "20240307"},
    {"yymmdd", t, "240307"},
    {"yyy", t, "2024"},
    {"y", t, "24"},
    {"d/m/yy", t, "7/3/24"},
    {"hh:nn:ss", t, "14:05:09"},
    {"hhnnss", t, "140509"},
    {"hh:mm:ss", t, "14:05:09"},      // "mm" right after an hour is minutes
    {"hh:MM:ss", t, "14:05:09"},
    {"mm hh:mm", t, "03 14:05"},
    {"h:n:s.zzz", t, "14:5:9.042"},
    {"HH:NN", t, "14:05"},
    {"mmm mmmm", t, "Mar March"},
    {"ddd dddd", t, "Thu Thursday"},
    {"hh:nn am/pm", t, "02:05 pm"},
    {"hh:nn AM/PM", At(2024, 3, 7, 9, 5), "09:05 AM"},
    {"h a/p", At(2024, 3, 7, 0, 30), "12 a"},
    {"'yyyy'\"mm\"yyyy", t, "yyyymm2024"},
    {"'Lot:' yy", t, "Lot: 24"},
    {"Lot", t, "Lo14:05:09"},               // "t" is the short time (seconds in the C locale)
  };
  for (const TPatternCase& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.when, KC), QString::fromUtf8(c.expected))
      << c.pattern;
  // "c" gives the short date, with the time appended only when it is not midnight, as the two
  // expectations show.
  EXPECT_EQ(FormatDateTime("c", At(2024, 3, 7), KC), KC.toString(QDate(2024, 3, 7), QLocale::ShortFormat));
  EXPECT_EQ(FormatDateTime("c", t, KC), KC.toString(QDate(2024, 3, 7), QLocale::ShortFormat) + " 14:05:09");
}

TEST(DateFormat, DateCodes)
{
  // Here "y" gives the last digit of the year, 6 for 2026, where FormatDateTime's "y" gave two; ma
  // writes months 10 to 12 as A to C, m_AL all months as A to L, and da days 10 to 31 as A to V.
  const TPatternCase cases[] = {
    {"week", At(2021, 1, 3), "53"},
    {"week", At(2024, 1, 1), "01"},
    {"y", At(2026, 5, 1), "6"},
    {"ma", At(2026, 1, 1), "1"},
    {"ma", At(2026, 10, 1), "A"},
    {"ma", At(2026, 12, 1), "C"},
    {"m_AL", At(2026, 1, 1), "A"},
    {"m_AL", At(2026, 12, 1), "L"},
    {"da", At(2026, 1, 10), "A"},
    {"da", At(2026, 1, 31), "V"},
    {"da_34", At(2026, 1, 18), "J"},
    {"da_34", At(2026, 1, 31), "X"},
    {"dayofweek", At(2024, 3, 10), "7"},
    {"dayofweek", At(2024, 3, 11), "1"},
    {"dayofyear", At(2026, 2, 1), "032"},
    {"date_cnt_20170101_36", At(2017, 1, 1, 23, 59), "000"},
    {"date_cnt_20170101_36", At(2017, 2, 6), "010"},
    {"date_cnt_20170101_36", At(2026, 6, 1), "2NI"},
    {"hex_year", At(2026, 1, 1), "7EA"},
    {"hex_day", At(2026, 1, 5), "05"},
    {"hex_day", At(2026, 1, 31), "1F"},
    {"Week", At(2026, 1, 5), "Week"},  // codes are case-sensitive; "W" and "e", "k" are literal
    {"yyyy-mm-dd", At(2026, 1, 5), "2026-01-05"},
  };
  // date_cnt_20170101_36 counts whole days since 2017-01-01 in three base-36 digits, ignoring the
  // time: 2026-06-01 is 3438 days on, 2 × 1296 + 23 × 36 + 18, giving 2NI; hex_year 2026 is 7EA.
  for (const TPatternCase& c : cases)
    EXPECT_EQ(FormatDateCode(QString::fromUtf8(c.pattern), c.when, KC), QString::fromUtf8(c.expected))
      << c.pattern << " " << c.when.toString(Qt::ISODate).toStdString();
}

TEST(DateFormat, ClockCanBeFixed)
{
  // The clock is shared state; passing nullptr afterwards returns NowDateTime to the real time so
  // later tests are not pinned to 2030.
  SetDateClock([] { return At(2030, 6, 1, 8, 0); });
  EXPECT_EQ(NowDateTime(), At(2030, 6, 1, 8, 0));
  SetDateClock(nullptr);
  EXPECT_GE(NowDateTime().date().year(), 2024);
}
