#include "FuzzCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

void FuzzQuietLog()
{
  // Readers warn about much of what a fuzzer writes; the log would only slow the run.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

void FuzzInitCore()
{
  FuzzStartApp<QCoreApplication>();
}

QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString FuzzTempPath(const QString& name)
{
  static QTemporaryDir dir;
  return QDir(dir.path()).filePath(name);
}
