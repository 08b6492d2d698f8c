#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "CupsOutput.h"
#include "PrivateCups.h"
#include "TestSupport.h"
#include "UDataRows.h"
#include "designer/UMainDesign.h"
#include "elements/ULabelBar2D.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSN.h"
#include "scan/UScanTestSupport.h"
#include "workflows/UProgramBlock.h"
#include "workflows/scan/UScanPort.h"
#include "workflows/scan/UScanWork.h"
#include "workflows/scan/USearchWork.h"

namespace {

// Scan and search print in the running program, on a CUPS server of the test's own that holds every
// job until the test lets it through, so that each job's pages are read apart.
class TProgramScanTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    ASSERT_TRUE(FCups.Started());
    FCups.HoldJobs();
  }
  void TearDown() override
  {
    FProgram.reset();
    TScanPort::SetPortPathsOverride({});
    TProgramDirTest::TearDown();
  }

  TFmMainDesign* Start(const QStringList& args)
  {
    FProgram.reset();
    FProgram = std::make_unique<TProgramBlock>();
    FProgram->StartUp(args);
    QApplication::processEvents();
    return FProgram->MainWindow();
  }

  // A 40 mm label whose QR Code shows the scanned code and serial "No" (from 0100), printed on the
  // test's queue; scanned codes fill parameter "code", searched ones find field1 of the data table.
  QString SaveLabel(const QStringList& field1s = {}, const QString& text = "[#%code%#]/[#&No&#]")
  {
    TDataTable table;
    AppendField1Rows(table, field1s);
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FIsDefPrinter = false;
    doc.FPrinterName = FCups.Queue();
    doc.FPaperWidth = doc.FWidth = 40_mm;
    doc.FPaperHeight = doc.FHeight = 40_mm;
    doc.Paras().push_back(std::make_unique<TLabelPara>("code", "", 0));
    auto sn = std::make_unique<TLabelSN>("No");
    sn->SNLen = 4;
    sn->ValueCur = "100";
    sn->ValueLast = "9999";
    doc.SNs().push_back(std::move(sn));
    TLabelItem* qr = doc.AddItem(std::make_unique<TLabelBar2D>(&doc));
    qr->SetLeft(5_mm);
    qr->SetTop(5_mm);
    qr->SetRight(35_mm);
    qr->SetBottom(35_mm);
    qr->SetText(text);
    doc.LabelScanSet()->ParaName = "code";
    doc.LabelSearchSet()->FieldName = "字段1";
    doc.SaveToFile(Path("scan.mpt"));
    return Path("scan.mpt");
  }
  // What the label file on disk holds now.
  struct TOnDisk {
    QString Serial;
    QStringList PrintCounts;
  };
  TOnDisk OnDisk()
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LoadFromFile(Path("scan.mpt"));
    TOnDisk disk{doc.SNs().front()->ValueCur, {}};
    for (table.First(); !table.Eof(); table.Next())
      disk.PrintCounts << table.FieldText("print_cnt");
    return disk;
  }

  // Opens the work window of the action on the main label and runs `work` in it.
  template <class TWindow> void Work(TFmMainDesign* w, const char* action, const std::function<void(TWindow&)>& work)
  {
    TModalAnswers answers;
    answers.Add([&work](QWidget* window) {
      auto* opened = qobject_cast<TWindow*>(window);
      ASSERT_TRUE(opened);
      work(*opened);
    });
    w->findChild<QAction*>(action)->trigger();
    answers.Wait();
  }

  // Lets each held job print in turn and reads the QR Code of every page, in print order.
  QStringList PrintedCodes()
  {
    std::vector<QImage> pages;
    for (int job : FCups.Jobs()) {
      EXPECT_TRUE(FCups.Release(job)) << job;
      for (const TCupsPage& page : ReadCupsPages(FCups.Output(), FDir.path(), QStringLiteral("job%1").arg(job)))
        pages.push_back(page.Image);
    }
    return DecodedQRPages(pages, FDir.path());
  }

  static void Scan(QLineEdit* edit, const QString& code)
  {
    QTest::keyClicks(edit, code);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // The scanner sends each code while the server holds the first job: the window's thread is inside
  // that print while the later codes arrive.
  void ScanWhileTheFirstPrints(const TPtyPair& pty, const QList<QByteArray>& codes)
  {
    FCups.Freeze();
    std::thread scanner([&] {
      for (const QByteArray& code : codes) {
        pty.Write(code + "\r\n");
        // One label after another, the pauses well past the block gap, so that a busy machine's
        // delays cannot close them.
        QThread::msleep(400);
      }
      QThread::msleep(400);
      FCups.Thaw();
    });
    const auto join = qScopeGuard([&] { scanner.join(); });
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  TPrivateCups FCups;
  std::unique_ptr<TProgramBlock> FProgram;
};

QString Dashes(int count)
{
  return QString(count, u'-');
}

} // namespace

