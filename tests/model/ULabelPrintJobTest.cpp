#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "ULabelDrawTestItems.h"
#include "URecordingPrinterDevice.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelCheck.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelSql.h"
#include "model/ULabelTxtData.h"
#include "model/UPrintProgress.h"
#include "model/USqlSource.h"
#include "model/UdmBar.h"
#include "model/UdmMaster.h"
#include "platform/UError.h"

namespace {

// What an element saw when it printed into a cell.
struct TCellPrint {
  int Turn;
  double X;
  double Y;
  double Dx;
  QString Value;
  int64_t DataIdx;
  int RepeatIdx;
  int64_t PageIdx;
};

// A filled box that writes down every print into a cell; it can refuse its content like a linear
// barcode whose text cannot be encoded.
class TJobItem : public TDrawTestItem {
public:
  TJobItem(TLabelPrint* owner, std::vector<TCellPrint>& log) : TDrawTestItem(owner, "TLabelText"), FLog(log) {}

  void PrintSelf(QPainter* c, TLength x, TLength y, double dx, double dy) override
  {
    Note(0, x, y, dx);
    TDrawTestItem::PrintSelf(c, x, y, dx, dy);
  }
  void PrintSelf90(QPainter* c, TLength x, TLength y, double dx, double dy) override
  {
    Note(1, x, y, dx);
    TDrawTestItem::PrintSelf90(c, x, y, dx, dy);
  }
  void PrintSelf180(QPainter* c, TLength x, TLength y, double dx, double dy) override
  {
    Note(2, x, y, dx);
    TDrawTestItem::PrintSelf180(c, x, y, dx, dy);
  }
  void PrintSelf270(QPainter* c, TLength x, TLength y, double dx, double dy) override
  {
    Note(3, x, y, dx);
    TDrawTestItem::PrintSelf270(c, x, y, dx, dy);
  }
  bool CheckContent() const override { return !TextValue().contains("BAD"); }

private:
  void Note(int turn, TLength x, TLength y, double dx)
  {
    if (TextValue().contains("UNDRAWABLE"))
      throw EVantrelError("cannot draw");
    const TLabelPrint* doc = Owner();
    FLog.push_back({turn, x.ToMM(), y.ToMM(), dx, TextValue(), doc->gDataIdx, doc->gRepeatIdx, doc->gPageIdx});
  }

  std::vector<TCellPrint>& FLog;
};

class PrintJob : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    SetProcessPrinterDevice(&FDevice);
    FMaster = std::make_unique<TdmMaster>(Path("data.db3"));
    SetProcessMaster(FMaster.get());
    FDoc.SetDataTable(&FTable);
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 20_mm;
  }
  void TearDown() override
  {
    SetProcessPrinterDevice(nullptr);
    SetProcessMaster(nullptr);
    FMaster.reset();
    TProgramDirTest::TearDown();
  }

  TJobItem* AddItem(const QString& text)
  {
    auto* item = static_cast<TJobItem*>(FDoc.AddItem(std::make_unique<TJobItem>(&FDoc, FPrints)));
    item->SetLeft(2_mm);
    item->SetTop(2_mm);
    item->SetRight(10_mm);
    item->SetBottom(6_mm);
    item->SetText(text);
    return item;
  }

  void AddRows(int count, const QString& prefix = "r")
  {
    for (int i = 1; i <= count; ++i) {
      FTable.Append();
      FTable.SetFieldValue("id", i);
      FTable.SetFieldValue("field1", prefix + QString::number(i));
      FTable.Post();
    }
    FTable.First();
  }

  TLabelSN* AddSN(const QString& name, const QString& cur, const QString& last, int actionEnd = 0)
  {
    FDoc.SNs().push_back(std::make_unique<TLabelSN>(name));
    TLabelSN* sn = FDoc.SNs().back().get();
    sn->ValueCur = cur;
    sn->ValueLast = last;
    sn->ActionEnd = actionEnd;
    sn->SNLen = 3;
    return sn;
  }

  void Print(int copies, int64_t records, bool systemCopies = false, bool all = false, const TParaRecords& jo = {})
  {
    FDoc.Print(copies, records, systemCopies, 0, QDate(2024, 3, 1), all, jo);
  }

  QStringList Values() const
  {
    QStringList values;
    for (const TCellPrint& p : FPrints)
      values << p.Value;
    return values;
  }

  int RowCount(const QString& table)
  {
    QSqlQuery q(QSqlDatabase::database(FMaster->ConnectionName()));
    EXPECT_TRUE(q.exec("select count(*) from " + table) && q.next());
    return q.value(0).toInt();
  }

  TRecordingPrinterDevice FDevice;
  std::unique_ptr<TdmMaster> FMaster;
  TDataTable FTable;
  TLabelPrint FDoc;
  std::vector<TCellPrint> FPrints;
};

