#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// The program itself, started as an installed copy is started: from a folder that holds the shipped
// files. It runs in a mount namespace of its own, where the folder can be made read-only or small even
// for root, whom file permissions do not stop.
class TProgramStartTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    if (QProcess::execute("unshare", {"-m", "true"}) != 0)
      VANTREL_SKIP_WITHOUT_ENVIRONMENT("no mount namespace here");
    FInstall = FDir.filePath("install");
    FUserDir = FDir.filePath("data/Vantrel");
    ASSERT_TRUE(QDir().mkpath(FInstall));
    CopyTree(BinDir() + "/Language", FInstall + "/Language");
    CopyTree(BinDir() + "/ImageStore", FInstall + "/ImageStore");
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", FInstall + "/kolo.db3"));
    WriteFileBytes(FInstall + "/Setting.ini",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vantrel><SvrPort>10999</SvrPort>"
                   "<FirstRun>0</FirstRun><Language>ENGLISH</Language></Vantrel>\n");
    WriteFileBytes(FInstall + "/Paper.ini", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserPaper/>\n");
    // The mount point of the program binary.
    WriteFileBytes(FInstall + "/vantrel", "");
  }

  static void CopyTree(const QString& from, const QString& to)
  {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString target = to + file.mid(from.size());
      QDir().mkpath(QFileInfo(target).absolutePath());
      ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
  }

  // The shell lines run before the program; $I is the install folder, $B the build's binary folder.
  void Start(const QString& prepare, const QString& folder = "$I", const QString& limit = QString())
  {
    const QString script = "set -e\nI=\"$1\"\nB=\"$2\"\n" + prepare + "\nF=" + folder + "\nmount --bind \"$B/vantrel\" \"$F/vantrel\"\n" +
                           "exec " + limit + " \"$F/vantrel\"\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", FDir.filePath("home"));
    env.insert("XDG_DATA_HOME", FDir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", FDir.filePath("config"));
    FProgram.setProcessEnvironment(env);
    FProgram.start("unshare", {"-m", "sh", "-c", script, "sh", FInstall, BinDir(), FDir.path()});
    ASSERT_TRUE(FProgram.waitForStarted(30000));
  }

  // Waits until the program has opened its print records in the folder or has ended, then ends it as
  // a termination signal does.
  void AwaitStartedIn(const QString& folder)
  {
    QElapsedTimer waited;
    waited.start();
    while (FProgram.state() == QProcess::Running && !QFile::exists(folder + "/data.db3") &&
           waited.elapsed() < 120000)
      FProgram.waitForFinished(50);
    if (FProgram.state() == QProcess::Running) {
      ::kill(static_cast<pid_t>(FProgram.processId()), SIGTERM);
      ASSERT_TRUE(FProgram.waitForFinished(120000));
    }
    FError = QString::fromLocal8Bit(FProgram.readAllStandardError());
  }

  QTemporaryDir FDir;
  QString FInstall;
  QString FUserDir;
  QProcess FProgram;
  QString FError;
};

} // namespace

// A read-only program folder: the user's folder receives every shipped file, and the program starts
// with the shipped settings.
TEST_F(TProgramStartTest, AReadOnlyProgramFolderFillsTheUsersFolderAndStarts)
{
  ASSERT_NO_FATAL_FAILURE(Start("mount --bind \"$I\" \"$I\"\nmount -o remount,bind,ro \"$I\""));
  ASSERT_NO_FATAL_FAILURE(AwaitStartedIn(FUserDir));
  EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FProgram.exitCode(), 0) << FError.toStdString();
  EXPECT_FALSE(FError.contains("unable to open")) << FError.toStdString();
  QDirIterator shipped(FInstall, QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (shipped.hasNext()) {
    const QString file = shipped.next();
    const QString relative = file.mid(FInstall.size() + 1);
    // The program writes its settings and presets back as it ends.
    if (relative == "vantrel" || relative == "Setting.ini" || relative == "Paper.ini")
      continue;
    ++files;
    EXPECT_EQ(ReadFileBytes(FUserDir + "/" + relative), ReadFileBytes(file)) << relative.toStdString();
  }
  EXPECT_GT(files, 8) << "the language files, the image store, the presets and kolo.db3";
  const QByteArray settings = ReadFileBytes(FUserDir + "/Setting.ini");
  EXPECT_TRUE(settings.contains("<SvrPort>10999</SvrPort>")) << settings.toStdString();
  EXPECT_TRUE(settings.contains("<Language>ENGLISH</Language>")) << settings.toStdString();
  EXPECT_TRUE(QFile::exists(FUserDir + "/Paper.ini"));
  EXPECT_FALSE(QFile::exists(FInstall + "/data.db3"));

  // A second start keeps what the user's folder holds.
  const QByteArray mine = ReadFileBytes(FInstall + "/Language/english.txt");
  WriteFileBytes(FUserDir + "/Language/Korean.txt", mine);
  FProgram.close();
  ASSERT_TRUE(QFile::remove(FUserDir + "/data.db3"));
  ASSERT_NO_FATAL_FAILURE(Start("mount --bind \"$I\" \"$I\"\nmount -o remount,bind,ro \"$I\""));
  ASSERT_NO_FATAL_FAILURE(AwaitStartedIn(FUserDir));
  EXPECT_EQ(FProgram.exitCode(), 0) << FError.toStdString();
  EXPECT_EQ(ReadFileBytes(FUserDir + "/Language/Korean.txt"), mine);
}

// A first start in a program folder on a full disk: start-up fails with its message on standard error, not
// in silence.
TEST_F(TProgramStartTest, AFullProgramFolderTellsWhyStartUpFailed)
{
  const QString prepare = "T=\"$3/full\"\nmkdir -p \"$T\"\nmount -t tmpfs -o size=16m tmpfs \"$T\"\n"
                          "cp -r \"$I\"/. \"$T\"/\nrm \"$T/Setting.ini\"\n"
                          "dd if=/dev/zero of=\"$T/filler\" bs=64k 2>/dev/null || true";
  ASSERT_NO_FATAL_FAILURE(Start(prepare, "$T"));
  ASSERT_TRUE(FProgram.waitForFinished(120000));
  FError = QString::fromLocal8Bit(FProgram.readAllStandardError());
  EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(FProgram.exitCode(), 1);
  EXPECT_TRUE(FError.contains("Setting.ini")) << FError.toStdString();
  EXPECT_TRUE(FError.contains("vantrel: ")) << FError.toStdString();
}

// A file-size limit is a failed write like a full disk, not the end of the program: filling the user's
// folder stops at the shipped database, which is not left there in part, and says so.
TEST_F(TProgramStartTest, AFileSizeLimitIsAWriteErrorNotTheEndOfTheProgram)
{
  ASSERT_GT(QFileInfo(FInstall + "/kolo.db3").size(), 8192);
  ASSERT_NO_FATAL_FAILURE(
    Start("mount --bind \"$I\" \"$I\"\nmount -o remount,bind,ro \"$I\"", "$I", "prlimit --fsize=8192"));
  ASSERT_NO_FATAL_FAILURE(AwaitStartedIn(FUserDir));
  EXPECT_EQ(FProgram.exitStatus(), QProcess::NormalExit) << FError.toStdString();
  EXPECT_EQ(FProgram.exitCode(), 1);
  EXPECT_TRUE(FError.contains("kolo.db3")) << FError.toStdString();
  EXPECT_FALSE(QFile::exists(FUserDir + "/kolo.db3"));
  EXPECT_EQ(QDir(FUserDir).entryList(QDir::Files | QDir::Hidden), QStringList({"Paper.ini", "Setting.ini"}));
}
