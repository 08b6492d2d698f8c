#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

// Date-time patterns as labels, print jobs and print records write them. The letters are this
// system's own, not Qt's: "d", "m", "y" date parts, "h", "n", "s", "z" time parts ("m" or "mm"
// right after an hour means minutes), "ddd"/"dddd" day names, "mmm"/"mmmm" month names,
// "ddddd"/"dddddd" the locale's short and long date, "t"/"tt" short and long time, "c" date and
// time, "am/pm", "a/p" and "ampm" a 12-hour clock, "/" and ":" the locale's separators and quoted
// text literal. Letters are case-insensitive.
QString FormatDateTime(const QString& pattern, const QDateTime& value,
                       const QLocale& locale = QLocale::system());

// The date codes of date tags ("week", "ma", "da_34", ...); any other code is a pattern above.
QString FormatDateCode(const QString& code, const QDateTime& value,
                       const QLocale& locale = QLocale::system());

// The current local date and time; tests replace the clock to get fixed dates.
using TDateClock = std::function<QDateTime()>;
QDateTime NowDateTime();
void SetDateClock(TDateClock clock);
