#include <QFile>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "CupsOutput.h"
#include "PlaceItem.h"
#include "PrintServerClient.h"
#include "PrivateCups.h"
#include "TestSupport.h"
#include "USqlTestTable.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelRect.h"
#include "formats/UDataTable.h"
#include "model/UGSet.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSql.h"
#include "model/UPrinterDevice.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "workflows/service/UPrintServer.h"

namespace {

// The print service on the process's own printer device, as the program runs it, printing labels
// of any size to a CUPS queue: a QR Code of parameter "code" and serial "sn" in the top left corner,
// a filled block 2 mm in from the bottom right corner.
class PrintServerCups : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
    SetProcessPrinterDevice(nullptr);
    FWindow = std::make_unique<TFmPrintServer>();
    FPort = FreePort();
    FWindow->txtPort()->setValue(FPort);
    FWindow->ActStartExecute();
  }
  void TearDown() override
  {
    FWindow.reset();
    delete gSet;
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }

  QString MakeLabel(const QString& queue, int width, int height, int turn)
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FIsDefPrinter = false;
    doc.FPrinterName = queue;
    doc.FPaperWidth = doc.FWidth = TLength::FromMM(width);
    doc.FPaperHeight = doc.FHeight = TLength::FromMM(height);
    doc.FRotateAngle = turn;
    doc.Paras().push_back(std::make_unique<TLabelPara>("code", "A1", 0));
    auto sn = std::make_unique<TLabelSN>("sn");
    sn->ValueLast = "999";
    doc.SNs().push_back(std::move(sn));
    const double side = std::min(width, height) - 6;
    Place(doc, std::make_unique<TLabelBar2D>(&doc), QRectF(2, 2, side, side))->SetText("[#%code%#]-[#&sn&#]");
    Place(doc, std::make_unique<TLabelRect>(&doc), QRectF(width - 6, height - 6, 4, 4))->SetIsFill(true);
    const QString path = Path(QString("label%1x%2-%3.mpt").arg(width).arg(height).arg(turn));
    doc.SaveToFile(path);
    return path;
  }

  QString Ask(const QString& request) { return QString::fromUtf8(AskAndWait(FPort, request.toUtf8())); }

  QString SavedSerial(const QString& path)
  {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LoadFromFile(path);
    return doc.SNs().front()->ValueCur;
  }

  // The QR Codes of the pages the private queue printed for the last job, decoded.
  QStringList PrintedCodes(const TPrivateCups& cups, const QString& stem)
  {
    if (!AwaitCupsOutput(cups.Queue(), cups.Output()))
      return {"no output"};
    std::vector<TProgramRun> reads;
    for (const TCupsPage& page : ReadCupsPages(cups.Output(), FDir.path(), stem))
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", page.Png});
    RunSideBySide(reads);
    QStringList codes;
    for (const TProgramRun& read : reads)
      codes << QString::fromUtf8(ParseZXingOutput(read.Out).Bytes);
    QFile::remove(cups.Output());
    return codes;
  }

  std::unique_ptr<TFmPrintServer> FWindow;
  quint16 FPort{0};
};

} // namespace

// Through the service, as for the print job: each size reaches the queue as pages of the label's own
// size, unscaled, every symbol readable, and the driver's copies of a record come out together.
TEST_F(PrintServerCups, EverySizeArrivesAtTheLabelsSize)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue");
  const QString queue = cups.Queue();
  const QString output = cups.Output();
  struct TCase {
    int Width;
    int Height;
    int Turn;
    int Copies;
  };
  const TCase cases[] = {{60, 40, 0, 2}, {40, 20, 0, 1}, {100, 50, 0, 1}, {100, 150, 0, 1}, {60, 40, 1, 1}};
  std::vector<TProgramRun> reads;
  std::vector<QByteArray> expected;
  for (const TCase& c : cases) {
    const QString name = QString("%1x%2-turn%3").arg(c.Width).arg(c.Height).arg(c.Turn);
    SCOPED_TRACE(name.toStdString());
    const QString file = MakeLabel(queue, c.Width, c.Height, c.Turn);
    QFile::remove(output);
    EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","P_code":"%2","PRINT_REPEAT":"%3","PARA_GROUP":[{"code":"X"},{"code":"Y"}]})")
                    .arg(file, name)
                    .arg(c.Copies)),
              "OK,打印完成");
    ASSERT_TRUE(AwaitCupsOutput(queue, output));
    const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), name);
    ASSERT_EQ(pages.size(), size_t(2 * c.Copies));
    ExpectPagesAtLabelSize(pages, queue, c.Turn, c.Width, c.Height);
    for (size_t i = 0; i < pages.size(); ++i) {
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", pages[i].Png});
      const size_t record = i / c.Copies;
      expected.push_back(QString("%1-%2").arg(record == 0 ? "X" : "Y").arg(record + 1, 5, 10, QChar('0')).toUtf8());
    }
  }
  RunSideBySide(reads);
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(ParseZXingOutput(reads[i].Out).Bytes, expected[i]) << reads[i].Args.last().toStdString();
}

