#include "formats/UXlsDates.h"

#include <QtEndian>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>

#include "formats/UBiffRecords.h"

namespace {

using TKind = TXlsDates::TKind;

// The library keeps this many cell formats and date formats; a workbook with more is left to it.
constexpr size_t KLibraryMaxXf = 8192;
constexpr size_t KLibraryMaxDateFormats = 2048;

quint16 U16(const char* data) { return qFromLittleEndian<quint16>(data); }

// The library's reading of a number format: letters of a year, month, day, hour or second anywhere
// in it, quoted text too, up to its first NUL.
TKind FormatKind(const QString& code)
{
  int y = 0, m = 0, d = 0, h = 0, s = 0;
  for (const QChar c : code) {
    if (c.isNull()) break;
    switch (c.toLatin1()) {
    case 'Y': case 'y': ++y; break;
    case 'M': case 'm': ++m; break;
    case 'D': case 'd': ++d; break;
    case 'H': case 'h': ++h; break;
    case 'S': case 's': ++s; break;
    default: break;
    }
  }
  if (y && m && d && h) return TKind::DateTime;
  if ((y && m) || (m && d)) return TKind::Date;
  if ((h && m) || (m && s)) return TKind::Time;
  return TKind::Number;
}

// The code of a BIFF8 number format record, or nothing when its text does not lie within it.
std::optional<QString> FormatCode(const char* data, quint16 length)
{
  if (length < 5) return std::nullopt;
  const quint16 count = U16(data + 2);
  const quint8 flags = quint8(data[4]);
  const int start = 5 + ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
  const bool wide = flags & 0x01;
  if (start + qsizetype(count) * (wide ? 2 : 1) > length) return std::nullopt;
  if (!wide) return QString::fromLatin1(data + start, count);
  QString code(count, Qt::Uninitialized);
  for (int i = 0; i < count; ++i)
    code[i] = QChar(U16(data + start + 2 * i));
  return code;
}

// The built-in formats the library takes for dates and times.
std::optional<TKind> BuiltInKind(quint16 format)
{
  if (format >= 14 && format <= 17) return TKind::Date;
  if ((format >= 18 && format <= 21) || (format >= 45 && format <= 47)) return TKind::Time;
  if (format == 22) return TKind::DateTime;
  return std::nullopt;
}

// C's conversion of the whole days, which on this processor gives INT_MIN where they do not fit.
int WholeDays(double serial)
{
  const double days = std::floor(serial);
  return days >= double(INT_MIN) && days <= double(INT_MAX) ? int(days) : INT_MIN;
}

struct TDay {
  int Year, Month, Day;
};

// The day `count` serials from the system's first day, counted as the library does.
TDay CalendarDay(int count, bool from1904)
{
  static constexpr int KMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  constexpr qint64 KFourYears = 4 * 365 + 1;
  // 1900-01-01 and 1904-01-02 are serial 1; each begins four years that start with a leap year.
  qint64 days = (count > 1 ? qint64(count) - 1 : 0) + (from1904 ? 1 : 0);
  int year = (from1904 ? 1904 : 1900) + int(4 * (days / KFourYears));
  days %= KFourYears;
  for (int length = 366; days >= length; length = 365) {
    days -= length;
    ++year;
  }
  int month = 0;
  for (;; ++month) {
    const int length = KMonthDays[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
    if (days < length) break;
    days -= length;
  }
  return {year, month + 1, int(days) + 1};
}

struct TClock {
  int Hours, Minutes, Seconds;
};

// The time of a day's fraction, rounded to the second; a fraction just below 1 reads 24:00:00.
TClock ClockTime(double fraction)
{
  double seconds = 24 * 60 * 60;
  seconds *= fraction;
  int secs = int(std::lround(seconds));
  const int hours = secs / 3600;
  secs -= hours * 3600;
  const int minutes = secs / 60;
  secs -= minutes * 60;
  return {hours, minutes, secs};
}

} // namespace

TXlsDates::TXlsDates(QByteArray& stream)
{
  bool biff8 = false, vouched = true, from1904 = false;
  std::vector<std::pair<qsizetype, quint16>> xfs;  // each cell format's place and number format
  std::vector<std::pair<quint16, TKind>> dateFormats;
  std::set<quint16> formats;
  ForEachBiffRecord(stream, 0, [&](qsizetype pos, quint16 type, quint16 length, const char* data) {
    if (pos == 0) biff8 = type == 0x0809 && length >= 2 && U16(data) == 0x0600;
    if (!biff8) return false;
    if (type == 0x0022 && length >= 2) {
      from1904 = U16(data) != 0;
    } else if (type == 0x041E) {
      const std::optional<QString> code = FormatCode(data, length);
      if (!code) return vouched = false;
      formats.insert(U16(data));
      const TKind kind = FormatKind(*code);
      if (kind != TKind::Number && dateFormats.size() < KLibraryMaxDateFormats) dateFormats.emplace_back(U16(data), kind);
    } else if (type == 0x00E0 && length >= 4) {
      xfs.emplace_back(pos + 4 + 2, U16(data + 2));
    }
    return true;
  });
  // A format the library shows as a number: neither built in as a date nor declared.
  int neutral = 0;
  while (neutral <= 0xFFFF && (BuiltInKind(quint16(neutral)) || formats.count(quint16(neutral))))
    ++neutral;
  if (!biff8 || !vouched || xfs.size() > KLibraryMaxXf || neutral > 0xFFFF) return;
  F1904 = from1904;
  for (const auto& [pos, format] : xfs) {
    TKind kind = TKind::Number;
    if (const auto builtIn = BuiltInKind(format)) {
      kind = *builtIn;
    } else {
      for (const auto& [index, formatKind] : dateFormats)
        if (index == format) {
          kind = formatKind;
          break;
        }
    }
    if (kind != TKind::Number) qToLittleEndian(quint16(neutral), stream.data() + pos);
    FXfKinds.push_back(kind);
  }
}

QString TXlsDates::SerialText(double serial, TKind kind, bool from1904)
{
  const int count = WholeDays(serial);
  const TDay day = CalendarDay(count, from1904);
  const TClock clock = ClockTime(serial - double(count));
  char text[80];
  int length = 0;
  switch (kind) {
  case TKind::Number:
    return {};
  case TKind::Date:
    length = std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.Year, day.Month, day.Day);
    break;
  case TKind::DateTime:
    length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.Year, day.Month, day.Day,
                           clock.Hours, clock.Minutes, clock.Seconds);
    break;
  case TKind::Time:
    length = std::snprintf(text, sizeof text, "%02d:%02d:%02d", clock.Hours, clock.Minutes, clock.Seconds);
    break;
  }
  return QString::fromLatin1(text, length);
}