TEST_F(PrintJob, RowsAndColumnsFillPagesAndTheLastPageStopsEarly)
{
  FDoc.FColumnCount = 3;
  FDoc.FRowCount = 2;
  FDoc.FPaperWidth = 40_mm * 3 + 2_mm * 2 + 1_mm;
  FDoc.FPaperHeight = 20_mm * 2 + 3_mm + 1_mm;
  FDoc.FColumnMargin = 2_mm;
  FDoc.FRowMargin = 3_mm;
  FDoc.FLeft = 1_mm;
  FDoc.FTop = 1_mm;
  AddItem("[#(field1)#]");
  AddRows(10);
  Print(1, 10);

  ASSERT_EQ(FPrints.size(), 10u);
  EXPECT_EQ(FDevice.Pages.size(), 2u);
  EXPECT_EQ(FDevice.Ended, 1);
  EXPECT_FALSE(FDevice.Aborted);
  EXPECT_EQ(FDoc.gPageCnt, 2);
  for (size_t i = 0; i < FPrints.size(); ++i) {
    const int cell = static_cast<int>(i % 6);
    SCOPED_TRACE(i);
    EXPECT_EQ(FPrints[i].Value, "r" + QString::number(i + 1));
    EXPECT_DOUBLE_EQ(FPrints[i].X, 1 + 42.0 * (cell % 3));
    EXPECT_DOUBLE_EQ(FPrints[i].Y, 1 + 23.0 * (cell / 3));
    EXPECT_EQ(FPrints[i].PageIdx, i < 6 ? 1 : 2);
    EXPECT_EQ(FPrints[i].DataIdx, static_cast<int64_t>(i) + 1);
    EXPECT_NEAR(FPrints[i].Dx, 300 / 25.4, 1e-12);
  }
  for (int rec = 1; rec <= 10; ++rec) {
    FTable.SetRecNo(rec);
    EXPECT_EQ(FTable.FieldText("print_cnt"), "1");
    EXPECT_FALSE(FTable.FieldText("print_time").isEmpty());
  }
  // Each cell's box landed at its place on its page: the fourth label of page 2 at row 2, column 1.
  const double d = 300 / 25.4;
  EXPECT_EQ(FDevice.Pages[1].pixel(int((1 + 5) * d), int((1 + 23 + 4) * d)), qRgb(0, 0, 0));
  EXPECT_EQ(FDevice.Pages[1].pixel(int((1 + 42 + 5) * d), int((1 + 23 + 4) * d)), qRgb(255, 255, 255));
}

// With shared data the print counts go into the settings database and are there after a restart.
TEST_F(PrintJob, PrintCountsOfSharedRowsSurviveARestart)
{
  ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
  AddItem("[#(field1)#]");
  auto dm = std::make_unique<TdmBar>(true);
  FDoc.SetDataTable(&dm->qrData_A);
  for (const char* code : {"a", "b", "c"}) {
    dm->qrData_A.Append();
    dm->qrData_A.SetFieldText("field1", code);
    dm->qrData_A.Post();
  }
  dm->qrData_A.First();
  Print(1, 2);
  EXPECT_EQ(Values(), QStringList({"a", "b"}));
  FDoc.SetDataTable(&FTable);
  dm.reset();
  dm = std::make_unique<TdmBar>(true);
  QStringList counts;
  for (int r = 0; r < dm->qrData_A.RecordCount(); ++r)
    counts << dm->qrData_A.Value(r, TDataTable::FieldIndex("print_cnt")).toString();
  EXPECT_EQ(counts, QStringList({"1", "1", ""}));
  EXPECT_FALSE(dm->qrData_A.Value(0, TDataTable::FieldIndex("print_time")).toString().isEmpty());
}

TEST_F(PrintJob, CopiesRunThroughRepeatIndexesOrGoToTheDriver)
{
  struct TCase {
    bool SystemCopies;
    int CopyLimit;
    size_t Cells;
    int PrinterCopies;
    std::vector<int> RepeatIdx;
    std::vector<int64_t> DataIdx;
  };
  const TCase cases[] = {
    {false, 9999, 6, 1, {1, 2, 3, 1, 2, 3}, {1, 1, 1, 2, 2, 2}},
    {true, 9999, 2, 3, {1, 1}, {1, 2}},
    {true, 1, 6, 1, {1, 2, 3, 1, 2, 3}, {1, 1, 1, 2, 2, 2}},
    {true, 2, 6, 1, {1, 2, 3, 1, 2, 3}, {1, 1, 1, 2, 2, 2}},
  };
  AddItem("[#(field1)#]");
  AddRows(2);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.SystemCopies << " limit " << c.CopyLimit);
    FPrints.clear();
    FTable.First();
    FDevice.CopyLimit = c.CopyLimit;
    Print(3, 2, c.SystemCopies);
    ASSERT_EQ(FPrints.size(), c.Cells);
    EXPECT_EQ(FDevice.CopiesSet, c.PrinterCopies);
    for (size_t i = 0; i < c.Cells; ++i) {
      EXPECT_EQ(FPrints[i].RepeatIdx, c.RepeatIdx[i]);
      EXPECT_EQ(FPrints[i].DataIdx, c.DataIdx[i]);
    }
  }
}

