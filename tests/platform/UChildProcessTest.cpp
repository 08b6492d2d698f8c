#include <QElapsedTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/UChildProcess.h"

TEST(ChildProcess, EndsAreToldApart)
{
  const struct {
    const char* Name;
    QString Program;
    QStringList Arguments;
    TChildEnd End;
    int ExitCode;
    QByteArray Output;
  } cases[] = {
    {"answer", "/bin/sh", {"-c", "printf 'a\\0b'; exit 0"}, TChildEnd::Exited, 0, QByteArray("a\0b", 3)},
    {"failure", "/bin/sh", {"-c", "echo partial; exit 3"}, TChildEnd::Exited, 3, "partial\n"},
    {"crash", "/bin/sh", {"-c", "echo partial; kill -SEGV $$"}, TChildEnd::Crashed, -1, "partial\n"},
    {"no input", "/bin/sh", {"-c", "read line && echo read || echo none"}, TChildEnd::Exited, 0, "none\n"},
    {"errors unseen", "/bin/sh", {"-c", "echo noise >&2"}, TChildEnd::Exited, 0, ""},
    {"too much output", "/bin/sh", {"-c", "head -c 100000 /dev/zero"}, TChildEnd::TooMuchOutput, -1, ""},
    {"missing program", "/nonexistent/helper", {}, TChildEnd::NotStarted, -1, ""},
  };
  for (const auto& c : cases) {
    const TChildResult result = RunChildProcess(c.Program, c.Arguments, 1000, 10000);
    EXPECT_EQ(result.End, c.End) << c.Name;
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.Name;
    if (c.End != TChildEnd::TooMuchOutput) {
      EXPECT_EQ(result.Output, c.Output) << c.Name;
    }
  }
}

// A program that hangs, with its output open or closed, is killed when its time is up.
TEST(ChildProcess, HangingProgramsAreKilledInTime)
{
  for (const char* script : {"sleep 30", "exec >&-; sleep 30", "while :; do echo x; sleep 0.01; done"}) {
    QElapsedTimer clock;
    clock.start();
    const TChildResult result = RunChildProcess("/bin/sh", {"-c", script}, 1 << 20, 300);
    EXPECT_EQ(result.End, TChildEnd::TimedOut) << script;
    EXPECT_LT(clock.elapsed(), 10000) << script;
  }
}

// A program that keeps computing is ended by its CPU time, however long that takes on a busy machine;
// the CPU time it used is told.
TEST(ChildProcess, CpuTimeEndsALoopingProgram)
{
  const TChildResult result = RunChildProcess("/bin/sh", {"-c", "while :; do :; done"}, 1000, 3600 * 1000, {}, 1);
  EXPECT_EQ(result.End, TChildEnd::CpuLimit);
  // The kernel ends it on its own tick-sampled clock, which may run ahead of the CPU time reported.
  EXPECT_GE(result.CpuSeconds, 0.5);
  EXPECT_LT(result.CpuSeconds, 3);
  EXPECT_TRUE(ChildEndText(result).startsWith("CPU limit")) << ChildEndText(result).toStdString();
}

// A descriptor the caller opened without close-on-exec does not reach the helper.
TEST(ChildProcess, HelpersGetNoOtherDescriptor)
{
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GT(fd, 2);
  const QString probe = QStringLiteral("test -e /proc/$$/fd/%1 && echo open || echo closed").arg(fd);
  const TChildResult result = RunChildProcess("/bin/sh", {"-c", probe}, 1000, 10000);
  ::close(fd);
  EXPECT_EQ(result.Output, "closed\n");
}

// Input reaches the helper as a file it can read and seek in; it gets nothing else of ours with it.
TEST(ChildProcess, InputIsAFileInMemory)
{
  QByteArray input(300000, 'a');
  input += "end";
  const TChildResult tail = RunChildProcess("/bin/sh", {"-c", "tail -c 3; wc -c < /proc/self/fd/0"}, 1000, 10000, input);
  EXPECT_EQ(tail.End, TChildEnd::Exited);
  EXPECT_EQ(tail.Output, "end300003\n");
  const TChildResult none = RunChildProcess("/bin/sh", {"-c", "wc -c"}, 1000, 10000);
  EXPECT_EQ(none.Output.trimmed(), "0");
}
