#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "CupsOutput.h"
#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "UScanTestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "workflows/scan/UScanPort.h"
#include "workflows/scan/UScanWork.h"

namespace {

class TScanWorkTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    SetProcessPrinterDevice(&FPrinter);
    FDoc.SetDataTable(&FTable);
    FDoc.FPrinterName = "Label300";
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 40_mm;
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("code", "", 0));
    auto* qr = static_cast<TLabelBar2D*>(FDoc.AddItem(std::make_unique<TLabelBar2D>(&FDoc)));
    qr->SetLeft(5_mm);
    qr->SetTop(5_mm);
    qr->SetRight(35_mm);
    qr->SetBottom(35_mm);
    qr->SetText("[#%code%#]");
    FSet.ParaName = "code";
    FWindow = std::make_unique<TFmScanWork>();
    FWindow->FShowMessage = [this](const QString& text, const QString&) { FMessages << text; };
    FWindow->SetData(&FSet, &FDoc);
  }
  void TearDown() override
  {
    FWindow.reset();
    TScanPort::SetPortPathsOverride({});
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  void Type(const QString& text)
  {
    FWindow->txtBar->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(FWindow->txtBar, &press);
  }

  // Starts reading the scanner end of the pair as the first serial port.
  void StartOn(const TPtyPair& pty)
  {
    ASSERT_TRUE(pty.Ready());
    TScanPort::SetPortPathsOverride({pty.Reader});
    FSet.EnableCom = 1;
    FWindow->ActionStartExecute();
    ASSERT_TRUE(FWindow->IsWorking()) << FMessages.join("\n").toStdString();
  }

  QStringList PrintedCodes() { return DecodedQRPages(FPrinter.Pages, FDir.path()); }

  TRecordingPrinterDevice FPrinter;
  TDataTable FTable;
  TLabelPrint FDoc;
  TLabelScanSet FSet;
  std::unique_ptr<TFmScanWork> FWindow;
  QStringList FMessages;
};

} // namespace

TEST_F(TScanWorkTest, KeyboardCodesPrintSinglyWithPrefixSuffixAndLog)
{
  FSet.Prefix = "P-";
  FSet.Suffix = "-S";
  FSet.RepeatCnt = 2;
  FSet.IsSave = 1;
  FSet.FileName = Path("scan.txt");
  Type("  ab12\t");
  EXPECT_EQ(FPrinter.Begun, 0) << "not working yet";
  FWindow->ActionStartExecute();
  EXPECT_FALSE(FWindow->btStart->isEnabled());
  EXPECT_TRUE(FWindow->btStop->isEnabled());
  Type("   ");
  EXPECT_EQ(FPrinter.Begun, 0);
  Type("  ab12\t");
  Type("cd34");
  EXPECT_EQ(FPrinter.Begun, 2);
  // One label on the sheet: the driver makes the copies.
  EXPECT_EQ(FPrinter.CopiesSet, 2);
  EXPECT_EQ(PrintedCodes(), QStringList({"P-ab12-S", "P-cd34-S"}));
  EXPECT_EQ(ReadFileBytes(Path("scan.txt")), QByteArray("P-ab12-S\r\nP-cd34-S\r\n"));
  EXPECT_TRUE(FWindow->txtBar->text().isEmpty());
  EXPECT_TRUE(FWindow->StatusBar_BatchCnt->isHidden());
}

TEST_F(TScanWorkTest, LengthCheckRefusesAndBatchesPrintOneJobOfRecords)
{
  FSet.Len = 4;
  FSet.BatchCnt = 3;
  FSet.IsSave = 1;
  FSet.Prefix = "x";
  FSet.FileName = Path("scan.txt");
  FWindow->ActionStartExecute();
  EXPECT_FALSE(FWindow->StatusBar_BatchCnt->isHidden());
  EXPECT_EQ(FWindow->StatusBar_BatchCnt->text(), "0/3");
  Type("abc");
  EXPECT_TRUE(FWindow->cxMemo1->toPlainText().contains("长度校验失败"));
  EXPECT_TRUE(FWindow->txtBar->text().isEmpty());
  Type("A001");
  Type("A002");
  EXPECT_EQ(FWindow->StatusBar_BatchCnt->text(), "2/3");
  // Stop keeps the pending codes; Start shows the status afresh and the next scan completes the batch.
  FWindow->ActionStopExecute();
  FWindow->ActionStartExecute();
  EXPECT_EQ(FWindow->StatusBar_BatchCnt->text(), "0/3");
  EXPECT_EQ(FPrinter.Begun, 0);
  Type("A003");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(FWindow->StatusBar_BatchCnt->text(), "0/3");
  EXPECT_EQ(PrintedCodes(), QStringList({"xA001", "xA002", "xA003"}));
  EXPECT_EQ(ReadFileBytes(Path("scan.txt")), QByteArray("A001\r\nA002\r\nA003\r\n"));
}

