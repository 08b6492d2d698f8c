#pragma once

#include <QByteArray>
#include <QString>

// How a bounded read of a file ended.
enum class TFileReadEnd { Read, CannotOpen, NotRegular, TooLarge, TooSlow, Failed };

struct TFileRead {
  TFileReadEnd End{TFileReadEnd::CannotOpen};
  QByteArray Bytes;
  bool Ok() const { return End == TFileReadEnd::Read; }
};

// A file that has not arrived whole after this long (a stalled network share, a file system that
// hands out a byte at a time) is given up rather than holding its caller.
constexpr int KFileReadTimeLimitMs = 30000;

// True for a path that names a plain file (after symbolic links); devices, pipes and folders are not.
bool IsRegularFile(const QString& path);

// Reads a file that a label, a request or a setting names, which nobody vouches for: only a plain
// file, opened without waiting (a pipe never blocks the caller), refused at once when it reports more
// than maxBytes, and at most maxBytes bytes counted as they are read, within timeLimitMs.
TFileRead ReadRegularFile(const QString& path, qsizetype maxBytes, int timeLimitMs = KFileReadTimeLimitMs);
// The first count bytes (fewer when the file is shorter), with the same checks.
TFileRead ReadRegularFileHead(const QString& path, qsizetype count);

// A plain file opened with the checks of ReadRegularFile, for reading in pieces (copies, streams):
// the caller bounds what it reads.
class TRegularFileReader {
public:
  explicit TRegularFileReader(const QString& path);
  ~TRegularFileReader();
  TRegularFileReader(const TRegularFileReader&) = delete;
  TRegularFileReader& operator=(const TRegularFileReader&) = delete;

  // Read when the file is open; else why it is not.
  TFileReadEnd Opened() const { return FOpened; }
  // The size the file reports.
  qint64 Size() const { return FSize; }
  // Fills data with up to count bytes, fewer only at the end of the file; -1 on a read error.
  qsizetype Read(char* data, qsizetype count);

private:
  int FFd{-1};
  TFileReadEnd FOpened{TFileReadEnd::CannotOpen};
  qint64 FSize{0};
};
