/*
 * Implements the hourly log file, the hand-off of log lines, messages and questions to the sinks a
 * user interface installs, and the value conversions of label files and data tables. Log writes
 * read the clock before taking the lock, then under the lock pick the file named after that hour
 * and append, so a line keeps the hour of its stamp even when written later. Messages and
 * questions fall back to standard error and a fixed no. Date numbers count days from 1899-12-30
 * with the time of day as a fraction.
 */
#include "model/UHelperPub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/UError.h"
#include "platform/UProgramDir.h"
#include "platform/USafeFile.h"

TLog* gLog = nullptr;

namespace {

const QDate KDayZero(1899, 12, 30);

// Constructed on first use: messages may come from other units' start-up.
TUserSinks& Sinks()
{
  static TUserSinks sinks;
  return sinks;
}

} // namespace

TLog::TLog() : _logPath(ProgramFile("Log"))
{
  QDir().mkpath(_logPath);
}

void TLog::WriteString(const QString& sTxt)
{
  WriteLines({sTxt});
}

void TLog::WriteString(const QString& sTxt1, const QString& sTxt2)
{
  const QDateTime now = FClock();
  QMutexLocker lock(&LogLock);
  // Unlike WriteLines, this writes even when both texts are empty, as a line of the time and two
  // tabs.
  AppendLine(now, now.toString("HH:mm:ss") + '\t' + sTxt1 + '\t' + sTxt2);
}

void TLog::WriteLines(const QStringList& lines)
{
  const QDateTime now = FClock();
  const QString time = now.toString("HH:mm:ss") + '\t';
  QStringList stamped;
  for (const QString& line : lines)
    if (!line.isEmpty())
      stamped.append(time + line);
  if (stamped.isEmpty())
    return;
  QMutexLocker lock(&LogLock);
  // All lines go in one append, so the lines of one call stay together in one file even across an
  // hour boundary.
  AppendLine(now, stamped.join(QStringLiteral("\r\n")));
}

QString TLog::LastFileName() const
{
  QMutexLocker lock(&LogLock);
  return _sFileName;
}

void TLog::AppendLine(const QDateTime& when, const QString& line)
{
  // The file follows the given time, not the current one: a line stamped at 14:05 goes to the file
  // of that day ending "-14.txt".
  _sFileName = QDir(_logPath).filePath(when.toString("yyyy-MM-dd-HH") + ".txt");
  QByteArray bytes;
  // The leading bytes go only into a file not yet there, so each hourly file carries them once at
  // its start.
  if (!QFile::exists(_sFileName))
    bytes = "\xEF\xBB\xBF";
  bytes += (line + "\r\n").toUtf8();
  const QString error = AppendToFile(_sFileName, bytes);
  // The error text is thrown; the caller's QMutexLocker releases the lock as the exception leaves.
  if (!error.isEmpty())
    throw EVantrelError(error);
}

void SetUserSinks(TUserSinks sinks)
{
  Sinks() = std::move(sinks);
}

void ShowLogMsg(const QString& text, int HasTime)
{
  if (!qApp)
    return;
  // The window lives on the user-interface thread; other threads hand the line over.
  QMetaObject::invokeMethod(qApp, [text, HasTime] {
    // The sinks are read when the queued call runs, so a sink installed in between still receives
    // the line.
    if (Sinks().LogLine)
      Sinks().LogLine(text, HasTime);
  });
}

void ShowLogWindow()
{
  if (Sinks().ShowLog)
    Sinks().ShowLog();
}

int BoolToInt(bool value)
{
  return value ? 1 : 0;
}

bool IntToBool(int value)
{
  return value != 0;
}

