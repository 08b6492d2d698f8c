#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a helper program run by RunChildProcess ended: CpuLimit when its CPU time ran out.
enum class TChildEnd { Exited, Crashed, CpuLimit, TimedOut, TooMuchOutput, NotStarted };

struct TChildResult {
  TChildEnd End{TChildEnd::NotStarted};
  int ExitCode{-1};
  // The signal that ended a program that crashed or ran out of CPU time.
  int Signal{0};
  // CPU time the program used (with the children it waited for) and its peak resident memory.
  double CpuSeconds{0};
  qint64 PeakRssKB{0};
  QByteArray Output;
};

// Runs a helper program on input nobody vouches for: standard input is the bytes of input (a file in
// memory the program may seek in; /dev/null when there are none), standard error /dev/null, standard
// output collected up to maxOutput bytes within timeoutMs; beyond either the program is killed. When
// cpuSeconds is above 0 the program may use that much CPU time, however busy the machine is.
// Works from any thread and without an event loop.
TChildResult RunChildProcess(const QString& program, const QStringList& arguments, qsizetype maxOutput,
                             int timeoutMs, const QByteArray& input = QByteArray(), int cpuSeconds = 0);

// How a run ended, for the log: "exit 0", "CPU limit", "signal 11", "deadline" and so on, with the CPU
// time used.
QString ChildEndText(const TChildResult& result);

// The folder of the running executable, where the program's helper programs lie; empty when unknown.
QString ExecutableDir();
