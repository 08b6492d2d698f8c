/*
 * Checks the log window: a message added with a nonzero second argument gets a stamp of digits
 * before its text, and Clear empties the window. Export writes the text to a file under LogEx
 * named down to the minute.
 */
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "TestSupport.h"
#include "ui/UFmLog.h"

namespace {

class TLogTest : public TProgramDirTest {};

} // namespace

TEST_F(TLogTest, LogWindowAddsClearsAndExports)
{
  TFmLog window;
  window.AddMsg("plain", 0);
  window.AddMsg("timed", 1);
  const QStringList lines = window.Memo()->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "plain");
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d \\d{3} timed$").match(lines[1]).hasMatch()) << lines[1].toStdString();

  // Each export returns the path it wrote, so the two paths can be compared.
  const QString first = window.ActionExport();
  window.ActionClear();
  window.AddMsg("second", 0);
  const QString second = window.ActionExport();
  EXPECT_TRUE(first.startsWith(Path("LogEx/")));
  if (first == second) { // the same minute: the later export wins
    EXPECT_EQ(ReadFileBytes(second), "second");
  }
  EXPECT_TRUE(QRegularExpression("/\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$").match(second).hasMatch());
}