// Three codes scanned while the first label's job waits at the server: each is its own
// code and prints its own label with the next serial; the memo and the scan log list exactly those,
// and the label file keeps the serials, so that the program started again goes on from them.
TEST_F(TProgramScanTest, ScansDuringASlowPrintEachPrintOnceAndTheSerialsGoOnAfterARestart)
{
  const QString path = SaveLabel();
  TPtyPair pty(FDir.path());
  ASSERT_TRUE(pty.Ready());
  TScanPort::SetPortPathsOverride({pty.Reader});
  {
    TFmMainDesign* w = Start({path});
    w->aLabelPrint->LabelScanSet()->EnableCom = 1;
    w->aLabelPrint->LabelScanSet()->IsSave = 1;
    w->aLabelPrint->LabelScanSet()->FileName = Path("scan.txt");
    Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
      QTest::mouseClick(work.btStart, Qt::LeftButton);
      ASSERT_TRUE(work.IsWorking());
      ASSERT_NO_FATAL_FAILURE(ScanWhileTheFirstPrints(pty, {"Z1", "Z2", "Z3"}));
      EXPECT_TRUE(WaitUntil([&] { return work.cxMemo1->toPlainText().count(Dashes(49)) == 3; }));
      EXPECT_EQ(work.cxMemo1->toPlainText().split('\n'),
                QStringList({"Z1", Dashes(49), "Z2", Dashes(49), "Z3", Dashes(49)}));
      QTest::mouseClick(work.btStop, Qt::LeftButton);
      QTest::mouseClick(work.btExit, Qt::LeftButton);
    });
    EXPECT_EQ(ReadFileBytes(Path("scan.txt")), QByteArray("Z1\r\nZ2\r\nZ3\r\n"));
    EXPECT_FALSE(w->aLabelPrint->IsModified);
    EXPECT_EQ(OnDisk().Serial, "103");
    // Nothing to ask: File > Exit ends the program at once.
    w->findChild<QAction*>("ActionExit")->trigger();
    EXPECT_FALSE(FProgram->MainWindow()->isVisible());
  }
  TFmMainDesign* w = Start({path});
  Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    Scan(work.txtBar, "Z4");
    QTest::mouseClick(work.btStop, Qt::LeftButton);
    QTest::mouseClick(work.btExit, Qt::LeftButton);
  });
  EXPECT_EQ(OnDisk().Serial, "104");
  EXPECT_EQ(PrintedCodes(), QStringList({"Z1/0100", "Z2/0101", "Z3/0102", "Z4/0103"}));
}

// A batch whose third code the QR Code cannot hold stops there: the first two labels went out, so the
// message says so, the scan log lists those two codes and the file keeps their serials.
TEST_F(TProgramScanTest, ABatchThatStopsAtALaterCodeLogsAndKeepsTheCodesThatPrinted)
{
  const QString path = SaveLabel();
  TFmMainDesign* w = Start({path});
  TLabelScanSet& set = *w->aLabelPrint->LabelScanSet();
  set.BatchCnt = 3;
  set.IsSave = 1;
  set.FileName = Path("scan.txt");
  QStringList messages;
  Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    Scan(work.txtBar, "B1");
    Scan(work.txtBar, "B2");
    TModalAnswers boxes;
    boxes.Add(TModalAnswers::Click(QMessageBox::Ok));
    Scan(work.txtBar, QString(3000, u'z'));
    boxes.Wait();
    messages = boxes.Texts;
    QTest::mouseClick(work.btStop, Qt::LeftButton);
    QTest::mouseClick(work.btExit, Qt::LeftButton);
  });
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("条码内容错误 (")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].endsWith("\n" + gLang->sMsgLabelsSent + "2")) << messages[0].toStdString();
  EXPECT_EQ(ReadFileBytes(Path("scan.txt")), QByteArray("B1\r\nB2\r\n"));
  EXPECT_EQ(OnDisk().Serial, "102");
  EXPECT_EQ(PrintedCodes(), QStringList({"B1/0100", "B2/0101"}));
}