// A job the queue refuses is answered "NG," with the printer's error, and the label file keeps its
// serial: nothing was printed.
TEST_F(PrintServerCups, ARefusedJobIsAnsweredNGAndSavesNothing)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString label = MakeLabel(cups.Queue(), 60, 40, 0);
  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","P_code":"A"})").arg(label)), "OK,打印完成");
  ASSERT_TRUE(AwaitCupsOutput(cups.Queue(), cups.Output()));
  EXPECT_EQ(SavedSerial(label), "2");
  cups.RejectJobs();
  const QString answer = Ask(QString(R"({"FILE_NAME":"%1","P_code":"B","PRINT_REPEAT":"2"})").arg(label));
  EXPECT_TRUE(answer.startsWith("NG,打印机出错")) << answer.toStdString();
  EXPECT_TRUE(answer.endsWith("已送到打印机的标签数: 0")) << answer.toStdString();
  EXPECT_EQ(SavedSerial(label), "2");
}

// A value the label's QR Code cannot hold, or holds only in modules finer than the printer's dots, is
// answered "NG," with the element and the reason: no job reaches the queue and the label file keeps its
// serial.
TEST_F(PrintServerCups, ASymbolThatCannotBeMadeIsAnsweredNGAndPrintsNothing)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue");
  const QString queue = cups.Queue();
  const QString label = MakeLabel(queue, 60, 40, 0);
  const int jobs = QueueJobCount(queue);
  const QString answer = Ask(QString(R"({"FILE_NAME":"%1","P_code":"%2"})").arg(label, QString(3000, 'q')));
  EXPECT_TRUE(answer.startsWith("NG,条码内容错误 (")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("too long for a QR Code symbol")) << answer.toStdString();
  // 1,500 characters take more modules than the 118 dots of a 10 mm square at 300 dpi.
  const QString small = MakeLabel(queue, 16, 16, 0);
  const QString fine = Ask(QString(R"({"FILE_NAME":"%1","P_code":"%2"})").arg(small, QString(1500, 'q')));
  EXPECT_TRUE(fine.startsWith("NG,条码的模块窄于打印机的一个点")) << fine.toStdString();
  EXPECT_TRUE(fine.endsWith(" (Barcode2D1)")) << fine.toStdString();
  EXPECT_EQ(QueueJobCount(queue), jobs);
  EXPECT_EQ(SavedSerial(label), "1");
  EXPECT_EQ(SavedSerial(small), "1");
}

// An EAN-13 value of 14 digits, or with a wrong check digit, would print another number: it is answered
// "NG," naming the element and why, and nothing reaches the queue, while its right value prints and reads.
TEST_F(PrintServerCups, AValueTheSymbolWouldRewriteIsAnsweredNGAndPrintsNothing)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue");
  const QString queue = cups.Queue();
  const QString output = cups.Output();
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FIsDefPrinter = false;
  doc.FPrinterName = queue;
  doc.FPaperWidth = doc.FWidth = 60_mm;
  doc.FPaperHeight = doc.FHeight = 30_mm;
  doc.Paras().push_back(std::make_unique<TLabelPara>("code", "1", 0));
  auto* ean = Place(doc, std::make_unique<TLabelBar1D>(&doc), QRectF(4, 4, 52, 20));
  ean->SetName("EAN");
  ean->SetBarcodeType(TfrxBarcodeType::bcCodeEAN13);
  ean->SetPrintBetter(true);
  ean->SetText("[#%code%#]");
  const QString label = Path("ean.mpt");
  doc.SaveToFile(label);

  const int jobs = QueueJobCount(queue);
  for (const auto& [value, reason] : {std::pair{"59012341234599", "Invalid Text len (EAN13)"},
                                      std::pair{"5901234123458", "Invalid check digit (EAN13): 8 given, 7 expected"}}) {
    const QString answer = Ask(QString(R"({"FILE_NAME":"%1","P_code":"%2"})").arg(label, value));
    EXPECT_EQ(answer, QString("NG,条码内容错误 (EAN): ") + reason);
  }
  EXPECT_EQ(QueueJobCount(queue), jobs);
  QFile::remove(output);
  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","P_code":"5901234123457"})").arg(label)), "OK,打印完成");
  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), "ean");
  ASSERT_EQ(pages.size(), 1u);
  std::vector<TProgramRun> reads{{"ZXingReader", QStringList{"-format", "EAN13", pages[0].Png}},
                                 {"zbarimg", QStringList{"-q", "--raw", pages[0].Png}}};
  RunSideBySide(reads);
  EXPECT_EQ(ParseZXingOutput(reads[0].Out).Bytes, "5901234123457");
  EXPECT_EQ(reads[1].Out.trimmed(), "5901234123457");
}

