#include "platform/UProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include "platform/UError.h"

namespace {

QMutex gDirLock;
QString gOverride;
// The program folder is the user's, the executable's own folder being read-only.
bool gPerUser{false};

// What the program ships beside the executable and reads or writes in its folder.
const char* const KShippedFiles[] = {"Setting.ini", "Paper.ini", "kolo.db3"};
const char* const KShippedFolders[] = {"Language", "ImageStore"};

void CopyOne(const QString& from, const QString& to)
{
  if (QFileInfo::exists(to))
    return;
  QDir().mkpath(QFileInfo(to).absolutePath());
  // QFile::copy writes a temporary file beside the target and renames it only once it is whole.
  QFile source(from);
  if (!source.copy(to))
    throw EVantrelError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), source.errorString()));
  // A file installed read-only is the user's to change once it is in the user's folder.
  QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CopyFolder(const QString& from, const QString& to)
{
  const QDir dir(from);
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = QDir(to).filePath(entry.fileName());
    if (entry.isDir())
      CopyFolder(entry.filePath(), target);
    else
      CopyOne(entry.filePath(), target);
  }
}

// The executable's folder when it is writable (a build folder or a portable install),
// otherwise the user's application data folder.
QString DefaultProgramDir()
{
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
    return exeDir;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  gPerUser = true;
  return data;
}

} // namespace

QString ProgramDir()
{
  QMutexLocker lock(&gDirLock);
  if (gOverride.isEmpty())
    gOverride = DefaultProgramDir();
  return gOverride;
}

void SetProgramDir(const QString& path)
{
  QMutexLocker lock(&gDirLock);
  gOverride = path;
  gPerUser = false;
}

QString ProgramFile(const QString& relative)
{
  return QDir(ProgramDir()).filePath(relative);
}

void FillProgramDir()
{
  const QString dir = ProgramDir();
  {
    QMutexLocker lock(&gDirLock);
    if (!gPerUser)
      return;
  }
  CopyShippedFiles(QCoreApplication::applicationDirPath(), dir);
}

void CopyShippedFiles(const QString& from, const QString& to)
{
  if (!QDir().mkpath(to))
    throw EVantrelError(QStringLiteral("%1: cannot create the folder").arg(QDir::toNativeSeparators(to)));
  for (const char* name : KShippedFiles)
    if (const QString source = QDir(from).filePath(name); QFileInfo(source).isFile())
      CopyOne(source, QDir(to).filePath(name));
  for (const char* name : KShippedFolders)
    if (const QString source = QDir(from).filePath(name); QFileInfo(source).isDir())
      CopyFolder(source, QDir(to).filePath(name));
}
