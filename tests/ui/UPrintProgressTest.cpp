#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UGLang.h"
#include "ui/UPrintProgress.h"

namespace {

// Long enough that the window shows at the next step.
void PastShowDelay()
{
  QThread::msleep(1100);
}

} // namespace

// A short job shows nothing; a long one shows how far it is in the language's texts, and a click on
// its button cancels the job at the next step; the window goes at the job's end.
TEST(PrintProgress, ShowsALongJobAndCancelsItOnAClick)
{
  TGLang english;
  ASSERT_TRUE(english.LoadFile(BinDir() + "/Language/english.txt"));
  english.UpdateMsg();
  gLang = &english;
  TFmPrintProgress window;
  window.Begin(10);
  EXPECT_TRUE(window.Step(1));
  EXPECT_FALSE(window.isVisible());
  PastShowDelay();
  EXPECT_TRUE(window.Step(3));
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QLabel*>()->text(), LangMsg(&TGLang::sMsgPrintProgress).arg(3).arg(10));
  EXPECT_EQ(window.Bar()->value(), 300);
  EXPECT_EQ(window.CancelButton()->text(), LangMsg(&TGLang::sMsgPrintProgressCancel));
  EXPECT_NE(window.CancelButton()->text(), QString::fromUtf8("取消"));
  EXPECT_TRUE(window.grab().save(QDir(BinDir()).filePath("../print-progress.png")));
  // The click arrives while the job lets events through.
  QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.CancelButton(), Qt::LeftButton); });
  PastShowDelay();
  EXPECT_FALSE(window.Step(4));
  window.End();
  EXPECT_FALSE(window.isVisible());
  gLang = nullptr;

  // The next job starts uncancelled.
  window.Begin(2);
  EXPECT_TRUE(window.Step(1));
}
