#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "formats/UPlainFile.h"
#include "model/ULength.h"

// The process-wide log: time-stamped lines in one UTF-8 file per hour in the folder "Log".
class TLog {
public:
  using TClock = std::function<QDateTime()>;

  TLog();

  // A failed write throws EVantrelError; the lock is released either way.
  void WriteString(const QString& sTxt);
  void WriteString(const QString& sTxt1, const QString& sTxt2);
  // Every line at once, each stamped with the same time; empty lines are left out.
  void WriteLines(const QStringList& lines);
  void Idle() {}

  QString LogPath() const { return _logPath; }
  QString LastFileName() const;
  // Tests drive the hour rollover through their own clock.
  void SetClock(TClock clock) { FClock = std::move(clock); }

private:
  void AppendLine(const QDateTime& when, const QString& line);

  QString _logPath;
  QString _sFileName;
  TClock FClock{[] { return QDateTime::currentDateTime(); }};
  mutable QMutex LogLock;
};

// Created at start-up after the global variables object, freed last.
extern TLog* gLog;

// Sends a line to the log window when the application has a main window.
void ShowLogMsg(const QString& text, int HasTime);
// Shows the log window of ShowLogMsg, creating it when needed.
void ShowLogWindow();

// Where the log lines and messages above reach the user: the user interface installs its window and
// message boxes at start-up. Without it, log lines are dropped, messages go to the standard error
// output and every question is answered no.
struct TUserSinks {
  std::function<void(const QString& text, int HasTime)> LogLine; // called on the user-interface thread
  std::function<void()> ShowLog;
  std::function<void(const QString& text, const QString& caption)> Message;
  std::function<int(const QString& text, const QString& caption)> Ask; // IDYES or IDNO
};
void SetUserSinks(TUserSinks sinks);

// Conversions as label files and data tables store values.
int BoolToInt(bool value);
bool IntToBool(int value);
QString BoolToStr01(bool value);
bool StrToBool01(const QString& text);
int VarToInt(const QVariant& value);
int VarToIntDef(const QVariant& value, int def);
QString VarToString(const QVariant& value);
int StrToIntHexDef(const QString& text);
QString JoinIntList(const QList<int>& list, const QString& separator);
QString JoinCurrList(const QList<TLength>& list, const QString& separator);
// "yyyy-MM-dd hh:mm:ss" whatever the locale; throws EVantrelError when the text is no such date.
QDateTime StrToDateTimeYmd(const QString& text);
bool StrInArray(const QString& text, const QStringList& array);

// Date-times as stored in files: days since 1899-12-30, the time as fraction.
double DateTimeToNum(const QDateTime& value);
QDateTime NumToDateTime(double days);

// Message boxes owned by the main window.
void ShowMsgBox(const QString& text, const QString& caption);
void ShowMsgBoxEx(const QString& text, const QString& caption, int languageId);
int AskYesNo(const QString& text, const QString& caption);
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