TEST_F(PrintJob, RecordsAreTheLeastOverAdvancingSources)
{
  AddItem("[#(field1)#]");
  AddRows(50);
  FTable.SetFilter([](const TDataTable& t, int rec) { return t.Value(rec, 0).toInt() <= 40; });
  FTable.First();
  Print(1, 100);
  EXPECT_EQ(FPrints.size(), 40u);

  QFile file(Path("lines.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (int i = 1; i <= 25; ++i)
    file.write(QString("t%1,x\r\n").arg(i).toUtf8());
  file.close();
  FDoc.LabelTxtData()->FileName = Path("lines.txt");
  AddItem("[#T0T#]");
  FPrints.clear();
  FTable.First();
  Print(1, 1, false, true);
  EXPECT_EQ(FPrints.size(), 2u * 25);
  EXPECT_EQ(FPrints.back().Value, "t25");
}

TEST_F(PrintJob, SerialsEndTheRunAtTheirLastValue)
{
  AddItem("[#&No&#]");
  TLabelSN* sn = AddSN("No", "3", "5");
  Print(1, 10);
  EXPECT_EQ(Values(), QStringList({"003", "004", "005"}));
  EXPECT_EQ(sn->ValueCur, "6");
  EXPECT_EQ(FDevice.Ended, 1);

  // Already past its last value: refused before the printer is touched.
  const int begun = FDevice.Begun;
  EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), "序列号已到达终点");
  EXPECT_EQ(FDevice.Begun, begun);
}

TEST_F(PrintJob, PrintAllNeedsASourceThatEnds)
{
  AddItem("[#&No&#]");
  AddSN("No", "1", "5", 1);
  EXPECT_TRUE(ThrownMessage([&] { Print(1, 1, false, true); }).startsWith("全部打印"));
  EXPECT_EQ(FDevice.Begun, 0);
  Print(1, 7);
  EXPECT_EQ(Values(), QStringList({"001", "002", "003", "004", "005", "001", "002"}));
}

TEST_F(PrintJob, JsonArrayGivesEachRecordItsParameters)
{
  FDoc.Paras().push_back(std::make_unique<TLabelPara>("P", "none", 0));
  AddItem("[#%P%#]");
  Print(1, 5, false, false, {{{"P", "first"}}, {{"P", "2"}}});
  EXPECT_EQ(Values(), QStringList({"first", "2"}));
}

TEST_F(PrintJob, PaperFollowsTheSheetTurnAndLandscapePrinters)
{
  struct TCase {
    int Turn;
    QString Printer;
    QString Description;
    int Width;
    int Length;
    int Orientation;
  };
  const TCase cases[] = {
    {1, "Label300", "", 400, 600, 1}, {3, "Label300", "", 400, 600, 1}, {0, "Label300", "", 600, 400, 1},
    {2, "Label300", "", 600, 400, 1}, {0, "VT2010", "", 400, 600, 2},   {0, "q1", "MQ1000", 400, 600, 2},
    {1, "VT2010", "", 400, 600, 1},
  };
  FDoc.FPaperWidth = FDoc.FWidth = 60_mm;
  FDoc.FPaperHeight = FDoc.FHeight = 40_mm;
  AddItem("x");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Printer.toStdString() + " " + std::to_string(c.Turn));
    FDevice.Names = QStringList{c.Printer};
    FDevice.Descriptions = QStringList{c.Description};
    FDoc.FRotateAngle = c.Turn;
    FPrints.clear();
    Print(1, 1);
    EXPECT_EQ(FDevice.PaperWidth, c.Width);
    EXPECT_EQ(FDevice.PaperLength, c.Length);
    EXPECT_EQ(FDevice.Orientation, c.Orientation);
    ASSERT_EQ(FPrints.size(), 1u);
    EXPECT_EQ(FPrints[0].Turn, c.Turn);
  }
  EXPECT_TRUE(FDevice.Title.startsWith("Task_"));
  EXPECT_EQ(FDevice.Title.size(), 5 + 15);
}

TEST_F(PrintJob, NamedPrinterMustBeInstalled)
{
  AddItem("x");
  FDoc.FIsDefPrinter = false;
  FDoc.FPrinterName = "Nowhere";
  EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), "指定的打印机不存在");
  FDevice.Names = QStringList{"Label300", "Nowhere"};
  Print(1, 1);
  EXPECT_EQ(FDevice.Selected, "Nowhere");
}

TEST_F(PrintJob, ChecksRunBeforeTheFirstRecordAndBeforeEachCell)
{
  AddItem("[#(field1)#]");
  FDoc.CheckItems().push_back(std::make_unique<TLabelCheck>());
  TLabelCheck& check = *FDoc.CheckItems().back();
  check.Name = "Short";
  check.CheckAction = "Check_Length";
  check.ParaA = "[#(field1)#]";
  check.MinV = "1";
  check.MaxV = "2";
  AddRows(2, "long");
  EXPECT_EQ(ThrownMessage([&] { Print(1, 2); }), "Short Fail");
  EXPECT_EQ(FDevice.Begun, 0);

  // A later record fails: the pages so far are ended, the printed records stay marked, and the message
  // says how many labels went out.
  FTable.Reopen();
  AddRows(2, "r");
  FTable.Append();
  FTable.SetFieldValue("field1", "bad");
  FTable.Post();
  FTable.First();
  EXPECT_EQ(ThrownMessage([&] { Print(1, 3); }), "Short Fail\n已送到打印机的标签数: 2");
  EXPECT_EQ(FPrints.size(), 2u);
  EXPECT_EQ(FDevice.Ended, 1);
  EXPECT_FALSE(FDevice.Aborted);
  FTable.SetRecNo(2);
  EXPECT_EQ(FTable.FieldText("print_cnt"), "1");
  FTable.SetRecNo(3);
  EXPECT_NE(FTable.FieldText("print_cnt"), "1");
}

