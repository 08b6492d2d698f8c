/*
 * These tests drive the search-print window. The fixture builds a 40 mm square label whose one QR
 * Code shows the data table's field2, fills three records, and routes printing to a recording
 * device. A code entered in the scan box, passed to SerialScan or written to a pseudo-terminal
 * serial port is looked up by the set's field, and the matching record is printed. The printed QR
 * Code is decoded from the recorded pages to see which record came out. Window messages go into
 * FMessages instead of being shown. The tests cover trimmed, case-insensitive matching, field
 * captions in several languages, misses, one-copy serial printing and a MariaDB source.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "UScanTestSupport.h"
#include "USqlTestTable.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "workflows/scan/UScanPort.h"
#include "workflows/scan/USearchWork.h"

namespace {

// The test reaches the protected scan entry points as the window's scan box and port do.
class TSearchWindow : public TFmSearchWork {
public:
  using TFmSearchWork::SerialScan;
};

// A label whose one QR Code shows the data table's second field, or an SQL column.
class TSearchWorkTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    // Every print goes to FPrinter until TearDown sets the device back to null, so no later test
    // prints into the destroyed recorder.
    SetProcessPrinterDevice(&FPrinter);
    // Three records with "first" leading, so a found record other than the first shows that the
    // search moves to it.
    for (const char* code : {"first", "AB12", "cd34"}) {
      FTable.Append();
      FTable.SetFieldValue("field2", code);
      FTable.Post();
    }
    FDoc.SetDataTable(&FTable);
    FDoc.FPrinterName = "Label300";
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 40_mm;
    FCode = static_cast<TLabelBar2D*>(FDoc.AddItem(std::make_unique<TLabelBar2D>(&FDoc)));
    FCode->SetLeft(5_mm);
    FCode->SetTop(5_mm);
    FCode->SetRight(35_mm);
    FCode->SetBottom(35_mm);
    FCode->SetText("[#(field2)#]");
    // 字段2 is the caption of field2, the field that the QR Code's text shows.
    FSet.FieldName = "字段2";
    // Messages are collected instead of shown, so the tests can count them without a modal box
    // blocking.
    FWindow.FShowMessage = [this](const QString& text, const QString&) { FMessages << text; };
    FWindow.SetData(&FSet, &FDoc);
  }
  void TearDown() override
  {
    // Clears the port list set by the serial test so that later tests see the real ports.
    TScanPort::SetPortPathsOverride({});
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  void Type(const QString& text)
  {
    FWindow.txtBar->setText(text);
    // A Return key event on the scan box starts the search for its text, as a keyboard scanner's
    // line end would.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(FWindow.txtBar, &press);
  }
  // What the last printed page shows.
  QString Printed() { return DecodedQRPages({FPrinter.Pages.back()}, FDir.path()).value(0); }

  TRecordingPrinterDevice FPrinter;
  TDataTable FTable;
  TLabelPrint FDoc;
  TLabelBar2D* FCode{nullptr};
  TLabelSearchSet FSet;
  TSearchWindow FWindow;
  QStringList FMessages;
};

} // namespace

TEST_F(TSearchWorkTest, FindsTheRecordIgnoringCaseAndPrintsItAlsoWhenJobsStartAtTheFirst)
{
  FSet.RepeatCnt = 3;
  ASSERT_EQ(FDoc.FDataPrintPos1, 0);
  // Surrounding spaces and lower case still match AB12, and the printer is given RepeatCnt, 3, as
  // its copy count.
  Type("  ab12 ");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(FPrinter.CopiesSet, 3);
  EXPECT_EQ(Printed(), "AB12");
  EXPECT_EQ(FDoc.FDataPrintPos1, 0) << "the label's own start stays";
  EXPECT_TRUE(FWindow.cxMemo1->toPlainText().contains("找到记录, 打印完成。"));
  // The box is emptied after each search, ready for the next code.
  EXPECT_TRUE(FWindow.txtBar->text().isEmpty());
  Type("CD34");
  EXPECT_EQ(Printed(), "cd34");
}

TEST_F(TSearchWorkTest, AFieldChosenInAnyLanguageFindsItsDataField)
{
  // Each caption names the second field, so all five searches print cd34 and none raises a
  // message.
  for (const char* caption : {"Field2", "Feld2", "필드2", "欄位2", "Campo2"}) {
    FSet.FieldName = QString::fromUtf8(caption);
    Type("cd34");
    EXPECT_EQ(Printed(), "cd34") << caption;
  }
  EXPECT_EQ(FPrinter.Begun, 5);
  EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TSearchWorkTest, AMissPrintsNothingAndSaysSo)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TSearchWindow english;
  english.SetData(&FSet, &FDoc);
  english.txtBar->setText("zz99");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(english.txtBar, &press);
  EXPECT_TRUE(english.cxMemo1->toPlainText().contains("No matching record"));
  EXPECT_EQ(english.windowTitle(), "Search print");
  Shoot(english, "vantrel-search-work");
  // The fixture's window existed before gLang was set, and the misses logged below are checked in
  // Chinese.
  delete gLang;
  gLang = nullptr;
  Type("zz99");
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_TRUE(FWindow.cxMemo1->toPlainText().contains("没有符合的记录"));
  // 字段99 names no field, so nothing prints and exactly one message is raised.
  FSet.FieldName = "字段99";
  Type("ab12");
  EXPECT_EQ(FPrinter.Begun, 0);
  EXPECT_EQ(FMessages.size(), 1);
}

TEST_F(TSearchWorkTest, SerialSearchDropsTheLineEndAndPrintsOneCopy)
{
  FSet.RepeatCnt = 3;
  // The \r\n is stripped before the search, and serial scans print one copy even though RepeatCnt
  // is 3.
  FWindow.SerialScan("ab12\r\n");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(FPrinter.CopiesSet, 1);
  EXPECT_EQ(Printed(), "AB12");
}

TEST_F(TSearchWorkTest, ASerialScannerFindsTheRecordAndPrintsOneCopyWhileWorking)
{
  TPtyPair pty(FDir.path());
  ASSERT_TRUE(pty.Ready());
  // The reader end of the pseudo-terminal replaces the port list, so starting work with EnableCom
  // 1 opens it.
  TScanPort::SetPortPathsOverride({pty.Reader});
  FSet.EnableCom = 1;
  FSet.RepeatCnt = 3;
  FWindow.ActionStartExecute();
  // If work did not start, the collected messages explain why.
  ASSERT_TRUE(FWindow.IsWorking()) << FMessages.join("\n").toStdString();
  // One code in two pieces closer than the block gap, then a code that matches nothing.
  pty.Write("cd");
  Pause(5);
  pty.Write("34\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FPrinter.Begun == 1; }));
  pty.Write("zz99\r\n");
  ASSERT_TRUE(WaitUntil([&] { return FWindow.cxMemo1->toPlainText().contains("没有符合的记录"); }));
  FWindow.ActionStopExecute();
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(FPrinter.CopiesSet, 1);
  EXPECT_EQ(Printed(), "cd34");
  const QStringList log = FWindow.cxMemo1->toPlainText().split('\n');
  EXPECT_EQ(log.value(0), "cd34");
  EXPECT_EQ(log.value(3), "zz99");
  EXPECT_EQ(log.value(4), "没有符合的记录");
}

TEST_F(TSearchWorkTest, FindsAMariaDbRecordByKeyboardAndKeepsItsRecordNumber)
{
  if (!MariaDbServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("MariaDB server not started");
  TSqlTestTable table;
  TLabelSql& sql = *FDoc.LabelSql();
  ASSERT_NO_FATAL_FAILURE(table.Open(MariaDbServer(), "VT_", sql));
  sql.SqlRead = {"select ID, CODE from " + table.Name() + " order by ID"};
  ASSERT_TRUE(table.ExecDdl("create table " + table.Name() + " (ID integer primary key, CODE varchar(20))"));
  table.Exec("insert into " + table.Name() + " values (1, 'one'), (2, 'Lot-B7'), (3, 'three')");
  // The process SQL source lets the label's $CODE$ take the database column; it is reset at the
  // end.
  SetProcessSqlSource(&ProcessSqlConnection());
  FCode->SetText("[#$CODE$#]");
  FSet.TableIndex = 1;
  FSet.FieldName = "CODE";
  // LOT-b7 matches Lot-B7 case-insensitively, and RecNo 2 is that row's position in ID order.
  Type("LOT-b7");
  EXPECT_EQ(FPrinter.Begun, 1);
  EXPECT_EQ(Printed(), "Lot-B7");
  EXPECT_EQ(sql.RecNo, 2);
  Type("none");
  EXPECT_EQ(FPrinter.Begun, 1);
  // The log ends with the scanned code, the miss message and a separator of 50 dashes.
  EXPECT_TRUE(FWindow.cxMemo1->toPlainText().endsWith("none\n没有符合的记录\n" + QString(50, '-')));
  SetProcessSqlSource(nullptr);
}
