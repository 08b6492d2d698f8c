#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include "platform/UProgramDir.h"

void TProgramDirTest::SetUp()
{
  ASSERT_TRUE(FDir.isValid());
  SetProgramDir(FDir.path());
}

void TProgramDirTest::TearDown()
{
  SetProgramDir(QString());
}

QString TProgramDirTest::Path(const QString& relative) const
{
  return QDir(FDir.path()).filePath(relative);
}

QByteArray ReadFileBytes(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

QString BinDir()
{
  const QString env = qEnvironmentVariable("VANTREL_BIN_DIR");
  return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

std::unique_ptr<QLockFile> TakeServiceTurn(const QString& service)
{
  const QString folder = qEnvironmentVariable("VANTREL_SERVICE_DIR", QDir::tempPath());
  auto turn = std::make_unique<QLockFile>(QDir(folder).filePath(service + "-tests.lock"));
  turn->setStaleLockTime(0);
  EXPECT_TRUE(turn->lock());
  return turn;
}