TEST_F(PrintJob, PrintOnceAndBarcodeContentAreCheckedPerRecord)
{
  TJobItem* item = AddItem("[#(field1)#]");
  AddRows(3);
  FDoc.FDataPrintOnce1 = 1;
  FTable.SetRecNo(2);
  FTable.SetFieldValue("print_cnt", 1);
  FTable.Post();
  FTable.First();
  EXPECT_EQ(ThrownMessage([&] { Print(1, 3); }), "该笔记录已打印\n已送到打印机的标签数: 1");
  EXPECT_EQ(FPrints.size(), 1u);
  EXPECT_EQ(FDevice.Ended, 1);

  FDoc.FDataPrintOnce1 = 0;
  item->SetText("BAD[#(field1)#]");
  EXPECT_TRUE(ThrownMessage([&] { Print(1, 3); }).startsWith("条码内容错误 ("));
}

TEST_F(PrintJob, PrinterFailureIsAFailure)
{
  AddItem("[#(field1)#]");
  AddRows(2);
  FDevice.FailEnd = true;
  EXPECT_TRUE(ThrownMessage([&] { Print(1, 2); }).startsWith("打印机出错"));
  FDevice.FailEnd = false;
  FDevice.FailNewPage = true;
  FTable.First();
  EXPECT_TRUE(ThrownMessage([&] { Print(1, 2); }).startsWith("打印机出错"));
}

// Marks stand only for what the printer took: a document the printer refused leaves no print count,
// print time, print record or serial step, and sources go back to where the job started; a job that
// stopped early keeps the marks of the records whose pages were sent.
TEST_F(PrintJob, MarksStayOnlyForWhatThePrinterTook)
{
  AddItem("[#(field1)#][#&No&#]");
  AddSN("No", "7", "999");
  AddRows(3);
  FTable.SetRecNo(2);
  FTable.SetFieldValue("print_time", "2020-01-01 00:00:00");
  FTable.Post();
  FDoc.FSaveTableName = "LabelLog";
  FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("SN_200", "Code", "[#(field1)#]"));
  FTable.SetRecNo(3);
  FDevice.FailEnd = true;
  const QString refused = ThrownMessage([&] { Print(1, 3, false, true); });
  EXPECT_TRUE(refused.startsWith("打印机出错")) << refused.toStdString();
  EXPECT_TRUE(refused.endsWith("已送到打印机的标签数: 0")) << refused.toStdString();
  EXPECT_EQ(FPrints.size(), 3u);
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "7");
  EXPECT_EQ(FTable.RecNo(), 3);
  EXPECT_EQ(RowCount("LabelLog"), 0);
  for (int rec = 1; rec <= 3; ++rec) {
    FTable.SetRecNo(rec);
    SCOPED_TRACE(rec);
    EXPECT_TRUE(FTable.FieldText("print_cnt").isEmpty());
    EXPECT_EQ(FTable.FieldText("print_time"), rec == 2 ? "2020-01-01 00:00:00" : "");
  }

  // A repeated code stops the next job in its second record; the page of the first is sent, so that
  // record keeps its marks and the serial its step, and the second record is not marked.
  FDevice.FailEnd = false;
  FTable.SetFieldValue("field1", "r2");
  FTable.Post();
  FTable.SetRecNo(2);
  FDoc.FDataPrintPos1 = 1;
  EXPECT_EQ(ThrownMessage([&] { Print(1, 2); }), "不能重复打印,(Code:r2)\n已送到打印机的标签数: 1");
  EXPECT_EQ(RowCount("LabelLog"), 1);
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "8");
  FTable.SetRecNo(2);
  EXPECT_EQ(FTable.FieldText("print_cnt"), "1");
  FTable.SetRecNo(3);
  EXPECT_TRUE(FTable.FieldText("print_cnt").isEmpty());
}

