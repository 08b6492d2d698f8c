#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "model/UGLang.h"
#include "model/ULabelFileLock.h"
#include "platform/ULockHolder.h"
#include "ui/ULabelFileWait.h"

namespace {

class LabelFileWait : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    ASSERT_TRUE(FEnglish.LoadFile(BinDir() + "/Language/english.txt"));
    FEnglish.UpdateMsg();
    gLang = &FEnglish;
  }
  void TearDown() override
  {
    gLang = nullptr;
    TProgramDirTest::TearDown();
  }

  TGLang FEnglish;
};

// Another computer's lock on the label file, renewed by its holder.
TLockHolder PressRoom()
{
  TLockHolder holder = TLockHolder::ThisProcess();
  holder.Host = "press-room-2";
  holder.BootId = "0e8a3f6c-another-boot";
  return holder;
}

} // namespace

// A short wait shows nothing; a longer one names the file and its holder in the language's texts while
// the windows go on (timers fire); a click on its button stops the wait at once; the window goes at
// the wait's end, and the next wait starts anew.
TEST_F(LabelFileWait, ShowsWhoHoldsTheFileAndStopsOnAClick)
{
  TFmLabelFileWait window;
  const QString holder = "Held by program vantrel, process 4242, on computer press-room-2";
  window.Begin("/labels/box.mpt");
  EXPECT_TRUE(window.Pause(holder, 50));
  EXPECT_FALSE(window.isVisible());
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  QElapsedTimer clock;
  clock.start();
  while (!window.isVisible() && clock.elapsed() < 10000)
    EXPECT_TRUE(window.Pause(holder, 100));
  ASSERT_TRUE(window.isVisible());
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(window.windowTitle(), LangMsg(&TGLang::sMsgLabelFileWaitCaption));
  EXPECT_EQ(window.Text()->text(), LangMsg(&TGLang::sMsgLabelFileWait).arg("/labels/box.mpt") + '\n' + holder);
  EXPECT_EQ(window.StopButton()->text(), LangMsg(&TGLang::sMsgStopWaiting));
  EXPECT_NE(window.StopButton()->text(), QString::fromUtf8("不再等待"));
  EXPECT_TRUE(window.grab().save(QDir(BinDir()).filePath("../label-file-wait.png")));

  QTimer::singleShot(50, &window, [&] { QTest::mouseClick(window.StopButton(), Qt::LeftButton); });
  clock.restart();
  EXPECT_FALSE(window.Pause(holder, 20000));
  EXPECT_LT(clock.elapsed(), 10000);
  window.End();
  EXPECT_FALSE(window.isVisible());

  window.Begin("/labels/box.mpt");
  EXPECT_TRUE(window.Pause(holder, 10));
}

// A step that waits for a label file another program holds keeps the windows alive, tells what
// would start another step to wait, refuses at once a step that would wait inside it, and is refused,
// naming the holder, once the user stops waiting.
TEST_F(LabelFileWait, AStepWaitingForALabelFileLetsTheWindowsLive)
{
  TFmLabelFileWait window;
  SetProcessLabelFileWait(&window);
  const auto uninstalled = qScopeGuard([] { SetProcessLabelFileWait(nullptr); });
  const QString label = Path("box.mpt");
  WriteFileBytes(label, "<LablePrint/>");
  const QByteArray place = QFile::encodeName(TLabelFileLock::LockFileName(label));
  WriteFileBytes(QFile::decodeName(place), PressRoom().Text());
  const QString second = Path("tray.mpt");
  WriteFileBytes(second, "<LablePrint/>");
  WriteFileBytes(TLabelFileLock::LockFileName(second), PressRoom().Text());
  int renewals = 0;
  bool waiting = false;
  QString nested;
  QTimer renewal;
  QObject::connect(&renewal, &QTimer::timeout, [&] {
    ::utimensat(AT_FDCWD, place.constData(), nullptr, 0);
    ++renewals;
    waiting = waiting || TLabelFileLock::IsWaiting();
    // A step that comes meanwhile and would wait as well is refused at once.
    if (renewals == 5)
      nested = ThrownMessage([&] { TLabelFileLock lock(second); });
    if (renewals == 20)
      QTest::mouseClick(window.StopButton(), Qt::LeftButton);
  });
  renewal.start(50);
  QElapsedTimer clock;
  clock.start();
  const QString refusal = ThrownMessage([&] { TLabelFileLock lock(label); });
  EXPECT_EQ(refusal, LangMsg(&TGLang::sMsgLabelFileBusy) + label + '\n' +
                       LangMsg(&TGLang::sMsgLabelFileHolder).arg(PressRoom().Program).arg(PressRoom().Pid).arg("press-room-2"));
  EXPECT_EQ(nested, LangMsg(&TGLang::sMsgLabelFileBusy) + second + '\n' +
                      LangMsg(&TGLang::sMsgLabelFileHolder).arg(PressRoom().Program).arg(PressRoom().Pid).arg("press-room-2"));
  EXPECT_EQ(renewals, 20);
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(TLabelFileLock::IsWaiting());
  EXPECT_LT(clock.elapsed(), KLabelFileLockWaitMs);
  EXPECT_FALSE(window.isVisible());
}
