#include "platform/UBoundedRead.h"

#include <QDeadlineTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype KPage = 4096;
constexpr qsizetype KFirstChunk = qsizetype(64) << 10;

// Reads to the end, growing the buffer only as bytes arrive; a byte past the limit proves it passed.
// Reads stay in whole pages, which some special files insist on.
TFileReadEnd ReadAllCapped(TRegularFileReader& file, qsizetype maxBytes, int timeLimitMs, QByteArray& out)
{
  const QDeadlineTimer deadline(timeLimitMs);
  const qsizetype ceiling = (maxBytes / KPage + 1) * KPage;
  qsizetype used = 0;
  out.resize(std::min(std::max((qsizetype(file.Size()) / KPage + 1) * KPage, KFirstChunk), ceiling));
  for (;;) {
    if (used == out.size()) {
      if (used > maxBytes) return TFileReadEnd::TooLarge;
      out.resize(std::min<qsizetype>(used * 2, ceiling));
    }
    if (deadline.hasExpired()) return TFileReadEnd::TooSlow;
    // Pieces of at most a megabyte, so that the deadline is looked at between them.
    const qsizetype wanted = std::min<qsizetype>(out.size() - used, KFirstChunk * 16);
    const qsizetype count = file.Read(out.data() + used, wanted);
    if (count < 0) return TFileReadEnd::Failed;
    used += count;
    if (count < wanted) break;
  }
  if (used > maxBytes) return TFileReadEnd::TooLarge;
  out.truncate(used);
  out.squeeze();
  return TFileReadEnd::Read;
}

// The kernel's own files (/proc, /sys) call themselves plain but report no size and may yield
// endless bytes: they count as special files, as does a file whose file system cannot be told.
bool OnKernelFileSystem(int statfsResult, const struct statfs& fs)
{
  return statfsResult != 0 || fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
}

} // namespace

bool IsRegularFile(const QString& path)
{
  struct stat info {};
  struct statfs fs {};
  const QByteArray name = QFile::encodeName(path);
  return !path.isEmpty() && ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         !OnKernelFileSystem(::statfs(name.constData(), &fs), fs);
}

TRegularFileReader::TRegularFileReader(const QString& path)
{
  if (path.isEmpty()) return;
  const QByteArray name = QFile::encodeName(path);
  // Checked before opening, so that no device is opened at all, and again on the descriptor, so that
  // a file swapped in between is caught too.
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return;
  if (!S_ISREG(info.st_mode)) {
    FOpened = TFileReadEnd::NotRegular;
    return;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct statfs fs {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || OnKernelFileSystem(::fstatfs(fd, &fs), fs)) {
    ::close(fd);
    FOpened = TFileReadEnd::NotRegular;
    return;
  }
  FFd = fd;
  FSize = qint64(info.st_size);
  FOpened = TFileReadEnd::Read;
}

TRegularFileReader::~TRegularFileReader()
{
  if (FFd >= 0) ::close(FFd);
}

qsizetype TRegularFileReader::Read(char* data, qsizetype count)
{
  if (FFd < 0) return -1;
  qsizetype used = 0;
  while (used < count) {
    const ssize_t n = ::read(FFd, data + used, size_t(count - used));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    used += n;
  }
  return used;
}

TFileRead ReadRegularFile(const QString& path, qsizetype maxBytes, int timeLimitMs)
{
  TFileRead result;
  TRegularFileReader file(path);
  result.End = file.Opened();
  if (!result.Ok()) return result;
  // A plain file tells its size truly (a sparse one too): one larger than the limit is not read at all.
  result.End = file.Size() > maxBytes ? TFileReadEnd::TooLarge : ReadAllCapped(file, maxBytes, timeLimitMs, result.Bytes);
  if (!result.Ok()) result.Bytes.clear();
  return result;
}

TFileRead ReadRegularFileHead(const QString& path, qsizetype count)
{
  TFileRead result;
  TRegularFileReader file(path);
  result.End = file.Opened();
  if (!result.Ok()) return result;
  result.Bytes.resize(count);
  const qsizetype got = file.Read(result.Bytes.data(), count);
  if (got < 0) {
    result.End = TFileReadEnd::Failed;
    result.Bytes.clear();
  } else
    result.Bytes.truncate(got);
  return result;
}