QString BoolToStr01(bool value)
{
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool StrToBool01(const QString& text)
{
  // Only exactly "1" is true; "true", " 1" and "2" read as false.
  return text == QLatin1String("1");
}

int VarToInt(const QVariant& value)
{
  return VarToIntDef(value, 0);
}

int VarToIntDef(const QVariant& value, int def)
{
  // Invalid and null variants give def; anything else goes through its text, so " 42 " gives 42
  // and "4.2" gives def.
  if (!value.isValid() || value.isNull())
    return def;
  bool ok = false;
  const int v = value.toString().trimmed().toInt(&ok);
  return ok ? v : def;
}

QString VarToString(const QVariant& value)
{
  if (!value.isValid() || value.isNull())
    return QString();
  return value.toString();
}

namespace {

// The platform's integer reader: leading blanks, a sign, "$" or "0x" for hexadecimal.
bool ReadPlatformInt(const QString& text, int64_t& value)
{
  qsizetype i = 0;
  while (i < text.size() && text.at(i).isSpace())
    ++i;
  bool negative = false;
  // One sign may come before the prefix: "-$1F" reads as base 16 digits "1F" and gives -31.
  if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
    negative = text.at(i++) == '-';
  int base = 10;
  if (text.mid(i, 1) == "$") {
    base = 16;
    i += 1;
  } else if (text.mid(i, 2).compare("0x", Qt::CaseInsensitive) == 0) {
    base = 16;
    i += 2;
  }
  // Leading blanks are allowed, trailing ones are not.
  const QString digits = text.mid(i);
  // One sign at most: the digits' own reader would take a second one.
  if (digits.isEmpty() || digits.front().isSpace() || digits.back().isSpace() || digits.front() == '-' ||
      digits.front() == '+')
    return false;
  bool ok = false;
  const qlonglong v = digits.toLongLong(&ok, base);
  // The limit is one higher for a negative number, so "-2147483648" fits an int32 while
  // "2147483648" fails.
  if (!ok || v > INT32_MAX + static_cast<qlonglong>(negative))
    return false;
  value = negative ? -v : v;
  return true;
}

} // namespace

int StrToIntHexDef(const QString& text)
{
  static const QString KHexDigits = QStringLiteral("0123456789ABCDEF");
  int32_t result = 0;
  // Only an upper-case "0X" takes this path: blanks anywhere are removed and each character adds
  // its place in KHexDigits, so "0X 1 F" gives 1*16 + 15 = 31.
  if (text.startsWith("0X")) {
    QString digits = text;
    digits.remove(' ');
    digits = digits.toUpper();
    uint32_t value = 0; // wraps like the 32-bit integer it stands for
    for (qsizetype i = 2; i < digits.size(); ++i)
      value = value * 16 + static_cast<uint32_t>(KHexDigits.indexOf(digits.at(i)));
    result = static_cast<int32_t>(value);
  } else {
    int64_t v = 0;
    result = ReadPlatformInt(text, v) ? static_cast<int32_t>(v) : 0;
  }
  // Negative results become 0, so "0XFFFFFFFF", which wraps to -1, and "-5" both give 0.
  return result < 0 ? 0 : result;
}

QString JoinIntList(const QList<int>& list, const QString& separator)
{
  QStringList parts;
  for (int v : list)
    parts << QString::number(v);
  return parts.join(separator);
}

QString JoinCurrList(const QList<TLength>& list, const QString& separator)
{
  // "0.##": at most two decimals, no trailing zeros, the user's decimal separator.
  QStringList parts;
  for (TLength v : list) {
    // Rounded to hundredths first; then 2.50 prints "2.5", 3.07 keeps its inner zero as "3.07" and
    // 4.00 prints "4".
    const TLength hundredths = v.DivRound(TLength::Scale / 100);
    const int64_t cents = hundredths.Raw();
    // The sign is kept apart from the magnitude, so -0.5 prints "-0.5" although its whole part, 0,
    // has no sign.
    const uint64_t mag = static_cast<uint64_t>(cents < 0 ? -cents : cents);
    QString text = QString::number(mag / 100);
    if (const uint64_t frac = mag % 100; frac != 0) {
      QString digits = QString::number(frac).rightJustified(2, '0');
      if (digits.endsWith('0'))
        digits.chop(1);
      text += QLocale().decimalPoint() + digits;
    }
    parts << (cents < 0 ? "-" + text : text);
  }
  return parts.join(separator);
}

QDateTime StrToDateTimeYmd(const QString& text)
{
  const QString t = text.trimmed();
  // Formats go from most to least detailed; one-digit fields are accepted, and a text without
  // seconds or without a time still reads.
  for (const char* format : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d"}) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
    if (dt.isValid())
      return dt;
  }
  throw EVantrelError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

bool StrInArray(const QString& text, const QStringList& array)
{
  return array.contains(text, Qt::CaseSensitive);
}

double DateTimeToNum(const QDateTime& value)
{
  // With the fraction counting away from zero, 6:00 on the day before day zero gives -1 - 0.25 =
  // -1.25, not -0.75.
  const double days = static_cast<double>(KDayZero.daysTo(value.date()));
  const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the day zero the fraction counts away from zero, as the stored form has it.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime NumToDateTime(double days)
{
  // The inverse of DateTimeToNum: the whole part picks the day and the absolute fraction the time,
  // so -1.25 gives 6:00 on the day before day zero.
  const double whole = std::trunc(days);
  const double fraction = std::fabs(days - whole);
  const auto msecs = static_cast<int>(std::nearbyint(fraction * 86400000.0));
  QDate date = KDayZero.addDays(static_cast<qint64>(whole));
  // Rounding to milliseconds can reach a full day, as 0.9999999999 gives 86400000 ms; that becomes
  // midnight of the next day.
  if (msecs >= 86400000)
    return QDateTime(date.addDays(1), QTime(0, 0));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

void ShowMsgBox(const QString& text, const QString& caption)
{
  if (Sinks().Message) {
    Sinks().Message(text, caption);
    return;
  }
  const QString line = caption.isEmpty() ? text : caption + ": " + text;
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

void ShowMsgBoxEx(const QString& text, const QString& caption, int languageId)
{
  Q_UNUSED(languageId); // Qt's boxes follow the interface's own texts
  ShowMsgBox(text, caption);
}

int AskYesNo(const QString& text, const QString& caption)
{
  return Sinks().Ask ? Sinks().Ask(text, caption) : IDNO;
}
