#include "platform/UProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

QMutex gDirLock;
QString gOverride;

// The executable's folder when it is writable (a build folder or a portable install),
// otherwise the user's application data folder.
QString DefaultProgramDir()
{
  const QString exeDir = QCoreApplication::applicationDirPath();
  if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
    return exeDir;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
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
}

QString ProgramFile(const QString& relative)
{
  return QDir(ProgramDir()).filePath(relative);
}
