#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"
#include "model/UGLang.h"
#include "model/ULabelFileLock.h"
#include "platform/UError.h"
#include "platform/ULockHolder.h"

namespace {

// Another program holding a label file's lock: the label-lock-hold tool, from "held" on until its
// input ends or it is killed.
class TOtherHolder {
public:
  explicit TOtherHolder(const QString& labelFile, int renewMs = 0)
  {
    QStringList args{labelFile};
    if (renewMs > 0)
      args << QString::number(renewMs);
    FProgram.start(BinDir() + "/label-lock-hold", args);
    EXPECT_TRUE(FProgram.waitForReadyRead(60000)) << FProgram.readAllStandardError().toStdString();
    EXPECT_EQ(FProgram.readLine(), "held\n");
  }
  ~TOtherHolder() { Kill(); }
  TOtherHolder(const TOtherHolder&) = delete;
  TOtherHolder& operator=(const TOtherHolder&) = delete;

  qint64 Pid() const { return FProgram.processId(); }
  // Ends without letting go, as a killed program does.
  void Kill()
  {
    FProgram.kill();
    FProgram.waitForFinished(60000);
  }
  void LetGo()
  {
    FProgram.closeWriteChannel();
    FProgram.waitForFinished(60000);
  }

private:
  QProcess FProgram;
};

class LabelFileLock : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    TLabelFileLock::SetTimes({KRenewMs, KStaleMs});
  }
  void TearDown() override
  {
    TLabelFileLock::SetTimes({});
    TProgramDirTest::TearDown();
  }

  QString Label(const QString& name)
  {
    const QString label = Path(name);
    WriteFileBytes(label, "<LablePrint/>");
    return label;
  }

  static constexpr int KRenewMs = 100;
  static constexpr int KStaleMs = 1500;
};

// How long taking the lock took, and what refused it (nothing when it was taken).
struct TTaken {
  qint64 Ms{0};
  QString Refusal;
};

TTaken Take(const QString& label, int waitMs)
{
  QElapsedTimer clock;
  clock.start();
  TTaken taken;
  try {
    TLabelFileLock lock(label, waitMs);
  } catch (const EVantrelError& e) {
    taken.Refusal = e.Message();
  }
  taken.Ms = clock.elapsed();
  return taken;
}

QString Busy(const QString& label, const TLockHolder& holder)
{
  return LangMsg(&TGLang::sMsgLabelFileBusy) + QFileInfo(label).absoluteFilePath() + '\n' +
         LangMsg(&TGLang::sMsgLabelFileHolder).arg(holder.Program).arg(holder.Pid).arg(holder.Host);
}

TLockHolder OtherComputer()
{
  TLockHolder holder = TLockHolder::ThisProcess();
  holder.Host = "press-room-2";
  holder.BootId = "0e8a3f6c-another-boot";
  return holder;
}

// Waits long enough for anything slower than "at once".
constexpr int KLongWaitMs = 20000;

} // namespace

