#pragma once

#include <QString>
#include <memory>

class QLockFile;

constexpr int KLabelFileLockWaitMs = 30000;

// Makes reading, printing and saving one label file a single step across processes: a second program
// (its print service or its designer) that prints from the same file waits for the first, for at most
// KLabelFileLockWaitMs, and is then refused with a message, so that no two of them print the same
// serial. Within one process the file is held by one step at a time as well: a step that finds the
// file held by its own process (a request run while a dialog of the designer is open) is refused at
// once, since waiting there would only wait for itself. A folder that cannot hold the lock (read only)
// leaves the file unlocked: such a label cannot take its serials either, and its save says why.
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

private:
  std::unique_ptr<QLockFile> FLock;
};