// The disk fills while a scan's label is on its way to the server, after the file took the job's
// serial: the save after the job fails, the message says so and how many labels went out; closing the scan window
// and then the program asks each time, and Yes at the end saves the label.
TEST_F(TProgramScanTest, LabelsSentButNotSavedAreNeverDroppedWithoutAsking)
{
  const QString path = SaveLabel();
  TFmMainDesign* w = Start({path});
  // Far larger than the job's spool, so that only the label's saves hit the limit.
  w->aLabelPrint->Paras().push_back(std::make_unique<TLabelPara>("notes", QString(400 * 1024, u'x'), 0));
  QStringList texts;
  Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    ASSERT_TRUE(work.IsWorking());
    // The first job also sets the program's printer up, which the server must answer.
    Scan(work.txtBar, "U0");
    TModalAnswers boxes;
    boxes.Add(TModalAnswers::Click(QMessageBox::Ok));
    {
      // The file is written anew, never in place: it reads either before or after the serial's write.
      const QByteArray before = ReadFileBytes(path);
      std::optional<TFileSizeLimit> full;
      FCups.Freeze();
      std::thread disk([&] {
        for (int i = 0; i < 1200 && ReadFileBytes(path) == before; ++i)
          QThread::msleep(50);
        full.emplace(200 * 1024);
        FCups.Thaw();
      });
      const auto join = qScopeGuard([&] { disk.join(); });
      Scan(work.txtBar, "U1");
      boxes.Wait();
    }
    QTest::mouseClick(work.btStop, Qt::LeftButton);
    // Cancel keeps the window open; No closes it and leaves the label modified in the designer.
    boxes.Add(TModalAnswers::Click(QMessageBox::Cancel));
    QTest::mouseClick(work.btExit, Qt::LeftButton);
    boxes.Wait();
    EXPECT_TRUE(work.isVisible());
    boxes.Add(TModalAnswers::Click(QMessageBox::No));
    QTest::mouseClick(work.btExit, Qt::LeftButton);
    boxes.Wait();
    EXPECT_FALSE(work.isVisible());
    texts = boxes.Texts;
  });
  ASSERT_EQ(texts.size(), 3);
  EXPECT_TRUE(texts[0].startsWith(gLang->sMsgLabelNotSaved)) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].endsWith("\n" + gLang->sMsgLabelsSent + "1")) << texts[0].toStdString();
  EXPECT_EQ(texts[1], w->sMsgModified);
  EXPECT_EQ(texts[2], w->sMsgModified);
  EXPECT_TRUE(w->aLabelPrint->IsModified);
  EXPECT_EQ(OnDisk().Serial, "102");
  TModalAnswers answers;
  answers.Add(TModalAnswers::Click(QMessageBox::Yes));
  w->findChild<QAction*>("ActionExit")->trigger();
  answers.Wait();
  EXPECT_EQ(answers.Texts, QStringList({w->sMsgModified}));
  EXPECT_EQ(OnDisk().Serial, "102");
  EXPECT_EQ(PrintedCodes(), QStringList({"U0/0100", "U1/0101"}));
}

// Another program moves the label file's serial on while the scan window is open: a scan asks before
// printing from it. Cancel prints nothing; Reload prints from the serial the file holds, and the window
// goes on with the label read again.
TEST_F(TProgramScanTest, AScanAsksBeforePrintingFromAFileThatMovedOn)
{
  const QString path = SaveLabel();
  TFmMainDesign* w = Start({path});
  const auto moveOn = [&](const char* serial) {
    TDataTable table;
    TLabelPrint other;
    other.SetDataTable(&table);
    other.LoadFromFile(path);
    other.SNs().front()->ValueCur = serial;
    other.SaveToFile(path);
  };
  const auto answer = [](const char* button) {
    return [button](QWidget* box) {
      ASSERT_EQ(box->objectName(), "DiskChangeQuestion");
      box->findChild<QPushButton*>(button)->click();
    };
  };
  QStringList questions;
  Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    ASSERT_TRUE(work.IsWorking());
    TModalAnswers boxes;
    moveOn("200");
    boxes.Add(answer("Reload"));
    Scan(work.txtBar, "D1");
    boxes.Wait();
    moveOn("300");
    boxes.Add(answer("Cancel"));
    Scan(work.txtBar, "D2");
    boxes.Wait();
    boxes.Add(answer("Reload"));
    Scan(work.txtBar, "D3");
    boxes.Wait();
    questions = boxes.Texts;
    EXPECT_EQ(work.cxMemo1->toPlainText().split('\n'), QStringList({"D1", Dashes(49), "D2", "D3", Dashes(49)}));
    QTest::mouseClick(work.btStop, Qt::LeftButton);
    QTest::mouseClick(work.btExit, Qt::LeftButton);
  });
  EXPECT_EQ(questions, QStringList(3, w->sMsgFileChanged.arg(path)));
  EXPECT_FALSE(w->aLabelPrint->IsModified);
  EXPECT_EQ(OnDisk().Serial, "301");
  EXPECT_EQ(PrintedCodes(), QStringList({"D1/0200", "D3/0300"}));
}