// What lies at the lock's place and is no lock of the program's is refused at once, naming that place,
// and left as it was: nothing there is followed, opened to wait on, or taken for a holder.
TEST_F(LabelFileLock, WhatIsNoLockAtTheLocksPlaceIsRefusedAtOnce)
{
  struct TCase {
    const char* Name;
    std::function<void(const QString& place)> Make;
  };
  const TCase cases[] = {
    {"pipe", [](const QString& place) { ASSERT_EQ(::mkfifo(QFile::encodeName(place).constData(), 0644), 0); }},
    {"folder", [](const QString& place) { ASSERT_TRUE(QDir().mkdir(place)); }},
    {"dangling link", [](const QString& place) { ASSERT_TRUE(QFile::link(place + ".missing", place)); }},
    {"link to a lock",
     [this](const QString& place) {
       WriteFileBytes(Path("elsewhere.lock"), TLockHolder::ThisProcess().Text());
       ASSERT_TRUE(QFile::link(Path("elsewhere.lock"), place));
     }},
    {"foreign text", [](const QString& place) { WriteFileBytes(place, "remember to order ribbons\n"); }},
    {"binary", [](const QString& place) { WriteFileBytes(place, QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)); }},
    {"long text", [](const QString& place) { WriteFileBytes(place, "1\n" + QByteArray(5000, 'x') + "\nhost\n"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString label = Label(QString("%1.mpt").arg(c.Name).replace(' ', '-'));
    const QString place = TLabelFileLock::LockFileName(label);
    c.Make(place);
    const TTaken taken = Take(label, KLongWaitMs);
    EXPECT_EQ(taken.Refusal, LangMsg(&TGLang::sMsgLockPlaceTaken) + place);
    EXPECT_LT(taken.Ms, 5000);
    EXPECT_TRUE(QFileInfo(place).exists() || QFileInfo(place).isSymLink());
  }
}

// A lock holds while its holder can be seen living: another program of this computer is waited for
// and then refused, naming it; a killed one, one whose process id a later process took, and this very
// process (a restarted container given the same id) hold nothing. A lock of another computer holds
// while its holder renews it and stops holding the stated time after its last renewal; so does an
// empty one (a holder killed before it wrote its name).
TEST_F(LabelFileLock, ALockHoldsOnlyWhileItsHolderLives)
{
  const QString label = Label("shared.mpt");
  const QString place = TLabelFileLock::LockFileName(label);
  {
    TOtherHolder other(label);
    TLockHolder holder = TLockHolder::ThisProcess();
    holder.Pid = other.Pid();
    holder.Program = "label-lock-hold";
    const TTaken waited = Take(label, 600);
    EXPECT_EQ(waited.Refusal, Busy(label, holder));
    EXPECT_GE(waited.Ms, 600);
    other.Kill();
    const TTaken taken = Take(label, KLongWaitMs);
    EXPECT_EQ(taken.Refusal, "");
    EXPECT_LT(taken.Ms, 5000);
    EXPECT_FALSE(QFileInfo::exists(place)) << "let go with the step";
  }

  TOtherHolder living(Label("living.mpt"));
  TLockHolder reused = TLockHolder::ThisProcess();
  reused.Pid = living.Pid();
  reused.StartTime = "1";
  struct TCase {
    const char* Name;
    QByteArray Text;
  };
  const TCase atOnce[] = {
    {"this process, not held by it", TLockHolder::ThisProcess().Text()},
    {"an id a later process took", reused.Text()},
  };
  for (const TCase& c : atOnce) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(place, c.Text);
    const TTaken taken = Take(label, KLongWaitMs);
    EXPECT_EQ(taken.Refusal, "");
    EXPECT_LT(taken.Ms, 5000);
  }

  const TCase unrenewed[] = {{"another computer's", OtherComputer().Text()}, {"empty", ""}};
  for (const TCase& c : unrenewed) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(place, c.Text);
    const TTaken taken = Take(label, KLongWaitMs);
    EXPECT_EQ(taken.Refusal, "");
    EXPECT_GE(taken.Ms, KStaleMs);
    EXPECT_LT(taken.Ms, KLongWaitMs);
  }

  // Renewed by its holder, another computer's lock holds as long as the step waits.
  WriteFileBytes(place, OtherComputer().Text());
  std::atomic<bool> renewing{true};
  std::thread renewal([&] {
    while (renewing) {
      ::utimensat(AT_FDCWD, QFile::encodeName(place).constData(), nullptr, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(KRenewMs));
    }
  });
  const TTaken renewed = Take(label, 2 * KStaleMs);
  renewing = false;
  renewal.join();
  EXPECT_EQ(renewed.Refusal, Busy(label, OtherComputer()));
  EXPECT_GE(renewed.Ms, 2 * KStaleMs);
}

