#pragma once

#include <QByteArray>
#include <QString>

// How a bounded read of a file ended.
enum class TFileReadEnd { Read, CannotOpen, NotRegular, TooLarge, Failed };

struct TFileRead {
  TFileReadEnd End{TFileReadEnd::CannotOpen};
  QByteArray Bytes;
  bool Ok() const { return End == TFileReadEnd::Read; }
};

// True for a path that names a plain file (after symbolic links); devices, pipes and folders are not.
bool IsRegularFile(const QString& path);

// Reads a file that a label or a setting names, which nobody vouches for: only a plain file, opened
// without waiting (a pipe never blocks the caller), and at most maxBytes bytes counted as they are
// read, since special files report a size that means nothing.
TFileRead ReadRegularFile(const QString& path, qsizetype maxBytes);
