/*
 * Tests the safe-file writers: a replaced file ends up whole or unchanged, keeps its permissions
 * and any symlink, and leaves no stray file in the folder after a failure, an uncommitted write or
 * a kill. A failed append is cut back to the old length.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "platform/USafeFile.h"

namespace {

class TSafeFileTest : public ::testing::Test {
protected:
  QString Path(const QString& name) const { return QDir(FDir.path()).filePath(name); }
  QStringList Entries() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QTemporaryDir FDir;
  // Old content of 3000 bytes, longer than the 2000-byte limit below, so it can only survive a
  // failed write untouched if the new bytes went somewhere else.
  const QByteArray FOld = QByteArray(3000, 'o');
};

} // namespace

TEST_F(TSafeFileTest, ReplacesTheWholeFileAndKeepsItsPermissions)
{
  const QString path = Path("a.mpt");
  WriteFileBytes(path, FOld);
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  const QByteArray bytes(100000, 'n');
  EXPECT_EQ(WriteWholeFile(path, bytes), QString());
  EXPECT_EQ(ReadFileBytes(path), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Entries lists hidden and system files too, so a leftover temporary file beside the target
  // would show here.
  EXPECT_EQ(Entries(), QStringList{"a.mpt"});

  EXPECT_EQ(WriteWholeFile(Path("new.ini"), "x"), QString());
  EXPECT_EQ(ReadFileBytes(Path("new.ini")), "x");
}

TEST_F(TSafeFileTest, FailedWritesKeepTheOldFileByteForByte)
{
  // A file-size limit makes the writes fail as a full disk does: at the first byte, part of the way
  // through, or for a streaming writer that never looks at what a write returned.
  struct TCase {
    const char* name;
    qint64 limit;
    bool stream;
  };
  // With limit 0 the first byte fails, and with 2000 a 5000-byte write gets part way. The stream
  // case writes several kilobytes through QTextStream without checking any result.
  for (const TCase& c : {TCase{"at once", 0, false}, TCase{"part way", 2000, false}, TCase{"stream", 2000, true}}) {
    SCOPED_TRACE(c.name);
    const QString path = Path("a.mpt");
    WriteFileBytes(path, FOld);
    TSafeFile file(path);
    bool committed = true;
    {
      TFileSizeLimit limit(c.limit);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      if (c.stream) {
        QTextStream out(&file);
        for (int i = 0; i < 1000; ++i)
          out << "line " << i << '\n';
      } else {
        EXPECT_EQ(file.write(QByteArray(5000, 'n')), -1);
      }
      committed = file.Commit();
    }
    EXPECT_FALSE(committed);
    // The failure must be reported as the system's file-too-large message, not as a generic one.
    EXPECT_EQ(file.errorString(), qt_error_string(EFBIG));
    EXPECT_EQ(ReadFileBytes(path), FOld);
    EXPECT_EQ(Entries(), QStringList{"a.mpt"});
  }
  {
    TFileSizeLimit limit(0);
    EXPECT_EQ(WriteWholeFile(Path("new.ini"), "x"), qt_error_string(EFBIG));
  }
  EXPECT_FALSE(QFile::exists(Path("new.ini")));
}

TEST_F(TSafeFileTest, UncommittedOrKilledWritesLeaveNothingBehind)
{
  const QString path = Path("a.mpt");
  WriteFileBytes(path, FOld);
  {
    TSafeFile dropped(path);
    ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
    // Destroyed without Commit, so these 5000 bytes must vanish.
    dropped.write(QByteArray(5000, 'n'));
  }
  EXPECT_EQ(ReadFileBytes(path), FOld);
  EXPECT_EQ(Entries(), QStringList{"a.mpt"});

  // SIGKILL runs no destructors, so only what the writer did on disk before the kill decides what
  // is left.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSafeFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write(QByteArray(1 << 20, 'n'));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFileBytes(path), FOld);
  EXPECT_EQ(Entries(), QStringList{"a.mpt"});
}

TEST_F(TSafeFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
  const QString real = Path("real.ini");
  WriteFileBytes(real, FOld);
  ASSERT_TRUE(QFile::link(real, Path("link.ini")));
  EXPECT_EQ(WriteWholeFile(Path("link.ini"), "new"), QString());
  EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());
  EXPECT_EQ(ReadFileBytes(real), "new");
}

TEST_F(TSafeFileTest, AnAppendThatFailsPartWayIsCutOffAgain)
{
  const QString path = Path("log.txt");
  EXPECT_EQ(AppendToFile(path, "one\r\n"), QString());
  EXPECT_EQ(AppendToFile(path, "two\r\n"), QString());
  {
    // The file holds 10 bytes, and a 30-byte line passes the 15-byte limit after 5 bytes; those 5
    // must be removed again.
    TFileSizeLimit limit(15);
    EXPECT_EQ(AppendToFile(path, "a line longer than the limit\r\n"), qt_error_string(EFBIG));
  }
  EXPECT_EQ(ReadFileBytes(path), "one\r\ntwo\r\n");
  EXPECT_EQ(AppendToFile(Path("missing/log.txt"), "x"), qt_error_string(ENOENT));
}