// A database whose columns only a barcode shows is still the label's source: each requested label
// takes the next row, which is written back once the queue has the job.
TEST_F(PrintServerCups, ADatabaseShownOnlyInABarcodeGivesEachLabelItsRowAndIsWrittenBack)
{
  const TCupsTestQueue cups;
  if (!cups.Started() || !MariaDbServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no CUPS test queue or MariaDB");
  const QString queue = cups.Queue();
  const QString output = cups.Output();
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FIsDefPrinter = false;
  doc.FPrinterName = queue;
  doc.FPaperWidth = doc.FWidth = 40_mm;
  doc.FPaperHeight = doc.FHeight = 40_mm;
  TSqlTestTable db;
  db.Open(MariaDbServer(), "VS_", *doc.LabelSql());
  ASSERT_TRUE(db.ExecDdl("create table " + db.Name() + " (ID int primary key, CODE varchar(20), PRINTED int)"));
  for (int id = 1; id <= 3; ++id)
    db.Exec("insert into " + db.Name() + " values (?, ?, 0)", {id, QString("row-%1").arg(id)});
  doc.LabelSql()->SqlRead = {"select ID, CODE from " + db.Name() + " order by ID"};
  doc.LabelSql()->SqlWrite = {"update " + db.Name() + " set PRINTED = PRINTED + 1 where ID = :ID"};
  doc.LabelSql()->EnableWrite = 1;
  Place(doc, std::make_unique<TLabelBar2D>(&doc), QRectF(4, 4, 30, 30))->SetText("[#$CODE$#]");
  const QString path = Path("sql.mpt");
  doc.SaveToFile(path);

  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","PRINT_COUNT":"3"})").arg(path)), "OK,打印完成");
  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), "sql");
  ASSERT_EQ(pages.size(), 3u);
  std::vector<TProgramRun> reads;
  for (const TCupsPage& page : pages)
    reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", page.Png});
  RunSideBySide(reads);
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(ParseZXingOutput(reads[i].Out).Bytes, QString("row-%1").arg(i + 1).toUtf8());
  for (int id = 1; id <= 3; ++id)
    EXPECT_EQ(db.Value("PRINTED", id), "1") << id;
}