// Work on a label without a file starts by naming it, so that every job's save has a place to go; a
// cancelled name leaves the window idle.
TEST_F(TProgramScanTest, StartingOnALabelWithoutAFileNamesItFirst)
{
  TFmMainDesign* w = Start({});
  ASSERT_TRUE(w->FileName.isEmpty());
  Work<TFmScanWork>(w, "ActionScanWork", [&](TFmScanWork& work) {
    TModalAnswers boxes;
    boxes.Add(TModalAnswers::Reject());
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    boxes.Wait();
    EXPECT_FALSE(work.IsWorking());
    boxes.Add(TModalAnswers::ChooseFile(Path("named.mpt")));
    QTest::mouseClick(work.btStart, Qt::LeftButton);
    boxes.Wait();
    EXPECT_TRUE(work.IsWorking());
    QTest::mouseClick(work.btStop, Qt::LeftButton);
    QTest::mouseClick(work.btExit, Qt::LeftButton);
  });
  EXPECT_EQ(w->FileName, Path("named.mpt"));
  EXPECT_TRUE(QFile::exists(Path("named.mpt")));
}

// Two codes of records scanned while the first record's job waits at the server: both
// are found and printed, and their print marks reach the file, so that with "print each record once"
// the program started again refuses the first and prints the one not yet printed.
TEST_F(TProgramScanTest, SearchesDuringASlowPrintFindBothRecordsAndTheirMarksOutliveARestart)
{
  const QString path = SaveLabel({"K1", "K2", "K3"}, "[#(field1)#]/[#&No&#]");
  TPtyPair pty(FDir.path());
  ASSERT_TRUE(pty.Ready());
  TScanPort::SetPortPathsOverride({pty.Reader});
  {
    TFmMainDesign* w = Start({path});
    w->aLabelPrint->LabelSearchSet()->EnableCom = 1;
    w->aLabelPrint->FDataPrintOnce1 = 1;
    Work<TFmSearchWork>(w, "ActionSearchWork", [&](TFmSearchWork& work) {
      QTest::mouseClick(work.btStart, Qt::LeftButton);
      ASSERT_TRUE(work.IsWorking());
      ASSERT_NO_FATAL_FAILURE(ScanWhileTheFirstPrints(pty, {"K1", "K3"}));
      EXPECT_TRUE(WaitUntil([&] { return work.cxMemo1->toPlainText().count(Dashes(50)) == 2; }));
      const QString found = gLang->sMsgFindAndPrintOK;
      EXPECT_EQ(work.cxMemo1->toPlainText().split('\n'), QStringList({"K1", found, Dashes(50), "K3", found, Dashes(50)}));
      QTest::mouseClick(work.btStop, Qt::LeftButton);
      QTest::mouseClick(work.btExit, Qt::LeftButton);
    });
    EXPECT_EQ(OnDisk().PrintCounts, QStringList({"1", "", "1"}));
    w->findChild<QAction*>("ActionExit")->trigger();
  }
  TFmMainDesign* w = Start({path});
  QStringList messages;
  Work<TFmSearchWork>(w, "ActionSearchWork", [&](TFmSearchWork& work) {
    TModalAnswers boxes;
    boxes.Add(TModalAnswers::Click(QMessageBox::Ok));
    Scan(work.txtBar, "k1");
    boxes.Wait();
    messages = boxes.Texts;
    Scan(work.txtBar, "k2");
    QTest::mouseClick(work.btExit, Qt::LeftButton);
  });
  EXPECT_EQ(messages, QStringList({gLang->sMsgRecPrinted}));
  EXPECT_EQ(OnDisk().PrintCounts, QStringList({"1", "1", "1"}));
  EXPECT_EQ(PrintedCodes(), QStringList({"K1/0100", "K3/0101", "K2/0102"}));
}
