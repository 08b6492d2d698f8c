#include "platform/UBoundedRead.h"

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

// Closes a descriptor when it goes out of scope.
class TFdCloser {
public:
  explicit TFdCloser(int fd) : FFd(fd) {}
  ~TFdCloser()
  {
    if (FFd >= 0) ::close(FFd);
  }
  TFdCloser(const TFdCloser&) = delete;
  TFdCloser& operator=(const TFdCloser&) = delete;

private:
  int FFd;
};

// Reads to the end, growing the buffer only as bytes arrive; a byte past the limit proves it passed.
// Reads stay in whole pages, which some special files insist on.
TFileReadEnd ReadAllCapped(int fd, qsizetype sizeHint, qsizetype maxBytes, QByteArray& out)
{
  const qsizetype ceiling = (maxBytes / KPage + 1) * KPage;
  qsizetype used = 0;
  out.resize(std::min(std::max((sizeHint / KPage + 1) * KPage, KFirstChunk), ceiling));
  for (;;) {
    if (used == out.size()) {
      if (used > maxBytes) return TFileReadEnd::TooLarge;
      out.resize(std::min<qsizetype>(used * 2, ceiling));
    }
    const ssize_t count = ::read(fd, out.data() + used, size_t(out.size() - used));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return TFileReadEnd::Failed;
    if (count == 0) break;
    used += count;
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

TFileRead ReadRegularFile(const QString& path, qsizetype maxBytes)
{
  TFileRead result;
  if (path.isEmpty()) return result;
  const QByteArray name = QFile::encodeName(path);
  // Checked before opening, so that no device is opened at all, and again on the descriptor, so that
  // a file swapped in between is caught too.
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return result;
  if (!S_ISREG(info.st_mode)) {
    result.End = TFileReadEnd::NotRegular;
    return result;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return result;
  const TFdCloser closer(fd);
  struct statfs fs {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || OnKernelFileSystem(::fstatfs(fd, &fs), fs)) {
    result.End = TFileReadEnd::NotRegular;
    return result;
  }
  result.End = ReadAllCapped(fd, qsizetype(info.st_size), maxBytes, result.Bytes);
  if (!result.Ok()) result.Bytes.clear();
  return result;
}