// The labels drawn are in the label file, serials and print marks, before the printer is given them:
// a program stopped between the two leaves a gap, never a repeat. When the printer takes nothing the
// file gets back what it had; a label file that cannot take them sends nothing.
TEST_F(PrintJob, SerialsAndMarksAreReservedInTheLabelFileBeforeThePrinterHasThem)
{
  AddItem("[#(field1)#][#&No&#]");
  AddSN("No", "7", "999");
  AddRows(3);
  FDoc.FDataPrintOnce1 = 1;
  const QString path = Path("reserve.mpt");
  FDoc.SaveToFile(path);
  const auto saved = [&path] {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LoadFromFile(path);
    table.SetRecNo(2);
    return doc.SNs().front()->ValueCur + "/" + table.FieldText("print_cnt");
  };
  QString atHandOver;
  FDevice.OnEndDoc = [&] { atHandOver = saved(); };
  FDoc.IsModified = true;
  Print(1, 2);
  EXPECT_EQ(atHandOver, "9/1");
  EXPECT_TRUE(FDoc.IsModified) << "the reservation is no save of the user's";
  EXPECT_EQ(FDoc.LabelsSent, 2u);

  FDevice.FailEnd = true;
  FTable.SetRecNo(3);
  FDoc.FDataPrintPos1 = 1;
  EXPECT_TRUE(ThrownMessage([&] { Print(1, 1); }).endsWith("已送到打印机的标签数: 0"));
  EXPECT_EQ(saved(), "9/1") << "given back: the file is as before the job";
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "9");

  FDevice.FailEnd = false;
  const int ended = FDevice.Ended;
  // A folder that has gone: the label file cannot be written.
  FDoc.FFileName = Path("gone/reserve.mpt");
  const QString unsaved = ThrownMessage([&] { Print(1, 1); });
  EXPECT_TRUE(unsaved.startsWith("标签(序列号、打印标记)无法保存: ")) << unsaved.toStdString();
  EXPECT_TRUE(unsaved.endsWith("\n已送到打印机的标签数: 0")) << unsaved.toStdString();
  EXPECT_EQ(FDevice.Ended, ended);
  EXPECT_TRUE(FDevice.Aborted);
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "9");
}

// A job that stops before its first label is drawn sends no page, not a blank one.
TEST_F(PrintJob, AFailureBeforeTheFirstLabelSendsNoPage)
{
  AddItem("[#%p%#]");
  FDoc.Paras().push_back(std::make_unique<TLabelPara>("p", "UNDRAWABLE", 0));
  EXPECT_EQ(ThrownMessage([&] { Print(1, 2); }), "cannot draw");
  EXPECT_EQ(FDevice.Ended, 0);
  EXPECT_TRUE(FDevice.Aborted);
  EXPECT_EQ(FDoc.LabelsSent, 0u);
}

TEST_F(PrintJob, SaveItemsStoreOneRowPerCellAndRefuseARepeatedCode)
{
  AddItem("[#&No&#]");
  AddSN("No", "7", "99");
  FDoc.FSaveTableName = "LabelLog";
  FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "Code", "[#&No&#]"));
  Print(3, 1);
  EXPECT_EQ(RowCount("LabelLog"), 3);
  QSqlQuery q(QSqlDatabase::database(FMaster->ConnectionName()));
  ASSERT_TRUE(q.exec("select LABEL_SN, LABEL_DATE, FIELD_50_01, TRIGGER_CNT from LabelLog") && q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 7);
  EXPECT_EQ(q.value(1).toString(), "2024-03-01");
  EXPECT_EQ(q.value(2).toString(), "007");

  // The same code twice: the copies of one record collide at the second cell and the job stops.
  FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("SN_200", "序号", "[#&No&#]"));
  FPrints.clear();
  EXPECT_EQ(ThrownMessage([&] { Print(3, 1); }), "不能重复打印,(序号:008)\n已送到打印机的标签数: 1");
  EXPECT_EQ(FPrints.size(), 1u);
  EXPECT_FALSE(FDevice.Aborted);

  // Printed before: the first cell fails and the printer job is aborted, nothing printed.
  FDoc.SNs().front()->ValueCur = "8";
  FPrints.clear();
  EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), "不能重复打印,(序号:008)");
  EXPECT_TRUE(FPrints.empty());
  EXPECT_TRUE(FDevice.Aborted);
}

TEST_F(PrintJob, SaveTableNameMustBeAPlainIdentifier)
{
  AddItem("x");
  FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "c", "v"));
  for (const QString name : {"a b", "1abc", "t;drop", "x\"y"}) {
    FDoc.FSaveTableName = name;
    EXPECT_TRUE(ThrownMessage([&] { Print(1, 1); }).startsWith("保存表名")) << name.toStdString();
  }
  EXPECT_EQ(FDevice.Begun, 0);
  // Save items without a table name store nothing.
  FDoc.FSaveTableName.clear();
  Print(1, 1);
  EXPECT_FALSE(FMaster->IsTableExist("LabelLog"));
}

TEST_F(PrintJob, SheetCountsBelowOneReadAsOneCell)
{
  FDoc.FRowCount = 0;
  FDoc.FColumnCount = -3;
  AddItem("[#(field1)#]");
  AddRows(3);
  Print(1, 3);
  EXPECT_EQ(Values(), QStringList({"r1", "r2", "r3"}));
  EXPECT_EQ(FDevice.Pages.size(), 3u);
  FTable.SetRecNo(1);
  EXPECT_EQ(FTable.FieldText("print_cnt"), "1");
  FPrints.clear();
  QImage bit;
  FDoc.Preview(1, 3, bit, 2);
  EXPECT_EQ(Values(), QStringList({"r3"}));
}

TEST_F(PrintJob, TextSourcePrintedToItsEndIsRefusedEvenWithASerial)
{
  QFile file(Path("lines.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a\nb\nc\n");
  file.close();
  FDoc.LabelTxtData()->FileName = Path("lines.txt");
  FDoc.LabelTxtData()->BeginPos = 1;
  FDoc.LabelTxtData()->CurPos = 3;
  AddItem("[#T0T#][#&No&#]");
  AddSN("No", "1", "999");
  EXPECT_EQ(ThrownMessage([&] { Print(1, 2); }), "数据已全部打印, 请确认");
  EXPECT_EQ(FDevice.Begun, 0);
  QImage bit;
  EXPECT_EQ(ThrownMessage([&] { FDoc.Preview(1, 2, bit, 0); }), "数据已全部打印, 请确认");
  EXPECT_EQ(FDoc.LabelTxtData()->CurPos, 3);
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "1");
}

