#include "model/ULabelFileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <limits>

#include "model/UGLang.h"
#include "platform/UError.h"

QString TLabelFileLock::LockFileName(const QString& labelFile)
{
  const QFileInfo info(labelFile);
  return info.absoluteDir().filePath(u'.' + info.fileName() + QStringLiteral(".lock"));
}

TLabelFileLock::TLabelFileLock(const QString& labelFile, int waitMs)
{
  if (labelFile.isEmpty())
    return;
  auto lock = std::make_unique<QLockFile>(LockFileName(labelFile));
  // Only a holder that has gone leaves a stale lock, however long its job takes.
  lock->setStaleLockTime(std::numeric_limits<int>::max());
  qint64 holder = 0;
  QString host;
  QString application;
  const bool ownProcess = lock->getLockInfo(&holder, &host, &application) &&
                          holder == QCoreApplication::applicationPid();
  if (lock->tryLock(ownProcess ? 0 : waitMs)) {
    FLock = std::move(lock);
    return;
  }
  if (lock->error() == QLockFile::LockFailedError)
    throw EVantrelError(LangMsg(&TGLang::sMsgLabelFileBusy) + QFileInfo(labelFile).absoluteFilePath());
}

TLabelFileLock::~TLabelFileLock()
{
  if (FLock)
    FLock->unlock();
}
