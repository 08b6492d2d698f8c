/*
 * Formats a date and time by a pattern written in this program's own letters, and turns the named
 * date codes of date tags into text. TDateFormatter reads the pattern left to right. Each Step
 * takes a run of one letter and appends its part to the output. It remembers the last letter so
 * that an "m" after an hour becomes minutes, and it looks ahead from an hour for an am/pm marker
 * to choose the 12-hour clock. FormatDateCode tries its fixed codes first and hands any other code
 * to the formatter. NowDateTime reads a replaceable clock held in a function-local static.
 */
#include "model/UDateFormat.h"

#include <QRegularExpression>

#include "model/ULabelSN.h"

namespace {

// Zero-pads to at least this many places without cutting longer values: Padded(7, 2) gives "07",
// Padded(123, 2) gives "123".
QString Padded(int value, int digits)
{
  return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// The first separator of a locale's own pattern, so "/" and ":" follow the user's settings.
QString SeparatorOf(const QString& localePattern, const QString& fallback)
{
  // A short date pattern "dd.MM.yyyy" gives "."; letters, quote marks and spaces are skipped.
  for (QChar c : localePattern)
    if (!c.isLetter() && c != u'\'' && !c.isSpace())
      return QString(c);
  return fallback;
}

QString LongTimeText(const QTime& time, const QLocale& locale)
{
  // The locale's long time names the zone, which times on labels never show.
  QString fmt = locale.timeFormat(QLocale::LongFormat);
  // Removes each run of "t" together with the spaces before it, so "HH:mm:ss t" becomes
  // "HH:mm:ss".
  fmt.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return locale.toString(time, fmt);
}

bool StartsWithNoCase(const QString& text, qsizetype pos, QLatin1StringView word)
{
  return QStringView(text).mid(pos).startsWith(word, Qt::CaseInsensitive);
}

// Walks the pattern once, keeping the state that decides what "m" and "h" mean.
class TDateFormatter {
public:
  TDateFormatter(const QString& pattern, const QDateTime& value, const QLocale& locale)
    : FPattern(pattern), FDate(value.date()), FTime(value.time()), FLocale(locale) {}

  QString Run()
  {
    while (FPos < FPattern.size())
      Step();
    return FOut;
  }

private:
  // The starter is already consumed, so the count begins at 1; only characters equal to the
  // starter count, so "Mm" is two runs of one.
  int TakeCount(QChar starter)
  {
    int count = 1;
    while (FPos < FPattern.size() && FPattern[FPos] == starter) {
      ++count;
      ++FPos;
    }
    return count;
  }

  // An hour shows on a 12-hour clock when an am/pm marker follows before the next hour.
  bool TwelveHourAhead() const
  {
    // Either quote mark switches quoting, so letters inside quoted text are not taken as markers.
    bool quoted = false;
    for (qsizetype p = FPos; p < FPattern.size(); ++p) {
      const QChar c = FPattern[p];
      if (c == u'\'' || c == u'"')
        quoted = !quoted;
      else if (!quoted && (c == u'h' || c == u'H'))
        return false;
      else if (!quoted && (c == u'a' || c == u'A'))
        return StartsWithNoCase(FPattern, p, QLatin1StringView("am/pm")) ||
               StartsWithNoCase(FPattern, p, QLatin1StringView("a/p")) ||
               StartsWithNoCase(FPattern, p, QLatin1StringView("ampm"));
    }
    return false;
  }

  void Step()
  {
    const QChar starter = FPattern[FPos++];
    QChar token = starter.toUpper();
    if (token >= u'A' && token <= u'Z') {
      // Only letters update FLastToken, so separators between hour and minute keep the minute
      // reading: "hh:mm" gives hour then minutes, while "hh dd mm" reads mm as the month.
      if (token == u'M' && FLastToken == u'H')
        token = u'N';
      FLastToken = token;
    }
    switch (token.unicode()) {
    case u'Y': Year(TakeCount(starter)); break;
    case u'M': Month(TakeCount(starter)); break;
    case u'D': Day(TakeCount(starter)); break;
    case u'H': Hour(TakeCount(starter)); break;
    // Minutes, seconds and milliseconds pad to the letter count capped at 2, 2 and 3: "n" gives 5,
    // "nn" gives 05.
    case u'N': FOut += Padded(FTime.minute(), std::min(TakeCount(starter), 2)); break;
    case u'S': FOut += Padded(FTime.second(), std::min(TakeCount(starter), 2)); break;
    case u'Z': FOut += Padded(FTime.msec(), std::min(TakeCount(starter), 3)); break;
    case u'T':
      FOut += TakeCount(starter) == 1 ? FLocale.toString(FTime, QLocale::ShortFormat)
                                      : LongTimeText(FTime, FLocale);
      break;
    case u'A': AmPm(starter); break;
    case u'C': DateAndTime(); break;
    case u'/': FOut += SeparatorOf(FLocale.dateFormat(QLocale::ShortFormat), QStringLiteral("/")); break;
    case u':': FOut += SeparatorOf(FLocale.timeFormat(QLocale::ShortFormat), QStringLiteral(":")); break;
    case u'\'':
    case u'"': Quoted(starter); break;
    default: FOut += starter;
    }
  }

  void Year(int count)
  {
    // Two letters or fewer give the last two digits and more give four, so "yy" for year 1999
    // gives "99" and "yyy" gives "1999".
    FOut += count <= 2 ? Padded(FDate.year() % 100, 2) : Padded(FDate.year(), 4);
  }

  void Month(int count)
  {
    // One letter gives an unpadded month and two a padded one; three gives the short month name,
    // four or more the long one.
    if (count <= 2)
      FOut += Padded(FDate.month(), count);
    else
      FOut += FLocale.monthName(FDate.month(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
  }

  void Day(int count)
  {
    // One or two letters give the day number, three or four the day name, five the locale's short
    // date and six or more its long date.
    if (count <= 2)
      FOut += Padded(FDate.day(), count);
    else if (count <= 4)
      FOut += FLocale.dayName(FDate.dayOfWeek(), count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
    else
      FOut += FLocale.toString(FDate, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
  }

  void Hour(int count)
  {
    int h = FTime.hour();
    // TakeCount has already consumed this hour's letters, so the look-ahead starts past them;
    // "h:nn am/pm" at 13:05 gives "1:05 pm", and hour 0 shows as 12.
    if (TwelveHourAhead())
      h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
    FOut += Padded(h, std::min(count, 2));
  }

  void AmPm(QChar starter)
  {
    // Step already moved past the "a", so the marker starts one back; the output letters are cut
    // from the pattern itself, so "AM/PM" gives "PM" and "a/p" gives "p" after noon.
    const qsizetype at = FPos - 1;
    const bool pm = FTime.hour() >= 12;
    if (StartsWithNoCase(FPattern, at, QLatin1StringView("am/pm"))) {
      FOut += FPattern.mid(pm ? at + 3 : at, 2);  // keeps the pattern's letter case
      FPos = at + 5;
    } else if (StartsWithNoCase(FPattern, at, QLatin1StringView("a/p"))) {
      FOut += FPattern.mid(pm ? at + 2 : at, 1);
      FPos = at + 3;
    } else if (StartsWithNoCase(FPattern, at, QLatin1StringView("ampm"))) {
      FOut += pm ? FLocale.pmText() : FLocale.amText();
      FPos = at + 4;
    } else {
      FOut += starter;
    }
  }

  void DateAndTime()
  {
    FOut += FLocale.toString(FDate, QLocale::ShortFormat);
    // The time is left out only when it is exactly midnight.
    if (FTime != QTime(0, 0))
      FOut += u' ' + LongTimeText(FTime, FLocale);
  }

  void Quoted(QChar quote)
  {
    // Text runs to the next quote of the same kind; an unclosed quote takes the rest of the
    // pattern as literal text.
    const qsizetype end = FPattern.indexOf(quote, FPos);
    const qsizetype stop = end < 0 ? FPattern.size() : end;
    FOut += FPattern.mid(FPos, stop - FPos);
    FPos = end < 0 ? stop : stop + 1;
  }

  // Held by reference, so the formatter must not outlive the pattern and locale given to its
  // constructor.
  const QString& FPattern;
  QDate FDate;
  QTime FTime;
  const QLocale& FLocale;
  qsizetype FPos{0};
  QChar FLastToken;
  QString FOut;
};

const QString KDigits36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString KDigits34 = QStringLiteral("0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");

TDateClock& Clock()
{
  // An empty function means the real clock; SetDateClock with an empty function returns to it.
  static TDateClock clock;
  return clock;
}

} // namespace

QString FormatDateTime(const QString& pattern, const QDateTime& value, const QLocale& locale)
{
  return TDateFormatter(pattern, value, locale).Run();
}

QString FormatDateCode(const QString& code, const QDateTime& value, const QLocale& locale)
{
  const QDate d = value.date();
  // Codes match exactly and case-sensitively; an unknown code, or one that differs only in case,
  // is read as a pattern.
  if (code == u"week")
    return Padded(d.weekNumber(), 2);
  if (code == u"y")
    return QString::number(d.year() % 10);
  // Month 1 to 9 as its digit and 10 to 12 as A to C.
  if (code == u"ma")
    return KDigits36.mid(d.month(), 1);
  // January gives A and December L.
  if (code == u"m_AL")
    return QString(QChar(u'A' + d.month() - 1));
  if (code == u"da")
    return KDigits36.mid(d.day(), 1);
  if (code == u"da_34")
    return KDigits34.mid(d.day(), 1);
  if (code == u"dayofweek")
    return QString::number(d.dayOfWeek());
  if (code == u"dayofyear")
    return Padded(d.dayOfYear(), 3);
  if (code == u"date_cnt_20170101_36")
    return IntToBase36_3(static_cast<int>(std::max<qint64>(0, QDate(2017, 1, 1).daysTo(d))));
  if (code == u"hex_year")
    return QString::number(d.year(), 16).toUpper();
  // The day as two uppercase hex digits, so day 26 gives 1A.
  if (code == u"hex_day")
    return QStringLiteral("%1").arg(d.day(), 2, 16, QLatin1Char('0')).toUpper();
  return FormatDateTime(code, value, locale);
}

QDateTime NowDateTime()
{
  // Calls the replacement clock when one is set.
  return Clock() ? Clock()() : QDateTime::currentDateTime();
}

void SetDateClock(TDateClock clock)
{
  Clock() = std::move(clock);
}