TEST_F(PrintJob, PrinterAndStoreMessagesFollowTheLanguageFile)
{
  TGLang english;
  ASSERT_TRUE(english.LoadFile(BinDir() + "/Language/english.txt"));
  english.UpdateMsg();
  gLang = &english;
  AddItem("[#(field1)#]");
  AddRows(2);
  FDevice.FailEnd = true;
  const QString printerError = ThrownMessage([&] { Print(1, 2); });
  FDevice.FailEnd = false;
  FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "c", "x"));
  FDoc.FSaveTableName = "1bad";
  FTable.First();
  const QString tableError = ThrownMessage([&] { Print(1, 1); });
  gLang = nullptr;
  EXPECT_TRUE(printerError.startsWith("Printer error, printing not finished: ")) << printerError.toStdString();
  EXPECT_TRUE(tableError.startsWith("The save table name")) << tableError.toStdString();
}

TEST_F(PrintJob, PreviewShowsOnePageAndLeavesPositionsAndSerials)
{
  FDoc.FColumnCount = 2;
  FDoc.FRowCount = 2;
  FDoc.FPaperWidth = 82_mm;
  FDoc.FPaperHeight = 42_mm;
  AddItem("[#(field1)#][#&No&#]");
  AddSN("No", "1", "999");
  AddRows(10);
  FTable.SetRecNo(3);
  QImage bit;
  FDoc.Preview(1, 10, bit, 1);
  EXPECT_EQ(Values(), QStringList({"r5005", "r6006", "r7007", "r8008"}));
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "1");
  EXPECT_EQ(FTable.RecNo(), 3);
  EXPECT_EQ(FDoc.gPageIdx, 2);
  const double d = 300 / 25.4;
  EXPECT_EQ(bit.size(), QSize(int(std::nearbyint(82 * d)), int(std::nearbyint(42 * d))));
  EXPECT_EQ(bit.pixel(bit.width() - 1, bit.height() - 1), qRgb(128, 128, 128));
  EXPECT_EQ(bit.pixel(int(5 * d), int(4 * d)), qRgb(0, 0, 0));
  EXPECT_EQ(bit.pixel(int(30 * d), int(15 * d)), qRgb(255, 255, 255));
  FTable.SetRecNo(1);
  EXPECT_NE(FTable.FieldText("print_cnt"), "1");
}

TEST_F(PrintJob, LabelRectangleAndTestPage)
{
  FDoc.FIsPrintRect = true;
  FDoc.FLeft = 2_mm;
  AddItem("x");
  Print(1, 1);
  const QImage& page = FDevice.Pages.at(0);
  const double d = 300 / 25.4;
  // The outline's top edge, away from the rounded corners, is black.
  EXPECT_EQ(page.pixel(int(20 * d), 0), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(int(20 * d), int(10 * d)), qRgb(255, 255, 255));

  FDevice.Pages.clear();
  FDoc.PrintTestPage();
  ASSERT_EQ(FDevice.Pages.size(), 1u);
  EXPECT_TRUE(FDevice.Title.startsWith("Vantrel"));
  const QImage& test = FDevice.Pages[0];
  EXPECT_EQ(test.pixel(int(10 * d), int(8 * d)), qRgb(0, 0, 0));
  EXPECT_EQ(test.pixel(int(1 * d), int(8 * d)), qRgb(255, 255, 255));
  EXPECT_EQ(test.pixel(int(10 * d), int(12 * d)), qRgb(255, 255, 255));
}

TEST_F(PrintJob, GoNextMarksAndMoves)
{
  AddItem("[#(field1)#]");
  AddRows(2);
  bool over = true;
  FDoc.GoNext(over);
  EXPECT_FALSE(over);
  EXPECT_EQ(FTable.RecNo(), 2);
  FDoc.GoNext(over);
  EXPECT_TRUE(over);
  EXPECT_EQ(FTable.FieldText("print_cnt"), "1");
}

QString MysqlEnv(const char* key)
{
  return qEnvironmentVariable(QByteArray("VANTREL_TEST_MYSQL_") + key);
}