// A write-back that fails once the labels went out (the database refuses it, as a stopped server does)
// is answered "NG," with the database's reason and the number of labels sent, and the label file keeps
// their serials: the retry goes on after them.
TEST_F(PrintServerCups, AWriteBackThatFailsAfterTheLabelsWentOutKeepsTheirSerials)
{
  if (!MariaDbServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("no MariaDB");
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FIsDefPrinter = false;
  doc.FPrinterName = cups.Queue();
  doc.FPaperWidth = doc.FWidth = 40_mm;
  doc.FPaperHeight = doc.FHeight = 40_mm;
  TSqlTestTable db;
  db.Open(MariaDbServer(), "VW_", *doc.LabelSql());
  ASSERT_TRUE(db.ExecDdl("create table " + db.Name() + " (ID int primary key, CODE varchar(20))"));
  for (int id = 1; id <= 3; ++id)
    db.Exec("insert into " + db.Name() + " values (?, ?)", {id, QString("row-%1").arg(id)});
  doc.LabelSql()->SqlRead = {"select ID, CODE from " + db.Name() + " order by ID"};
  doc.LabelSql()->SqlWrite = {"update " + db.Name() + "_gone set PRINTED = 1 where ID = :ID"};
  doc.LabelSql()->EnableWrite = 1;
  auto sn = std::make_unique<TLabelSN>("sn");
  sn->ValueLast = "999";
  doc.SNs().push_back(std::move(sn));
  Place(doc, std::make_unique<TLabelBar2D>(&doc), QRectF(4, 4, 30, 30))->SetText("[#$CODE$#]-[#&sn&#]");
  const QString path = Path("writeback.mpt");
  doc.SaveToFile(path);

  const QString answer = Ask(QString(R"({"FILE_NAME":"%1","PRINT_COUNT":"2"})").arg(path));
  EXPECT_TRUE(answer.startsWith("NG,")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("_gone")) << answer.toStdString();
  EXPECT_TRUE(answer.endsWith("\n已送到打印机的标签数: 2")) << answer.toStdString();
  EXPECT_EQ(PrintedCodes(cups, "writeback"), QStringList({"row-1-00001", "row-2-00002"}));
  EXPECT_EQ(SavedSerial(path), "3");
}

// A queue that CUPS holds stopped, paused or stopped by a device that failed, would keep the job
// unprinted: the answer is "NG," naming the queue and why, and the label file is not touched.
TEST_F(PrintServerCups, AStoppedQueueIsAnsweredNGAndMarksNothing)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString failing = cups.AddQueueWithFailingDevice();
  const QString failingLabel = MakeLabel(failing, 60, 40, 0);
  // The first job finds the queue ready and is taken; its device fails and CUPS stops the queue.
  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","P_code":"A"})").arg(failingLabel)), "OK,打印完成");
  ASSERT_TRUE(TPrivateCups::AwaitStopped(failing));
  cups.Pause();
  struct TCase {
    QString Queue;
    QString Label;
    QString Reason;
    QString Serial;
    int Held;
  };
  const TCase cases[] = {{cups.Queue(), MakeLabel(cups.Queue(), 50, 30, 0), "paused - Paused", "1", 0},
                         {failing, failingLabel, "paused - Unable to open parallel port: Permission denied", "2", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Queue.toStdString());
    const QByteArray before = ReadFileBytes(c.Label);
    const QString answer = Ask(QString(R"({"FILE_NAME":"%1","P_code":"B","PRINT_REPEAT":"2"})").arg(c.Label));
    EXPECT_EQ(answer, "NG,打印机出错, 打印未完成: " + c.Queue + " (打印队列已停止: " + c.Reason + ")\n已送到打印机的标签数: 0");
    EXPECT_EQ(ReadFileBytes(c.Label), before);
    EXPECT_EQ(SavedSerial(c.Label), c.Serial);
    EXPECT_EQ(TPrivateCups::PendingJobs(c.Queue), c.Held);
  }
}

// A label file that cannot take the serials and print marks of a job (a full disk) sends nothing: the
// answer is "NG," with the save's failure and no label sent, and the file keeps every byte.
TEST_F(PrintServerCups, ALabelFileThatCannotTakeTheSerialsSendsNothing)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString label = MakeLabel(cups.Queue(), 60, 40, 0);
  {
    // A label file far larger than the job's spool, so that only the label's save hits the limit.
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LoadFromFile(label);
    doc.Paras().push_back(std::make_unique<TLabelPara>("notes", QString(400 * 1024, u'x'), 0));
    doc.SaveToFile(label);
  }
  const QByteArray before = ReadFileBytes(label);
  const int jobs = QueueJobCount(cups.Queue());
  QString answer;
  {
    const TFileSizeLimit full(200 * 1024);
    answer = Ask(QString(R"({"FILE_NAME":"%1","P_code":"A","PRINT_COUNT":"3"})").arg(label));
  }
  EXPECT_TRUE(answer.startsWith("NG,标签(序列号、打印标记)无法保存: Cannot create file \"" + label + "\"."))
    << answer.toStdString();
  EXPECT_TRUE(answer.endsWith("\n已送到打印机的标签数: 0")) << answer.toStdString();
  EXPECT_EQ(QueueJobCount(cups.Queue()), jobs);
  EXPECT_EQ(ReadFileBytes(label), before);
}

// A job that stops at a later record (a value its symbol cannot hold) has sent the labels before it:
// their serials reach the label file, the answer says how many went, and the next request goes on
// from there, so that no serial reaches the queue twice.
TEST_F(PrintServerCups, AJobStoppedAtALaterRecordKeepsTheSerialsOfTheLabelsSent)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString label = MakeLabel(cups.Queue(), 60, 40, 0);
  const QString answer = Ask(QString(R"({"FILE_NAME":"%1","PARA_GROUP":[{"code":"R1"},{"code":"R2"},{"code":"%2"}]})")
                               .arg(label, QString(3000, 'q')));
  EXPECT_TRUE(answer.startsWith("NG,条码内容错误 (")) << answer.toStdString();
  EXPECT_TRUE(answer.endsWith("\n已送到打印机的标签数: 2")) << answer.toStdString();
  QStringList codes = PrintedCodes(cups, "stopped");
  EXPECT_EQ(codes, QStringList({"R1-00001", "R2-00002"}));
  EXPECT_EQ(SavedSerial(label), "3");
  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","PARA_GROUP":[{"code":"R3"},{"code":"R4"}]})").arg(label)), "OK,打印完成");
  codes << PrintedCodes(cups, "retry");
  EXPECT_EQ(codes, QStringList({"R1-00001", "R2-00002", "R3-00003", "R4-00004"}));
}

