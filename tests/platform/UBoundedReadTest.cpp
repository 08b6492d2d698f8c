#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/UBoundedRead.h"

// Paths a label may name: only plain files are read, nothing blocks, and the limit counts the bytes
// that really arrive, whatever size the file reports.
TEST(BoundedRead, ReadsOnlyPlainFilesWithinTheLimit)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = dir.filePath("plain.txt");
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(QByteArray(100, 'a')), 100);
  file.close();
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toZero = dir.filePath("zero.txt");
  ASSERT_TRUE(QFile::link("/dev/zero", toZero));
  const QString toPlain = dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(plain, toPlain));
  const QString empty = dir.filePath("empty.txt");
  ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));

  const struct {
    QString Path;
    qsizetype Max;
    TFileReadEnd End;
    qsizetype Size;
    bool Regular;
  } cases[] = {
    {plain, 100, TFileReadEnd::Read, 100, true},
    {plain, 99, TFileReadEnd::TooLarge, 0, true},
    {toPlain, 1000, TFileReadEnd::Read, 100, true},
    {empty, 10, TFileReadEnd::Read, 0, true},
    {"/dev/zero", 1 << 20, TFileReadEnd::NotRegular, 0, false},
    {"/dev/urandom", 1 << 20, TFileReadEnd::NotRegular, 0, false},
    {toZero, 1 << 20, TFileReadEnd::NotRegular, 0, false},
    {fifo, 1 << 20, TFileReadEnd::NotRegular, 0, false},
    {dir.path(), 1 << 20, TFileReadEnd::NotRegular, 0, false},
    // Calls itself plain, reports size 0 and holds 8 bytes for every page of the address space.
    {"/proc/self/pagemap", 1 << 20, TFileReadEnd::NotRegular, 0, false},
    {dir.filePath("missing"), 10, TFileReadEnd::CannotOpen, 0, false},
    {QString(), 10, TFileReadEnd::CannotOpen, 0, false},
  };
  for (const auto& c : cases) {
    const TFileRead read = ReadRegularFile(c.Path, c.Max);
    EXPECT_EQ(read.End, c.End) << c.Path.toStdString();
    EXPECT_EQ(read.Bytes.size(), c.Size) << c.Path.toStdString();
    EXPECT_EQ(IsRegularFile(c.Path), c.Regular) << c.Path.toStdString();
  }
}

// A sparse file of 1.5 GB holds no data but reads as zeros: it is refused by the size it reports,
// before a byte is read, and the pieces of a file go through the same checks.
TEST(BoundedRead, LargeFilesAreRefusedUnreadAndPiecesAreCheckedAlike)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString sparse = dir.filePath("sparse.mpt");
  {
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(1536) << 20));
  }
  const double before = ProcessCpuSeconds();
  const TFileRead read = ReadRegularFile(sparse, qsizetype(256) << 20);
  EXPECT_EQ(read.End, TFileReadEnd::TooLarge);
  EXPECT_TRUE(read.Bytes.isEmpty());
  EXPECT_LT(ProcessCpuSeconds() - before, 0.5);

  const QString plain = dir.filePath("plain.txt");
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("abcdef"), 6);
  file.close();
  EXPECT_EQ(ReadRegularFile(plain, 100, 0).End, TFileReadEnd::TooSlow) << "no time left at all";
  EXPECT_EQ(ReadRegularFileHead(plain, 3).Bytes, "abc");
  EXPECT_EQ(ReadRegularFileHead(plain, 10).Bytes, "abcdef");
  EXPECT_EQ(ReadRegularFileHead("/proc/self/pagemap", 8).End, TFileReadEnd::NotRegular);
  EXPECT_EQ(ReadRegularFileHead("/dev/zero", 8).Bytes, QByteArray());

  TRegularFileReader reader(plain);
  ASSERT_EQ(reader.Opened(), TFileReadEnd::Read);
  EXPECT_EQ(reader.Size(), 6);
  char piece[4];
  EXPECT_EQ(reader.Read(piece, 4), 4);
  EXPECT_EQ(reader.Read(piece, 4), 2);
  EXPECT_EQ(reader.Read(piece, 4), 0);
  EXPECT_EQ(TRegularFileReader(dir.path()).Opened(), TFileReadEnd::NotRegular);
  EXPECT_EQ(TRegularFileReader(dir.filePath("missing")).Opened(), TFileReadEnd::CannotOpen);
}
