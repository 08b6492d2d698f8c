#include "model/ULabelFileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "model/UGLang.h"
#include "model/ULabelFileWait.h"
#include "platform/UError.h"
#include "platform/ULockHolder.h"

namespace {

// A lock file holds a few short lines; more is someone else's file.
constexpr qsizetype KMaxLockText = 4096;
// How often a waiting step looks at the lock again.
constexpr int KLookMs = 100;
// Text that names no holder may be a lock half written; unchanged this long, it is someone else's.
constexpr int KSettleMs = 300;

TLabelFileLockTimes gTimes;
std::atomic<int> gWaiting{0};

struct TFileId {
  dev_t Dev{0};
  ino_t Ino{0};
  auto operator<=>(const TFileId&) const = default;
};

TFileId IdOf(const struct stat& info)
{
  return {info.st_dev, info.st_ino};
}

bool SameVersion(const struct stat& a, const struct stat& b)
{
  return IdOf(a) == IdOf(b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The lock files this process holds: a lock naming this process holds only while it is listed here.
std::mutex gHeldMutex;
std::set<TFileId> gHeld;

void ListHeld(TFileId id, bool held)
{
  const std::lock_guard lock(gHeldMutex);
  if (held)
    gHeld.insert(id);
  else
    gHeld.erase(id);
}

bool HeldHere(TFileId id)
{
  const std::lock_guard lock(gHeldMutex);
  return gHeld.contains(id);
}

// What lies at the lock's place when no lock could be made there.
struct TFound {
  enum class TKind {
    Gone,     // nothing any more: try again
    NotPlain, // a link, a folder, a pipe, a device
    Foreign,  // text that names no holder
    Lock,     // a lock naming its holder
    Nobody,   // a lock not written yet, or one this process may not read: its renewal tells
  };
  TKind Kind{TKind::Gone};
  struct stat Info {};
  std::optional<TLockHolder> Holder;
};

QByteArray ReadLockText(int fd)
{
  QByteArray text(KMaxLockText + 1, Qt::Uninitialized);
  qsizetype used = 0;
  while (used < text.size()) {
    const ssize_t n = ::read(fd, text.data() + used, size_t(text.size() - used));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    used += n;
  }
  text.truncate(used);
  return text;
}

// Looks without following a link and without waiting: a pipe there is opened only to be refused.
TFound Inspect(int dir, const char* name)
{
  using TKind = TFound::TKind;
  TFound found;
  if (::fstatat(dir, name, &found.Info, AT_SYMLINK_NOFOLLOW) != 0) {
    found.Kind = errno == ENOENT ? TKind::Gone : TKind::NotPlain;
    return found;
  }
  if (!S_ISREG(found.Info.st_mode)) {
    found.Kind = TKind::NotPlain;
    return found;
  }
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    found.Kind = errno == ENOENT ? TKind::Gone : errno == ELOOP ? TKind::NotPlain : TKind::Nobody;
    return found;
  }
  const auto closed = qScopeGuard([fd] { ::close(fd); });
  if (::fstat(fd, &found.Info) != 0 || !S_ISREG(found.Info.st_mode)) {
    found.Kind = TKind::NotPlain;
    return found;
  }
  const QByteArray text = ReadLockText(fd);
  found.Holder = text.size() <= KMaxLockText ? TLockHolder::Parse(text) : std::nullopt;
  found.Kind = found.Holder ? TKind::Lock : text.isEmpty() ? TKind::Nobody : TKind::Foreign;
  return found;
}

bool OnWindowsThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

QString HolderLine(const std::optional<TLockHolder>& holder)
{
  if (!holder)
    return QString();
  return LangMsg(&TGLang::sMsgLabelFileHolder).arg(holder->Program).arg(holder->Pid).arg(holder->Host);
}

bool WriteAll(int fd, const QByteArray& bytes)
{
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

// The entry still names this very file: a lock judged stale and replaced is not someone's to remove.
bool StillThere(int dir, const char* name, TFileId id)
{
  struct stat info {};
  return ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && IdOf(info) == id;
}

} // namespace

// A lock this process made and holds: renewed while its step runs, so that other computers see that
// its holder lives, and removed through the folder it was made in.
class TLabelFileLock::THeld {
public:
  THeld(int dir, QByteArray name, int fd, TFileId id)
    : FDir(dir), FName(std::move(name)), FFd(fd), FId(id), FRenewMs(gTimes.RenewMs)
  {
    FRenewal = std::thread([this] { Renew(); });
  }
  ~THeld()
  {
    {
      const std::lock_guard lock(FMutex);
      FStop = true;
    }
    FWake.notify_all();
    FRenewal.join();
    if (StillThere(FDir, FName.constData(), FId))
      ::unlinkat(FDir, FName.constData(), 0);
    ::close(FFd);
    ::close(FDir);
    ListHeld(FId, false);
  }
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;

private:
  void Renew()
  {
    std::unique_lock lock(FMutex);
    while (!FWake.wait_for(lock, std::chrono::milliseconds(FRenewMs), [this] { return FStop; }))
      ::futimens(FFd, nullptr);
  }

  int FDir;
  QByteArray FName;
  int FFd;
  TFileId FId;
  int FRenewMs;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop{false};
  std::thread FRenewal;
};

// The waiting of one step: how long what lies at the lock's place stayed unchanged, the pauses between
// looks (with the windows alive, where the program installed its wait), and the refusals.
class TLabelFileLock::TWait {
public:
  TWait(QString labelFile, QString lockFile, int waitMs)
    : FLabelFile(std::move(labelFile)), FLockFile(std::move(lockFile)), FWaitMs(waitMs)
  {
    FSince.start();
  }
  ~TWait()
  {
    if (FCounted)
      --gWaiting;
    if (FShown)
      FShown->End();
  }
  TWait(const TWait&) = delete;
  TWait& operator=(const TWait&) = delete;

  // Milliseconds for which this step has seen the same file unchanged at the lock's place.
  qint64 Unchanged(const struct stat& info)
  {
    if (!FSeen || !SameVersion(*FSeen, info)) {
      FSeen = info;
      FSeenSince.start();
    }
    return FSeenSince.elapsed();
  }

  void Pause(const std::optional<TLockHolder>& holder)
  {
    if (!FBegun)
      Begin(holder);
    const qint64 left = FWaitMs - FSince.elapsed();
    if (left <= 0)
      Busy(holder);
    const int ms = int(std::min<qint64>(left, KLookMs));
    if (!FShown)
      QThread::msleep(ms);
    else if (!FShown->Pause(HolderLine(holder), ms))
      Busy(holder);
  }

  [[noreturn]] void Busy(const std::optional<TLockHolder>& holder) const
  {
    QString message = LangMsg(&TGLang::sMsgLabelFileBusy) + QFileInfo(FLabelFile).absoluteFilePath();
    if (holder)
      message += u'\n' + HolderLine(holder);
    throw EVantrelError(message);
  }

  [[noreturn]] void NotALock() const { throw EVantrelError(LangMsg(&TGLang::sMsgLockPlaceTaken) + FLockFile); }

  [[noreturn]] void NotRemoved(int error) const
  {
    throw EVantrelError(LangMsg(&TGLang::sMsgStaleLockStays) + FLockFile + QStringLiteral(": ") +
                        qt_error_string(error));
  }

  // Whether what was found holds the file no more; refuses what no wait would change.
  bool Stale(const TFound& found)
  {
    using TKind = TFound::TKind;
    if (HeldHere(IdOf(found.Info)))
      Busy(found.Holder);
    switch (found.Kind) {
    case TKind::NotPlain:
      NotALock();
    case TKind::Foreign:
      if (Unchanged(found.Info) >= KSettleMs)
        NotALock();
      return false;
    case TKind::Lock:
      // A holder this process can see is asked; this process holds only what it listed.
      if (found.Holder->OnThisComputer())
        return found.Holder->Pid == ::getpid() || found.Holder->Gone();
      return Unchanged(found.Info) >= gTimes.StaleMs;
    case TKind::Nobody:
      return Unchanged(found.Info) >= gTimes.StaleMs;
    case TKind::Gone:
      return true;
    }
    return true;
  }

private:
  void Begin(const std::optional<TLockHolder>& holder)
  {
    FBegun = true;
    // Only the windows' thread lets other steps in while it waits, through its events.
    if (!OnWindowsThread())
      return;
    // A step that would wait inside another one's wait (a scan arriving meanwhile) would hold that one
    // up for its own time: refused at once.
    if (gWaiting > 0)
      Busy(holder);
    ++gWaiting;
    FCounted = true;
    FShown = ProcessLabelFileWait();
    if (FShown)
      FShown->Begin(FLabelFile);
  }

  QString FLabelFile;
  QString FLockFile;
  int FWaitMs;
  QElapsedTimer FSince;
  std::optional<struct stat> FSeen;
  QElapsedTimer FSeenSince;
  bool FBegun{false};
  bool FCounted{false};
  TLabelFileWait* FShown{nullptr};
};

QString TLabelFileLock::LockFileName(const QString& labelFile)
{
  const QFileInfo info(labelFile);
  // Every name of one file (a link, a path through a linked folder) shares the lock of the file itself.
  QString file = info.canonicalFilePath();
  if (file.isEmpty()) {
    // A label not written yet: its folder resolved.
    const QString folder = info.absoluteDir().canonicalPath();
    file = QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
  }
  const QFileInfo resolved(file);
  return resolved.dir().filePath(u'.' + resolved.fileName() + QStringLiteral(".lock"));
}

bool TLabelFileLock::IsWaiting()
{
  return gWaiting > 0;
}

void TLabelFileLock::SetTimes(const TLabelFileLockTimes& times)
{
  gTimes = times;
}

TLabelFileLock::TLabelFileLock(const QString& labelFile, int waitMs)
{
  if (labelFile.isEmpty())
    return;
  const QFileInfo lockFile(LockFileName(labelFile));
  // The folder is held by its descriptor: the lock goes from where it was made, also when the folder
  // was renamed meanwhile. No folder: the label cannot be read from it either.
  const int dir = ::open(QFile::encodeName(lockFile.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return;
  auto closeDir = qScopeGuard([dir] { ::close(dir); });
  const QByteArray name = QFile::encodeName(lockFile.fileName());
  TWait wait(labelFile, lockFile.filePath(), waitMs);
  for (;;) {
    const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                            0644);
    if (fd >= 0) {
      const TMade made = Make(dir, name, fd);
      if (made == TMade::Again)
        continue;
      if (made == TMade::Held)
        closeDir.dismiss();
      return;
    }
    if (errno == EINTR)
      continue;
    // A folder that cannot take the lock (read only, full) leaves the file unlocked.
    if (errno != EEXIST)
      return;
    const TFound found = Inspect(dir, name.constData());
    if (found.Kind == TFound::TKind::Gone)
      continue;
    if (!wait.Stale(found)) {
      wait.Pause(found.Holder);
      continue;
    }
    // Only the very lock that was judged: a holder that renewed it or made a new one meanwhile keeps it.
    struct stat now {};
    if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameVersion(now, found.Info) &&
        ::unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT)
      wait.NotRemoved(errno);
  }
}

TLabelFileLock::TMade TLabelFileLock::Make(int dir, const QByteArray& name, int fd)
{
  struct stat info {};
  ::fstat(fd, &info);
  const TFileId id = IdOf(info);
  // Listed before it names this process, so that another thread of it never takes it for a stale one.
  ListHeld(id, true);
  if (!WriteAll(fd, TLockHolder::ThisProcess().Text())) {
    // A folder too full for a few bytes leaves the file unlocked, as one that cannot take the lock.
    if (StillThere(dir, name.constData(), id))
      ::unlinkat(dir, name.constData(), 0);
    ::close(fd);
    ListHeld(id, false);
    return TMade::Unlocked;
  }
  // Taken for a stale lock and removed before it named its holder: made again.
  if (!StillThere(dir, name.constData(), id)) {
    ::close(fd);
    ListHeld(id, false);
    return TMade::Again;
  }
  try {
    FHeld = std::make_unique<THeld>(dir, name, fd, id);
  } catch (...) {
    // No thread to renew it: the lock is given up rather than left behind.
    ::unlinkat(dir, name.constData(), 0);
    ::close(fd);
    ListHeld(id, false);
    throw;
  }
  return TMade::Held;
}

TLabelFileLock::~TLabelFileLock() = default;
