#pragma once

#include <QString>
#include <memory>

constexpr int KLabelFileLockWaitMs = 30000;

// How often a holder renews its lock while its step runs, and how long a lock whose holder cannot be
// asked from here (one of another computer, or one that names nobody) may go without renewal before
// it holds nothing; tests shorten them.
struct TLabelFileLockTimes {
  int RenewMs{5000};
  int StaleMs{20000};
};

// Makes reading, printing and saving one label file a single step across processes: a second program
// (its print service or its designer) that prints from the same file waits for the first, for at most
// KLabelFileLockWaitMs, and is then refused with a message naming the holder, so that no two of them
// print the same serial. The lock is the file's, not the name's: it lies beside the file that every
// link to it resolves to. Within one process the file is held by one step at a time as well: a step
// that finds the file held by its own process (a request run while a dialog of the designer is open)
// is refused at once, since waiting there would only wait for itself.
// A lock stops holding when its holder has gone: on this computer when its process ended or its id
// belongs to another process now (this one included), elsewhere when it went StaleMs unrenewed. The
// lock is let go in the folder it was taken in, also when that folder was renamed meanwhile. What is
// at the lock's place is never followed nor waited on: anything but a lock file there is refused at
// once, naming it. A folder that cannot hold the lock (read only, full) leaves the file unlocked: such
// a label cannot take its serials either, and its save says why.
class TLabelFileLock {
public:
  // Takes the lock of the label file, waiting at most waitMs for another holder; throws EVantrelError
  // when another step still holds it. An empty name (a label without a file) takes nothing.
  explicit TLabelFileLock(const QString& labelFile, int waitMs = KLabelFileLockWaitMs);
  ~TLabelFileLock();
  TLabelFileLock(const TLabelFileLock&) = delete;
  TLabelFileLock& operator=(const TLabelFileLock&) = delete;

  // The file beside the label that holds its lock while a step runs.
  static QString LockFileName(const QString& labelFile);
  // A step on the windows' thread waits for a label file, letting events through: what would start
  // another step meanwhile (a print-service request, an automatic import) waits for the wait's end, and
  // a step that would wait inside it is refused at once.
  static bool IsWaiting();
  static void SetTimes(const TLabelFileLockTimes& times);

private:
  class THeld;
  class TWait;
  enum class TMade { Held, Unlocked, Again };
  // Names this process in the lock file just made and holds it.
  TMade Make(int dir, const QByteArray& name, int fd);

  std::unique_ptr<THeld> FHeld;
};
