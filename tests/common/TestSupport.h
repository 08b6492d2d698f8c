#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Gives each test a program folder of its own and restores the default afterwards.
class TProgramDirTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QString Path(const QString& relative) const;

  QTemporaryDir FDir;
};

QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Folder of the executables and test tools (build/bin).
QString BinDir();