TEST_F(TScanWorkTest, AFailedPrintDropsItsCodeAndTheNextScanPrintsItsOwn)
{
  FPrinter.FailEnd = true;
  FWindow->ActionStartExecute();
  Type("old1");
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FWindow->cxMemo1->toPlainText().endsWith(FMessages[0])) << "the failure is logged too";
  EXPECT_TRUE(FWindow->Collected().isEmpty());
  FPrinter.FailEnd = false;
  FPrinter.Pages.clear();
  Type("new2");
  EXPECT_EQ(PrintedCodes(), QStringList({"new2"}));
}

// A keyboard-wedge scanner types each code and Enter into the field: a refused scan, by its length or
// by a failed print, must not stay in front of the next one.
TEST_F(TScanWorkTest, EveryKeyboardScanLeavesTheFieldEmptyPrintedOrRefused)
{
  FSet.Len = 5;
  FSet.IsSave = 1;
  FSet.FileName = Path("scan.txt");
  FWindow->show();
  const auto scan = [&](const char* code) {
    QTest::keyClicks(FWindow->txtBar, code);
    QTest::keyClick(FWindow->txtBar, Qt::Key_Return);
    EXPECT_TRUE(FWindow->txtBar->text().isEmpty()) << code;
  };
  scan("IDLE0");
  FWindow->ActionStartExecute();
  scan("SCAN1");
  scan("TOOLONG2");
  FPrinter.FailEnd = true;
  scan("SCAN3");
  ASSERT_EQ(FMessages.size(), 1);
  FPrinter.FailEnd = false;
  FPrinter.Pages.clear();
  scan("SCAN4");
  EXPECT_EQ(FPrinter.Begun, 3);
  EXPECT_EQ(PrintedCodes(), QStringList({"SCAN4"}));
  EXPECT_EQ(ReadFileBytes(Path("scan.txt")), QByteArray("SCAN1\r\nSCAN4\r\n"));
  const QStringList memo = FWindow->cxMemo1->toPlainText().split('\n');
  EXPECT_FALSE(memo.contains("SCAN3SCAN4"));
  EXPECT_EQ(memo.filter("SCAN").size(), 3) << memo.join('\n').toStdString();
}

TEST_F(TScanWorkTest, ClosingIsRefusedWhileWorkingAndABadPortIsAnOpenFailure)
{
  FSet.EnableCom = 1;
  FSet.ComPort = 40;
  FWindow->ActionStartExecute();
  EXPECT_FALSE(FWindow->IsWorking());
  EXPECT_EQ(FMessages, QStringList({"打开串口错误"}));
  FSet.EnableCom = 0;
  FWindow->show();
  FWindow->ActionStartExecute();
  FWindow->close();
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(FMessages.last(), "请先停止工作");
  FWindow->ActionStopExecute();
  FWindow->close();
  EXPECT_FALSE(FWindow->isVisible());
}

TEST_F(TScanWorkTest, SerialBlocksEndAfterSilenceAreCutAtNulAndTrimmed)
{
  TPtyPair pty(FDir.path());
  FSet.ComBaud = 4;
  ASSERT_NO_FATAL_FAILURE(StartOn(pty));
  // One code, written in two pieces closer than the block gap.
  const auto printed = [&](int count) { return WaitUntil([&] { return FPrinter.Begun >= count; }); };
  pty.Write("S00");
  Pause(5);
  pty.Write("1\r\n");
  ASSERT_TRUE(printed(1));
  // A NUL ends the code inside its block.
  pty.Write(QByteArray("S002\0junk\r\n", 11));
  ASSERT_TRUE(printed(2));
  // Two lines close together are one code with its inner line break.
  pty.Write("L1\r\nL2\r\n");
  ASSERT_TRUE(printed(3));
  // So are two codes that follow each other within the gap.
  pty.Write("C1\r\n");
  Pause(5);
  pty.Write("C2\r\n");
  ASSERT_TRUE(printed(4));
  EXPECT_EQ(FPrinter.Begun, 4);
  EXPECT_EQ(PrintedCodes(), QStringList({"S001", "S002", "L1\r\nL2", "C1\r\nC2"}));
}