// A request naming several label files whose later file fails says which files were printed before it.
TEST_F(PrintServerCups, ARequestOfSeveralFilesNamesThosePrintedBeforeTheFailure)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString first = MakeLabel(cups.Queue(), 60, 40, 0);
  const QString second = MakeLabel("NoSuchQueue", 50, 30, 0);
  const QString answer = Ask(QString(R"({"FILE_NAME":"%1;%2","P_code":"M"})").arg(first, second));
  EXPECT_EQ(answer, "NG,Printer not found!\n此前已打印的文件: " + first);
  EXPECT_EQ(PrintedCodes(cups, "several"), QStringList({"M-00001"}));
  EXPECT_EQ(SavedSerial(first), "2");
}

// "Print each record once": a job refused at its third record keeps the marks of the two it sent, so
// that a retry refuses them instead of printing them again.
TEST_F(PrintServerCups, PrintEachRecordOnceNeverPrintsARecordTwice)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FIsDefPrinter = false;
  doc.FPrinterName = cups.Queue();
  doc.FPaperWidth = doc.FWidth = 40_mm;
  doc.FPaperHeight = doc.FHeight = 40_mm;
  doc.FDataPrintOnce1 = 1;
  for (int id = 1; id <= 3; ++id) {
    table.Append();
    table.SetFieldValue("id", id);
    table.SetFieldValue("field1", QString("rec-%1").arg(id));
    if (id == 3)
      table.SetFieldValue("print_cnt", 1);
    table.Post();
  }
  table.First();
  Place(doc, std::make_unique<TLabelBar2D>(&doc), QRectF(4, 4, 30, 30))->SetText("[#(field1)#]");
  const QString path = Path("once.mpt");
  doc.SaveToFile(path);

  const QString answer = Ask(QString(R"({"FILE_NAME":"%1","PRINT_COUNT":"3"})").arg(path));
  EXPECT_EQ(answer, "NG,该笔记录已打印\n已送到打印机的标签数: 2");
  EXPECT_EQ(PrintedCodes(cups, "once"), QStringList({"rec-1", "rec-2"}));
  const int jobs = QueueJobCount(cups.Queue());
  EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","PRINT_COUNT":"1"})").arg(path)), "NG,该笔记录已打印");
  EXPECT_EQ(QueueJobCount(cups.Queue()), jobs);
}

// Serials that run out end the job early: the answer's first line stays "OK,打印完成" and a second
// line gives the labels sent, which are the ones that reach the queue; a request the serials cover
// in full answers the first line alone.
TEST_F(PrintServerCups, FewerLabelsThanAskedAddTheCountOnASecondLine)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString label = MakeLabel(cups.Queue(), 40, 40, 0);
  struct TCase {
    const char* Members;
    QString Answer;
    QStringList Values;
  };
  const TCase cases[] = {
    {R"("PRINT_COUNT":"5")", "OK,打印完成\n已送到打印机的标签数: 2", {"A-00998", "A-00999"}},
    {R"("PRINT_COUNT":"3","PRINT_REPEAT":"2")", "OK,打印完成\n已送到打印机的标签数: 4",
     {"A-00998", "A-00998", "A-00999", "A-00999"}},
    {R"("PRINT_COUNT":"2")", "OK,打印完成", {"A-00998", "A-00999"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Members);
    ASSERT_EQ(Ask(QString(R"({"FILE_NAME":"%1","SN_SET_sn":"998"})").arg(label)), "OK,998,00998");
    QFile::remove(cups.Output());
    EXPECT_EQ(Ask(QString(R"({"FILE_NAME":"%1","P_code":"A",%2})").arg(label, c.Members)), c.Answer);
    ASSERT_TRUE(AwaitCupsOutput(cups.Queue(), cups.Output()));
    const std::vector<TCupsPage> pages = ReadCupsPages(cups.Output(), FDir.path(), "fewer");
    ASSERT_EQ(pages.size(), size_t(c.Values.size()));
    std::vector<TProgramRun> reads;
    for (const TCupsPage& page : pages)
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", page.Png});
    RunSideBySide(reads);
    for (size_t i = 0; i < reads.size(); ++i)
      EXPECT_EQ(ParseZXingOutput(reads[i].Out).Bytes, c.Values[qsizetype(i)].toUtf8()) << i;
  }
}
