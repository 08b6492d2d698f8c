#include "platform/USafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UBoundedRead.h"

namespace {

QString ErrorText(int error)
{
  return qt_error_string(error);
}

// Every byte or the error's number; short writes are continued.
int WriteAll(int fd, const char* data, qint64 len)
{
  while (len > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(len));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : ENOSPC;
    data += n;
    len -= n;
  }
  return 0;
}

// The folder's entry is synced too, so the new name survives a power cut; a folder that cannot be
// synced changes nothing of what was written.
void SyncFolder(const QByteArray& folder)
{
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

QByteArray Encoded(const QString& path)
{
  return QFile::encodeName(path);
}

} // namespace

TSafeFile::TSafeFile(const QString& fileName)
{
  // Like a save over a link, the file the link points to is replaced, not the link.
  const QFileInfo info(fileName);
  FFileName = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

TSafeFile::~TSafeFile()
{
  close();
}

bool TSafeFile::open(OpenMode mode)
{
  if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
    setErrorString(QStringLiteral("The file can only be opened once, for writing"));
    return false;
  }
  FFailed = false;
  const QByteArray target = Encoded(FFileName);
  struct stat old {};
  const bool exists = ::stat(target.constData(), &old) == 0;
  const mode_t permissions = exists ? (old.st_mode & 07777) : 0666;
  // An unnamed file vanishes with the process that writes it.
  FFd = ::open(Encoded(QFileInfo(FFileName).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
               permissions);
  if (FFd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    QByteArray name = target + ".XXXXXX";
    FFd = ::mkostemp(name.data(), O_CLOEXEC);
    if (FFd >= 0) {
      FTempName = QFile::decodeName(name);
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (!exists)
        ::fchmod(FFd, permissions & ~mask);
    }
  }
  if (FFd < 0)
    return Fail(errno);
  if (exists)
    ::fchmod(FFd, permissions);
  return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 TSafeFile::writeData(const char* data, qint64 len)
{
  if (FFailed)
    return -1;
  const int error = WriteAll(FFd, data, len);
  if (error != 0) {
    Fail(error);
    return -1;
  }
  return len;
}

bool TSafeFile::Fail(int error)
{
  FFailed = true;
  setErrorString(ErrorText(error));
  return false;
}

bool TSafeFile::Commit()
{
  if (!isOpen()) {
    setErrorString(QStringLiteral("The file is not open"));
    return false;
  }
  bool ok = !FFailed;
  if (ok && ::fsync(FFd) != 0)
    ok = Fail(errno);
  if (ok)
    ok = LinkInPlace();
  if (ok) {
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
      ok = Fail(errno);
  }
  if (ok && ::rename(Encoded(FTempName).constData(), Encoded(FFileName).constData()) != 0)
    ok = Fail(errno);
  if (ok) {
    FTempName.clear();
    SyncFolder(Encoded(QFileInfo(FFileName).absolutePath()));
  }
  Drop();
  QIODevice::close();
  return ok;
}

// An unnamed file gets a name beside the target only now, for the rename that replaces the target.
bool TSafeFile::LinkInPlace()
{
  if (!FTempName.isEmpty())
    return true;
  const QByteArray fdPath = "/proc/self/fd/" + QByteArray::number(FFd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name =
      FFileName + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, Encoded(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
      FTempName = name;
      return true;
    }
    if (errno != EEXIST)
      return Fail(errno);
  }
  return Fail(EEXIST);
}

void TSafeFile::Drop()
{
  if (FFd >= 0)
    ::close(FFd);
  FFd = -1;
  if (!FTempName.isEmpty())
    ::unlink(Encoded(FTempName).constData());
  FTempName.clear();
}

void TSafeFile::close()
{
  if (!isOpen())
    return;
  Drop();
  QIODevice::close();
}

QString WriteWholeFile(const QString& fileName, const QByteArray& bytes)
{
  TSafeFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.Commit())
    return file.errorString();
  return {};
}

QString CopyWholeFile(const QString& source, const QString& fileName)
{
  // Only a plain file is copied, to its end and no further than the size it had when opened.
  TRegularFileReader in(source);
  if (in.Opened() != TFileReadEnd::Read)
    return QStringLiteral("\"%1\" is no plain file that can be read").arg(source);
  TSafeFile out(fileName);
  if (!out.open(QIODevice::WriteOnly))
    return out.errorString();
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  for (qint64 left = in.Size(); left > 0;) {
    const qsizetype count = in.Read(chunk.data(), qsizetype(std::min<qint64>(left, chunk.size())));
    if (count < 0)
      return QStringLiteral("Cannot read \"%1\"").arg(source);
    if (count == 0)
      break;
    if (out.write(chunk.constData(), count) != count)
      return out.errorString();
    left -= count;
  }
  return out.Commit() ? QString() : out.errorString();
}

QString AppendToFile(const QString& fileName, const QByteArray& bytes)
{
  const int fd = ::open(Encoded(fileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return ErrorText(errno);
  struct stat before {};
  int error = ::fstat(fd, &before) == 0 ? 0 : errno;
  if (error == 0) {
    error = WriteAll(fd, bytes.constData(), bytes.size());
    // What did get written is cut off again; should even that fail, the write's error is the one told.
    if (error != 0) {
      [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
    }
  }
  if (::close(fd) != 0 && error == 0)
    error = errno;
  return error == 0 ? QString() : ErrorText(error);
}

QByteArray FileStamp(const QString& fileName)
{
  struct stat st {};
  if (fileName.isEmpty() || ::stat(Encoded(fileName).constData(), &st) != 0)
    return QByteArray();
  return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
         QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
         QByteArray::number(qint64(st.st_ctim.tv_nsec));
}
