/*
 * Checks that files resolve under the folder the fixture chose, and that clearing the choice
 * leaves a writable default folder.
 */
#include <QDir>
#include <QFileInfo>

#include "TestSupport.h"
#include "platform/UProgramDir.h"

TEST_F(TProgramDirTest, FilesResolveInsideTheChosenFolder)
{
  EXPECT_EQ(ProgramDir(), FDir.path());
  EXPECT_EQ(ProgramFile("Log/x.txt"), QDir(FDir.path()).filePath("Log/x.txt"));
}

TEST(ProgramDir, DefaultsToAWritableFolder)
{
  SetProgramDir(QString());
  EXPECT_TRUE(QFileInfo(ProgramDir()).isWritable());
}