// Write-back to a real MariaDB table of the test's own, read back through a connection of its own.
class PrintJobMariaDB : public PrintJob {
protected:
  void SetUp() override
  {
    PrintJob::SetUp();
    if (MysqlEnv("PORT").isEmpty())
      VANTREL_SKIP_WITHOUT_SERVICE("MariaDB not started");
    FName = "VP_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", FName);
    db.setHostName(MysqlEnv("HOST"));
    db.setPort(MysqlEnv("PORT").toInt());
    db.setDatabaseName(MysqlEnv("DATABASE"));
    db.setUserName(MysqlEnv("USER"));
    db.setPassword(MysqlEnv("PASSWORD"));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    Exec("create table " + FName + " (ID int primary key, CODE varchar(20), PRINTED int default 0)");
    Exec("insert into " + FName + " (ID, CODE) values (1, 'a'), (2, 'b'), (3, 'c')");
    TLabelSql& sql = *FDoc.LabelSql();
    sql.DriverID = TLabelSql::MySQL;
    sql.Server = MysqlEnv("HOST") + ":" + MysqlEnv("PORT");
    sql.Database = MysqlEnv("DATABASE");
    sql.UserName = MysqlEnv("USER");
    sql.Password = MysqlEnv("PASSWORD");
    sql.SqlRead = {"select ID, CODE from " + FName + " order by ID"};
    sql.SqlWrite = {"update " + FName + " set PRINTED = PRINTED + 1 where ID = :ID"};
    sql.EnableWrite = 1;
    SetProcessSqlSource(&ProcessSqlConnection());
  }
  void TearDown() override
  {
    ProcessSqlConnection().Disconnect();
    SetProcessSqlSource(nullptr);
    if (QSqlDatabase::contains(FName)) {
      Exec("drop table " + FName);
      QSqlDatabase::database(FName).close();
      QSqlDatabase::removeDatabase(FName);
    }
    PrintJob::TearDown();
  }
  void Exec(const QString& statement)
  {
    QSqlQuery q(QSqlDatabase::database(FName));
    EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
  }
  QString Printed()
  {
    QSqlQuery q(QSqlDatabase::database(FName));
    QStringList counts;
    EXPECT_TRUE(q.exec("select PRINTED from " + FName + " order by ID"));
    while (q.next())
      counts << q.value(0).toString();
    return counts.join(',');
  }

  QString FName;
};

TEST_F(PrintJobMariaDB, EachRecordIsWrittenBackAfterItsCopies)
{
  AddItem("[#$CODE$#]");
  Print(2, 10);
  EXPECT_EQ(Values(), QStringList({"a", "a", "b", "b", "c", "c"}));
  EXPECT_EQ(Printed(), "1,1,1");

  // Starting at the current record prints what is left of the result.
  FDoc.LabelSql()->BeginPos = 1;
  FDoc.LabelSql()->RecNo = 2;
  ProcessSqlConnection().Disconnect();
  FPrints.clear();
  Print(1, 10);
  EXPECT_EQ(Values(), QStringList({"b", "c"}));
  EXPECT_EQ(Printed(), "1,2,2");
}

} // namespace

// A text-data file that is a device, a pipe, a link to a device or a file of endless bytes that reports
// size 0: the label opens at once without its lines, and printing says what is wrong with the file.
TEST_F(PrintJob, TextDataFileMustBeAPlainFileOfBoundedSize)
{
  const QString fifo = Path("fifo.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toZero = Path("zero.txt");
  ASSERT_TRUE(QFile::link("/dev/urandom", toZero));
  AddItem("[#T0T#]");
  const struct {
    QString File;
    const char* Message;
  } cases[] = {
    {"/dev/zero", "is not a plain file"},
    {fifo, "is not a plain file"},
    {toZero, "is not a plain file"},
    {"/proc/self/pagemap", "is not a plain file"},
  };
  for (const auto& c : cases) {
    FDoc.LabelTxtData()->FileName = c.File;
    TLabelPrint reopened;
    TDataTable table;
    reopened.SetDataTable(&table);
    reopened.LoadFromString(FDoc.SaveToString());
    EXPECT_TRUE(reopened.listTxtData.IsEmpty()) << c.File.toStdString();
    EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), QString("\"%1\" %2").arg(c.File, c.Message)) << c.File.toStdString();
    EXPECT_TRUE(FPrints.empty());
  }
}

// A label file whose label or paper is shorter than a millimetre is a print error, not a blank page:
// nothing starts at the printer and nothing is marked.
TEST_F(PrintJob, LengthsBelowAMillimetreArePrintErrors)
{
  AddItem("[#(field1)#]");
  AddRows(1);
  const std::pair<TLength TLabelPrint::*, TLength> cases[] = {
    {&TLabelPrint::FWidth, TLength()},
    {&TLabelPrint::FWidth, TLength::FromMM(-50)},
    {&TLabelPrint::FHeight, TLength::FromMM(0.99)},
    {&TLabelPrint::FPaperWidth, TLength()},
    {&TLabelPrint::FPaperHeight, TLength::FromMM(-1)},
  };
  for (const auto& [field, length] : cases) {
    SCOPED_TRACE(length.ToMM());
    const TLength was = FDoc.*field;
    FDoc.*field = length;
    EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), "标签和纸张的宽度、高度不能小于1毫米");
    FDoc.*field = was;
  }
  EXPECT_EQ(FDevice.Begun, 0);
  EXPECT_TRUE(FPrints.empty());
  FTable.First();
  EXPECT_NE(FTable.FieldText("print_cnt"), "1");
  FDoc.FWidth = 1_mm;
  Print(1, 1);
  EXPECT_EQ(FDevice.Ended, 1);
}

namespace {

// The progress a job shows, as the tests see it: every step is noted, and the user may cancel at a
// step or start another job meanwhile.
class TTestProgress : public TPrintProgress {
public:
  void Begin(uint64_t labels) override { Labels = labels; }
  bool Step(uint64_t done) override
  {
    Steps.push_back(done);
    if (During)
      During();
    return done < CancelAt;
  }
  void End() override { ++Ended; }

