#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "model/ULabelFileLock.h"
#include "platform/UError.h"

namespace {

// Another process of this program holding a label file's lock: a child that only waits, named in the
// lock file as its holder.
class TOtherHolder {
public:
  explicit TOtherHolder(const QString& labelFile)
  {
    const QString lockFile = TLabelFileLock::LockFileName(labelFile);
    QByteArray ours;
    {
      QLockFile own(lockFile);
      EXPECT_TRUE(own.tryLock(0));
      ours = ReadFileBytes(lockFile);
    }
    FPid = ::fork();
    if (FPid == 0) {
      ::pause();
      ::_exit(0);
    }
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    WriteFileBytes(lockFile, QByteArray::number(FPid) + ours.mid(pid.size()));
  }
  ~TOtherHolder() { Stop(); }
  TOtherHolder(const TOtherHolder&) = delete;
  TOtherHolder& operator=(const TOtherHolder&) = delete;

  // The holder ends without letting go, as a killed program does.
  void Stop()
  {
    if (FPid <= 0)
      return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
    FPid = 0;
  }

private:
  pid_t FPid{0};
};

class LabelFileLock : public TProgramDirTest {};

} // namespace

// A second program printing from the same label file waits for the first and is refused, naming the
// file, when it does not let go in time; a holder that was killed holds nothing.
TEST_F(LabelFileLock, AnotherProcessIsWaitedForThenRefusedAndAKilledOneHoldsNothing)
{
  const QString label = Path("shared.mpt");
  WriteFileBytes(label, "<LablePrint/>");
  TOtherHolder other(label);
  const QString refused = ThrownMessage([&] { TLabelFileLock lock(label, 300); });
  EXPECT_EQ(refused, "标签文件正被另一个打印或保存使用, 请稍后再试: " + label);
  other.Stop();
  EXPECT_NO_THROW({ TLabelFileLock lock(label, 300); });
  EXPECT_FALSE(QFile::exists(TLabelFileLock::LockFileName(label))) << "let go with the step";
}

// Within one process the file is held by one step at a time, and a step that finds it held by its
// own process is refused at once instead of waiting for itself. A label without a file locks nothing.
TEST_F(LabelFileLock, OneStepAtATimeWithinTheProcess)
{
  const QString label = Path("own.mpt");
  {
    const TLabelFileLock first(label);
    EXPECT_THROW({ TLabelFileLock second(label); }, EVantrelError);
  }
  EXPECT_NO_THROW({ TLabelFileLock again(label, 0); });
  EXPECT_NO_THROW({
    TLabelFileLock none{QString()};
    TLabelFileLock alsoNone{QString()};
  });
}