// A holder renews its lock while its step runs, and lets it go when its input ends.
TEST_F(LabelFileLock, AHolderRenewsItsLock)
{
  const QString label = Label("renewed.mpt");
  const QString place = TLabelFileLock::LockFileName(label);
  TOtherHolder other(label, KRenewMs);
  const QDateTime made = QFileInfo(place).lastModified();
  QElapsedTimer clock;
  clock.start();
  while (QFileInfo(place).lastModified() == made && clock.elapsed() < KLongWaitMs)
    QThread::msleep(20);
  EXPECT_GT(QFileInfo(place).lastModified(), made);
  other.LetGo();
  EXPECT_FALSE(QFileInfo::exists(place));
}

// Within one process the file is held by one step at a time, and a step that finds it held by its
// own process is refused at once instead of waiting for itself, by whichever name it comes: a link in
// another folder, or a path through a linked folder. A label without a file locks nothing.
TEST_F(LabelFileLock, OneStepAtATimeForEveryNameOfTheFile)
{
  const QString label = Label("own.mpt");
  ASSERT_TRUE(QDir().mkpath(Path("other")));
  ASSERT_TRUE(QFile::link(label, Path("other/named.mpt")));
  ASSERT_TRUE(QFile::link(FDir.path(), Path("linked")));
  const QString names[] = {label, Path("other/named.mpt"), Path("linked/own.mpt"), Path("other/../own.mpt")};
  for (const QString& name : names)
    EXPECT_EQ(TLabelFileLock::LockFileName(name), TLabelFileLock::LockFileName(label));
  {
    const TLabelFileLock first(label);
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      const TTaken taken = Take(name, KLongWaitMs);
      EXPECT_EQ(taken.Refusal, Busy(name, TLockHolder::ThisProcess()));
      EXPECT_LT(taken.Ms, 5000);
    }
  }
  EXPECT_NO_THROW({ TLabelFileLock again(Path("other/named.mpt"), 0); });
  EXPECT_NO_THROW({
    TLabelFileLock none{QString()};
    TLabelFileLock alsoNone{QString()};
  });
}

// A folder renamed while a step holds the lock of a label in it keeps no lock once the step ends; the
// label under its new name is the same file, held until then.
TEST_F(LabelFileLock, ARenamedFolderKeepsNoLock)
{
  ASSERT_TRUE(QDir().mkpath(Path("jobs")));
  const QString label = Label("jobs/box.mpt");
  const QString moved = Path("done/box.mpt");
  {
    const TLabelFileLock lock(label);
    ASSERT_TRUE(QDir().rename(Path("jobs"), Path("done")));
    EXPECT_TRUE(QFileInfo::exists(TLabelFileLock::LockFileName(moved)));
    EXPECT_EQ(Take(moved, KLongWaitMs).Refusal, Busy(moved, TLockHolder::ThisProcess()));
  }
  EXPECT_FALSE(QFileInfo::exists(TLabelFileLock::LockFileName(moved)));
  EXPECT_EQ(QDir(Path("done")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"box.mpt"});
  EXPECT_EQ(Take(moved, 0).Refusal, "");
}

// A label in a folder that cannot hold its lock (a read-only mount) is read unlocked, as before: such
// a label takes no serials, and its save says why.
TEST_F(LabelFileLock, AReadOnlyFolderLeavesTheFileUnlocked)
{
  ASSERT_TRUE(QDir().mkpath(Path("shelf")));
  const QString label = Label("shelf/plain.mpt");
  const pid_t child = ::fork();
  if (child == 0) {
    const QByteArray folder = QFile::encodeName(Path("shelf"));
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      ::_exit(3);
    try {
      const TLabelFileLock lock(label, 0);
      ::_exit(QFileInfo::exists(TLabelFileLock::LockFileName(label)) ? 1 : 0);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3)
    VANTREL_SKIP_WITHOUT_ENVIRONMENT("no mount namespace here");
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