// The port is read on a thread of its own: codes that come while the window's thread is busy (as inside a
// long print) keep the pauses between them and print one label each, in the order scanned.
TEST_F(TScanWorkTest, CodesThatComeWhileTheWindowIsBusyStayApart)
{
  TPtyPair pty(FDir.path());
  ASSERT_NO_FATAL_FAILURE(StartOn(pty));
  // Pauses well past the block gap, so that a busy machine's delays cannot close them.
  std::thread scanner([&] {
    for (const char* code : {"W1\r\n", "W2\r\n", "W3\r\n"}) {
      pty.Write(code);
      QThread::msleep(400);
    }
  });
  QThread::msleep(1500);
  scanner.join();
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 3; })) << PrintedCodes().join(", ").toStdString();
  EXPECT_EQ(PrintedCodes(), QStringList({"W1", "W2", "W3"}));
}

// A code that comes while a failed job's message is open waits until the message is closed: it is then
// handled as its own code, never inside the failed one's handling.
TEST_F(TScanWorkTest, ACodeThatComesWhileAFailureIsShownPrintsAfterIt)
{
  TPtyPair pty(FDir.path());
  ASSERT_NO_FATAL_FAILURE(StartOn(pty));
  FPrinter.FailEnd = true;
  int begunWhileShown = -1;
  FWindow->FShowMessage = [&](const QString& text, const QString&) {
    FMessages << text;
    FPrinter.FailEnd = false;
    pty.Write("N2\r\n");
    // A message box runs the event loop until it is closed.
    Pause(400);
    begunWhileShown = FPrinter.Begun;
  };
  pty.Write("F1\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 2; }));
  EXPECT_EQ(begunWhileShown, 1);
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_EQ(DecodedQRPages({FPrinter.Pages.back()}, FDir.path()), QStringList({"N2"}));
  const QStringList memo = FWindow->cxMemo1->toPlainText().split('\n');
  EXPECT_EQ(memo.first(), "F1");
  EXPECT_EQ(memo.mid(memo.size() - 2), QStringList({"N2", QString(49, '-')}));
  EXPECT_EQ(memo.filter("N2").size(), 1);
}

TEST_F(TScanWorkTest, ASerialStreamLongerThanAnyCodeIsRefusedAndLoggedNotPrinted)
{
  TPtyPair pty(FDir.path());
  ASSERT_NO_FATAL_FAILURE(StartOn(pty));
  // A megabyte without a line end or a pause, written while the window reads.
  std::atomic<bool> written{false};
  std::thread writer([&] {
    pty.Write(QByteArray(1024 * 1024, 'X'));
    written = true;
  });
  const bool done = WaitUntil([&] { return written.load(); }, 60000);
  writer.join();
  ASSERT_TRUE(done);
  ASSERT_TRUE(WaitUntil([&] { return !FWindow->cxMemo1->toPlainText().isEmpty(); }));
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join("\n").toStdString();
  EXPECT_EQ(FWindow->cxMemo1->toPlainText(), "长度校验失败");
  // The next code after a pause longer than the block gap prints as usual.
  Pause(300);
  pty.Write("OK1\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 1; }));
  EXPECT_EQ(PrintedCodes(), QStringList({"OK1"}));
}

TEST_F(TScanWorkTest, ATypedDevicePathOpensThatDeviceAndOnlyADevice)
{
  TPtyPair pty(FDir.path());
  ASSERT_TRUE(pty.Ready());
  TScanPort::SetPortPathsOverride({"/nonexistent/ttyNone"});
  FSet.EnableCom = 1;
  WriteFileBytes(Path("plain"), "x");
  FSet.ComPath = Path("plain");
  FWindow->ActionStartExecute();
  EXPECT_FALSE(FWindow->IsWorking());
  EXPECT_EQ(FMessages, QStringList({"打开串口错误"}));
  // The pseudo-terminal, as its path under /dev is typed.
  FSet.ComPath = QFileInfo(pty.Reader).canonicalFilePath();
  ASSERT_TRUE(FSet.ComPath.startsWith("/dev/pts/")) << FSet.ComPath.toStdString();
  FWindow->ActionStartExecute();
  ASSERT_TRUE(FWindow->IsWorking());
  pty.Write("D1\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 1; }));
  EXPECT_EQ(PrintedCodes(), QStringList({"D1"}));
}

TEST_F(TScanWorkTest, SerialBatchOfThreeAndStopWithPendingCodes)
{
  TPtyPair pty(FDir.path());
  FSet.BatchCnt = 3;
  ASSERT_NO_FATAL_FAILURE(StartOn(pty));
  for (const QString count : {"1/3", "2/3"}) {
    pty.Write("B" + count.left(1).toLatin1() + "\r\n");
    ASSERT_TRUE(WaitUntil([&] { return FWindow->StatusBar_BatchCnt->text() == count; })) << count.toStdString();
  }
  FWindow->ActionStopExecute();
  // Closed: what the scanner sends now is never read, also once it waits at the port.
  pty.Write("lost\r\n");
  ASSERT_TRUE(WaitUntil([&] { return pty.Unread() == 6; }));
  FWindow->ActionStartExecute();
  ASSERT_TRUE(FWindow->IsWorking());
  pty.Write("B3\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 1; }));
  EXPECT_EQ(PrintedCodes(), QStringList({"B1", "B2", "B3"}));
}

TEST_F(TScanWorkTest, ShowsInTheLanguageOfTheLoadedFileWithTheBatchStatus)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmScanWork work;
  FWindow->FShowMessage = nullptr;
  work.SetData(&FSet, &FDoc);
  FSet.BatchCnt = 3;
  work.ActionStartExecute();
  work.txtBar->setText("A001");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(work.txtBar, &press);
  EXPECT_EQ(work.windowTitle(), "Scan print");
  EXPECT_EQ(work.btStop->text(), "Stop");
  EXPECT_EQ(work.StatusBar_BatchCnt->text(), "1/3");
  work.ActionStopExecute();
  work.StatusBar_BatchCnt->show();
  Shoot(work, "vantrel-scan-work");
  delete gLang;
  gLang = nullptr;
}

// A batch of three goes through the system's printing to the CUPS queue, and the pages read back as
// the scanned codes.
TEST_F(TScanWorkTest, ABatchPrintsToTheCupsQueueAndDecodesToTheScannedCodes)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
  const QString queue = cups.Queue();
  const QString output = cups.Output();
  SetProcessPrinterDevice(nullptr);
  FDoc.FIsDefPrinter = false;
  FDoc.FPrinterName = queue;
  FSet.BatchCnt = 3;
  FWindow->ActionStartExecute();
  for (const char* code : {"CUPS-1", "CUPS-2", "CUPS-3"})
    Type(code);
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join("\n").toStdString();
  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const QString pdf = Path("queue.pdf");
  QProcess::execute("ps2pdf", {output, pdf});
  ASSERT_EQ(PdfPages(pdf), 3);
  QProcess::execute("pdftoppm", {"-r", "200", "-png", pdf, Path("cups")});
  std::vector<QImage> pages;
  for (const char* page : {"cups-1.png", "cups-2.png", "cups-3.png"})
    pages.emplace_back(Path(page));
  EXPECT_EQ(DecodedQRPages(pages, FDir.path()), QStringList({"CUPS-1", "CUPS-2", "CUPS-3"}));
}

// A scanned code too long for the label's QR Code is a print error that names the element: no job
// reaches the queue, and the next code prints its own label.
TEST_F(TScanWorkTest, ACodeTheSymbolCannotHoldPrintsNothing)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
  const QString queue = cups.Queue();
  const QString output = cups.Output();
  SetProcessPrinterDevice(nullptr);
  FDoc.FIsDefPrinter = false;
  FDoc.FPrinterName = queue;
  FDoc.Items().front()->SetName("Code");
  FWindow->ActionStartExecute();
  const int jobs = QueueJobCount(queue);
  Type(QString(3000, 'z'));
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].startsWith("条码内容错误 (Code): ")) << FMessages[0].toStdString();
  EXPECT_EQ(QueueJobCount(queue), jobs);
  QFile::remove(output);
  Type("NEXT-1");
  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const QString pdf = Path("queue.pdf");
  QProcess::execute("ps2pdf", {output, pdf});
  ASSERT_EQ(PdfPages(pdf), 1);
  QProcess::execute("pdftoppm", {"-r", "200", "-png", pdf, Path("next")});
  EXPECT_EQ(DecodedQRPages({QImage(Path("next-1.png"))}, FDir.path()), QStringList({"NEXT-1"}));
}
