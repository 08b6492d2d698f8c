/*
 * Runs a helper program to completion under bounds on time, output size and, when asked, CPU time.
 * Input is placed whole in an in-memory file that becomes the helper's standard input; standard
 * output goes to a pipe; standard error goes to /dev/null; every other descriptor is closed in the
 * helper. The caller reads the pipe until it closes, then reaps the helper, kills it when a bound
 * is passed, and sorts the end into exit, crash, CPU limit, deadline or too much output.
 * ChildEndText renders that outcome as a short line of text.
 */
#include "platform/UChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn, so the helper inherits this process's environment.
extern char** environ;

namespace {

// Closes a descriptor when it goes out of scope.
class TFd {
public:
  explicit TFd(int fd = -1) : FFd(fd) {}
  // Close sets the descriptor to -1, so closing early and the destructor's second close do no
  // harm.
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return FFd; }
  void Close()
  {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }

private:
  int FFd;
};

// The input as a file in memory, positioned at its start; -1 when it cannot be made.
int InputFile(const QByteArray& input)
{
  // A memory file, unlike a pipe, takes all the input before the helper starts without ever
  // blocking on a full buffer.
  const int fd = ::memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (qsizetype written = 0; written < input.size();) {
    const ssize_t count = ::write(fd, input.constData() + written, size_t(input.size() - written));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ::close(fd);
      return -1;
    }
    written += count;
  }
  // Writing leaves the offset at the end; rewinding lets the helper, which shares the offset
  // through dup2, read from the start.
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

pid_t Spawn(const QString& program, const QStringList& arguments, int inFd, int outFd)
{
  const QByteArray path = QFile::encodeName(program);
  std::vector<QByteArray> args{path};
  for (const QString& argument : arguments)
    args.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  // argv points into the QByteArrays in args, which is fully built beforehand and outlives the
  // spawn.
  for (QByteArray& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without input the helper reads /dev/null, never this process's standard input.
  if (inFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The helper gets no other descriptor of ours, whether or not it was opened close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  // posix_spawn, unlike posix_spawnp, does no PATH search: program must be a path.
  if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Reads until the program closes its output, the limit is passed or time runs out.
TChildEnd Collect(int fd, qsizetype maxOutput, const QDeadlineTimer& deadline, QByteArray& output)
{
  char buffer[65536];
  for (;;) {
    pollfd poller{fd, POLLIN, 0};
    // Waits only for the time left, clamped at zero, so an expired deadline polls without waiting.
    const int ready = ::poll(&poller, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return TChildEnd::TimedOut;
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return TChildEnd::Exited;
    // Checked before appending, so Output never exceeds maxOutput: with a limit of 100, 90 bytes
    // held and 20 read, the call stops with the 90.
    if (output.size() + count > maxOutput) return TChildEnd::TooMuchOutput;
    output.append(buffer, count);
  }
}

// A program that closed its output but does not end in time is killed.
bool Reap(pid_t pid, const QDeadlineTimer& deadline, int& status, rusage& usage)
{
  for (;;) {
    // Polled every millisecond until the deadline; wait4 also fills in the helper's resource
    // usage.
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return false;
    if (deadline.hasExpired()) break;
    ::usleep(1000);
  }
  ::kill(pid, SIGKILL);
  // The blocking wait after the kill leaves no zombie behind.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return false;
}

// The soft limit sends SIGXCPU, the hard one a second later SIGKILL. The program may lower its own
// limits but never raise them past these.
void LimitCpu(pid_t pid, int cpuSeconds)
{
  // Soft limit cpuSeconds, hard limit one more, e.g. 5 and 6.
  const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 1};
  ::prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
}

double Seconds(const timeval& time)
{
  return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

} // namespace

TChildResult RunChildProcess(const QString& program, const QStringList& arguments, qsizetype maxOutput,
                             int timeoutMs, const QByteArray& input, int cpuSeconds)
{
  TChildResult result;
  // Started before spawning, so one deadline covers the whole run, from reading to reaping.
  const QDeadlineTimer deadline(timeoutMs);
  TFd inFile(input.isEmpty() ? -1 : InputFile(input));
  if (!input.isEmpty() && inFile.Get() < 0) return result;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return result;
  TFd readEnd(ends[0]), writeEnd(ends[1]);
  const pid_t pid = Spawn(program, arguments, inFile.Get(), writeEnd.Get());
  // The parent's copy of the write end must close, or the pipe never reports end of file while
  // this process still holds it.
  writeEnd.Close();
  inFile.Close();
  if (pid < 0) return result;
  if (cpuSeconds > 0) LimitCpu(pid, cpuSeconds);
  result.End = Collect(readEnd.Get(), maxOutput, deadline, result.Output);
  // A helper still running after a timeout or too much output is killed so that reaping does not
  // wait it out.
  if (result.End != TChildEnd::Exited) ::kill(pid, SIGKILL);
  readEnd.Close();
  int status = 0;
  rusage usage{};
  const bool reaped = Reap(pid, deadline, status, usage);
  result.CpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  result.PeakRssKB = usage.ru_maxrss;
  // Output that ended because the CPU limit ended the program is the limit's doing.
  if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
    // SIGKILL counts as the CPU limit only when the CPU used reached it: limit 5, 6.01 s used,
    // SIGKILL gives CpuLimit; a kill from this process before that does not.
    const bool cpuLimit = result.Signal == SIGXCPU ||
                          (result.Signal == SIGKILL && cpuSeconds > 0 && result.CpuSeconds >= cpuSeconds);
    if (cpuLimit && result.End != TChildEnd::TooMuchOutput) {
      result.End = TChildEnd::CpuLimit;
      return result;
    }
  }
  // The output closed, but the helper did not end before the deadline.
  if (!reaped && result.End == TChildEnd::Exited) result.End = TChildEnd::TimedOut;
  if (result.End != TChildEnd::Exited) return result;
  // Output that closed normally, from a helper killed by any other signal, counts as a crash.
  if (WIFEXITED(status))
    result.ExitCode = WEXITSTATUS(status);
  else
    result.End = TChildEnd::Crashed;
  return result;
}

QString ChildEndText(const TChildResult& result)
{
  QString end;
  switch (result.End) {
  case TChildEnd::Exited:
    end = QStringLiteral("exit %1").arg(result.ExitCode);
    break;
  case TChildEnd::Crashed:
    end = QStringLiteral("signal %1").arg(result.Signal);
    break;
  case TChildEnd::CpuLimit:
    end = QStringLiteral("CPU limit");
    break;
  case TChildEnd::TimedOut:
    end = QStringLiteral("deadline");
    break;
  case TChildEnd::TooMuchOutput:
    end = QStringLiteral("too much output");
    break;
  case TChildEnd::NotStarted:
    return QStringLiteral("not started");
  }
  // Exit code 0, 1.234 s and 20480 KB give "exit 0, 1.23 s CPU, 20 MB".
  return end + QStringLiteral(", %1 s CPU, %2 MB").arg(result.CpuSeconds, 0, 'f', 2).arg(result.PeakRssKB / 1024);
}

QString ExecutableDir()
{
  // Resolving /proc/self/exe gives the binary's real folder even when it was started through a
  // link; when that fails, Qt's answer is used, and an empty string when there is no application
  // object.
  const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  if (!exe.isEmpty()) return QFileInfo(exe).absolutePath();
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}
