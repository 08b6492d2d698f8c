#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a helper program run by RunChildProcess ended.
enum class TChildEnd { Exited, Crashed, TimedOut, TooMuchOutput, NotStarted };

struct TChildResult {
  TChildEnd End{TChildEnd::NotStarted};
  int ExitCode{-1};
  QByteArray Output;
};

// Runs a helper program on input nobody vouches for: standard input is the bytes of input (a file in
// memory the program may seek in; /dev/null when there are none), standard error /dev/null, standard
// output collected up to maxOutput bytes within timeoutMs; beyond either the program is killed.
// Works from any thread and without an event loop.
TChildResult RunChildProcess(const QString& program, const QStringList& arguments, qsizetype maxOutput,
                             int timeoutMs, const QByteArray& input = QByteArray());

// The folder of the running executable, where the program's helper programs lie; empty when unknown.
QString ExecutableDir();
