#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

QString FirebirdVar(const char* key)
{
  return qEnvironmentVariable(QByteArray("VANTREL_TEST_FB_") + key);
}

// Starts the probe and waits until it holds its Firebird connection.
bool StartConnected(QProcess& probe, const QString& mode)
{
  probe.start(BinDir() + "/quit-signal-probe", {mode, FirebirdVar("HOST"), FirebirdVar("PORT"),
                                                 FirebirdVar("DATABASE"), FirebirdVar("USER"), FirebirdVar("PASSWORD")});
  while (probe.waitForReadyRead(30000))
    if (probe.readAllStandardOutput().contains("ready"))
      return true;
  ADD_FAILURE() << probe.readAllStandardError().constData();
  return false;
}

} // namespace

// The Firebird client catches these signals where the program has not: it drops its connections and
// then the program runs on or crashes (the probe without the handling, "plain", does either). The
// program's own handling ends the message loop instead, and the program returns normally.
TEST(QuitSignals, TermAndIntEndTheProgramAfterAFirebirdConnection)
{
  if (FirebirdVar("PORT").isEmpty())
    VANTREL_SKIP_WITHOUT_SERVICE("no Firebird server started");
  {
    QProcess plain;
    ASSERT_TRUE(StartConnected(plain, "plain"));
    ::kill(static_cast<pid_t>(plain.processId()), SIGTERM);
    const bool ended = plain.waitForFinished(3000) && plain.exitStatus() == QProcess::NormalExit;
    EXPECT_FALSE(ended) << "the Firebird client no longer takes the signal";
    plain.kill();
    plain.waitForFinished(10000);
  }
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    QProcess probe;
    ASSERT_TRUE(StartConnected(probe, "handled"));
    ::kill(static_cast<pid_t>(probe.processId()), sig);
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(probe.readAllStandardOutput().contains("ended"));
  }
}