  uint64_t Labels{0};
  uint64_t CancelAt{UINT64_MAX};
  std::vector<uint64_t> Steps;
  std::function<void()> During;
  int Ended{0};
};

} // namespace

// A page is drawn whole before it goes out: a sheet of more cells than a page may hold, or whose
// labels together hold more characters than one page may, is refused before anything is drawn, by
// the job and by the preview; a record whose values grow past it stops the job at that cell.
TEST_F(PrintJob, APageHoldsBoundedContentHoweverManyCellsItHas)
{
  FDoc.FPaperWidth = FDoc.FWidth = 2_mm;
  FDoc.FPaperHeight = FDoc.FHeight = 2_mm;
  AddItem("[#(field1)#]");
  // Fields wide enough for a page's worth of characters.
  TDataTable wide{int(KMaxPageValue)};
  FDoc.SetDataTable(&wide);
  for (int i = 1; i <= 4; ++i) {
    wide.Append();
    wide.SetFieldValue("id", i);
    wide.SetFieldValue("field1", QString(1000, u'x') + QString::number(i));
    wide.Post();
  }
  wide.First();
  struct TCase {
    int Rows;
    int Columns;
    const char* Message;
  };
  const TCase cases[] = {
    {300, 300, "一张纸最多65536个标签"},
    {100, 100, "一页最多1048576个字符, 这一页10000个标签每个约1018个字符, 请减少每页的标签数"},
  };
  for (const TCase& c : cases) {
    FDoc.FRowCount = c.Rows;
    FDoc.FColumnCount = c.Columns;
    FDoc.FPaperWidth = 2_mm * c.Columns;
    FDoc.FPaperHeight = 2_mm * c.Rows;
    EXPECT_EQ(ThrownMessage([&] { Print(1, 1); }), QString::fromUtf8(c.Message));
    QImage page;
    EXPECT_EQ(ThrownMessage([&] { FDoc.Preview(1, 1, page, 0); }), QString::fromUtf8(c.Message));
  }
  EXPECT_EQ(FDevice.Begun, 0);
  EXPECT_TRUE(FPrints.empty());

  // Two cells a page; the second record's value makes its page too full.
  FDoc.FRowCount = 1;
  FDoc.FColumnCount = 2;
  FDoc.FPaperWidth = 4_mm;
  FDoc.FPaperHeight = 2_mm;
  wide.SetRecNo(2);
  wide.SetFieldValue("field1", QString(KMaxPageValue - 100, u'y'));
  wide.Post();
  wide.First();
  EXPECT_EQ(ThrownMessage([&] { Print(1, 4); }),
            QString::fromUtf8("一页最多1048576个字符, 这一页2个标签每个约1048493个字符, 请减少每页的标签数\n"
                              "已送到打印机的标签数: 1"));
  EXPECT_EQ(FPrints.size(), 1u);
  FDoc.SetDataTable(&FTable);
}

// A job can be cancelled while it runs: it stops at once, nothing of it goes to the printer and
// nothing is marked printed; the progress hears of its start and its end.
TEST_F(PrintJob, ACancelledJobSendsNothingAndMarksNothing)
{
  AddItem("[#(field1)#][#&No&#]");
  AddSN("No", "7", "999");
  AddRows(5);
  TTestProgress progress;
  progress.CancelAt = 3;
  SetProcessPrintProgress(&progress);
  EXPECT_EQ(ThrownMessage([&] { Print(2, 5); }), "打印已取消");
  SetProcessPrintProgress(nullptr);
  EXPECT_EQ(progress.Labels, 10u);
  EXPECT_EQ(progress.Steps, std::vector<uint64_t>({1, 2, 3}));
  EXPECT_EQ(progress.Ended, 1);
  EXPECT_TRUE(FDevice.Aborted);
  EXPECT_EQ(FDevice.Ended, 0);
  EXPECT_EQ(FDoc.LabelsSent, 0u);
  EXPECT_EQ(FDoc.SNs().front()->ValueCur, "7");
  for (int rec = 1; rec <= 5; ++rec) {
    FTable.SetRecNo(rec);
    EXPECT_TRUE(FTable.FieldText("print_cnt").isEmpty()) << rec;
  }
}

// One job runs at a time: another one that something starts while the first shows its progress is
// refused, and the first goes on.
TEST_F(PrintJob, OneJobRunsAtATime)
{
  AddItem("[#(field1)#]");
  AddRows(3);
  TTestProgress progress;
  QStringList nested;
  progress.During = [&] {
    EXPECT_TRUE(TLabelPrint::IsPrinting());
    nested << ThrownMessage([&] { Print(1, 1); });
  };
  SetProcessPrintProgress(&progress);
  Print(1, 3);
  SetProcessPrintProgress(nullptr);
  EXPECT_FALSE(TLabelPrint::IsPrinting());
  EXPECT_EQ(nested, QStringList(3, QString::fromUtf8("另一个打印任务正在进行, 请稍后再试")));
  EXPECT_EQ(FPrints.size(), 3u);
  EXPECT_EQ(FDevice.Ended, 1);
}
