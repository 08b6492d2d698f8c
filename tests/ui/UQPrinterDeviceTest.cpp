#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "PrivateCups.h"
#include "TestSupport.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "tests/model/ULabelDrawTestItems.h"
#include "ui/UQPrinterDevice.h"

namespace {

QString Run(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 1 of a PDF as pixels at 300 dpi, rendered by poppler.
QImage RenderFirstPage(const QString& pdf, const QString& stem)
{
  Run("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
  return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

// The printer writes a PDF file at 300 dpi.
void WritePdfTo(QPrinter& printer, const QString& pdf)
{
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(300);
}

bool DarkAt(const QImage& image, double xMM, double yMM)
{
  const double d = 300 / 25.4;
  return qGray(image.pixel(int(xMM * d), int(yMM * d))) < 128;
}

// Something happens to the document's server once every page is drawn, before the device sends it.
class TServerChangesAtEnd : public TQPrinterDevice {
public:
  TServerChangesAtEnd(QPrinter& printer, std::function<void()> change)
    : TQPrinterDevice(printer), FChange(std::move(change))
  {
  }
  bool EndDoc() override
  {
    FChange();
    return TQPrinterDevice::EndDoc();
  }

private:
  std::function<void()> FChange;
};

// Files written past this size fail (EFBIG), as on a full disk.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{bytes, FOld.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FOld{};
  void (*FOldHandler)(int){nullptr};
};

// A 40 x 20 mm label with a box at 2..10 x 2..6 mm that prints one record per data row.
class QPrinterJob : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.SetDataTable(&FTable);
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 20_mm;
    auto* box = static_cast<TDrawTestItem*>(FDoc.AddItem(std::make_unique<TDrawTestItem>(&FDoc, "TLabelText")));
    box->SetLeft(2_mm);
    box->SetTop(2_mm);
    box->SetRight(10_mm);
    box->SetBottom(6_mm);
    box->SetText("[#(field1)#]");
    for (int i = 1; i <= 2; ++i) {
      FTable.Append();
      FTable.SetFieldValue("field1", QString::number(i));
      FTable.Post();
    }
  }
  void TearDown() override
  {
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  TDataTable FTable;
  TLabelPrint FDoc;
};

TEST_F(QPrinterJob, PdfPagesCarryEachCellAtItsPlace)
{
  struct TCase {
    int Turn;
    QSize PageMM;
    QPointF Box;
    QPointF Blank;
  };
  // A quarter turn maps (x, y) to (y, W - x): the box moves to 2..6 x 30..38 on a 20 x 40 page.
  const TCase cases[] = {{0, {40, 20}, {6, 4}, {30, 15}}, {1, {20, 40}, {4, 34}, {15, 5}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Turn);
    const QString pdf = Path(QString("job%1.pdf").arg(c.Turn));
    QPrinter printer(QPrinter::HighResolution);
    WritePdfTo(printer, pdf);
    TQPrinterDevice device(printer);
    SetProcessPrinterDevice(&device);
    FDoc.FRotateAngle = c.Turn;
    FTable.First();
    FDoc.Print(2, 2, true, 0, QDate(2024, 1, 1), false, {});
    // A file has no driver copies: two records of two copies are four pages.
    EXPECT_EQ(PdfPages(pdf), 4);
    const QImage page = RenderFirstPage(pdf, Path(QString("page%1").arg(c.Turn)));
    const double d = 300 / 25.4;
    EXPECT_NEAR(page.width(), c.PageMM.width() * d, 3);
    EXPECT_NEAR(page.height(), c.PageMM.height() * d, 3);
    EXPECT_TRUE(DarkAt(page, c.Box.x(), c.Box.y()));
    EXPECT_FALSE(DarkAt(page, c.Blank.x(), c.Blank.y()));
  }
}

// The page is the label's own size to the hundredth of a point, not rounded to whole points, and the
// drawing keeps to its top edge; near the 100-point boundary too, where a rounded size has one digit more.
TEST_F(QPrinterJob, PdfPageIsTheLabelsExactSize)
{
  const QSizeF sizes[] = {{60, 40}, {40, 20}, {100, 50}, {100, 150}, {35.2, 20.5}, {40.5, 35.1}};
  for (const QSizeF& mm : sizes) {
    SCOPED_TRACE(QString("%1x%2").arg(mm.width()).arg(mm.height()).toStdString());
    const QString pdf = Path("exact.pdf");
    QPrinter printer(QPrinter::HighResolution);
    WritePdfTo(printer, pdf);
    TQPrinterDevice device(printer);
    SetProcessPrinterDevice(&device);
    FDoc.FPaperWidth = FDoc.FWidth = TLength::FromMM(mm.width());
    FDoc.FPaperHeight = FDoc.FHeight = TLength::FromMM(mm.height());
    FTable.First();
    FDoc.Print(1, 1, false, 0, QDate(2024, 1, 1), false, {});
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(::Run("pdfinfo", {pdf}));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), mm.width() * 72 / 25.4, 0.01);
    EXPECT_NEAR(size.captured(2).toDouble(), mm.height() * 72 / 25.4, 0.01);
    const QImage page = RenderFirstPage(pdf, Path("exact"));
    EXPECT_TRUE(DarkAt(page, 2.2, 2.2));
    EXPECT_FALSE(DarkAt(page, 1.8, 1.8));
    EXPECT_FALSE(DarkAt(page, 2.2, 1.8));
  }
}

TEST_F(QPrinterJob, CupsQueuePrintsTwoRecordsOfTwoCopies)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
  FDoc.FIsDefPrinter = false;
  FDoc.FPrinterName = cups.Queue();
  FTable.First();
  FDoc.Print(2, 2, false, 0, QDate(2024, 1, 1), false, {});

  ASSERT_TRUE(AwaitCupsOutput(cups.Queue(), cups.Output()));
  const QString pdf = Path("queue.pdf");
  QProcess::execute("ps2pdf", {cups.Output(), pdf});
  EXPECT_EQ(PdfPages(pdf), 4);
  const QImage page = RenderFirstPage(pdf, Path("queue"));
  EXPECT_TRUE(DarkAt(page, 6, 4));
  EXPECT_FALSE(DarkAt(page, 30, 15));
}

// A document that would leave its disk less free space than the spool keeps stops with a printer
// error naming the spool's folder, before the disk fills: nothing is written and nothing marked.
TEST_F(QPrinterJob, ASpoolThatWouldFillTheDiskStopsTheJob)
{
  for (int i = 3; i <= 400; ++i) {
    FTable.Append();
    FTable.SetFieldValue("field1", QString::number(i));
    FTable.Post();
  }
  const QString pdf = Path("full.pdf");
  QPrinter printer(QPrinter::HighResolution);
  WritePdfTo(printer, pdf);
  TQPrinterDevice device(printer);
  // A disk of 320 KiB free, 64 KiB of it kept free, where the job needs more.
  device.SetSpoolDisk(320 << 10, 64 << 10);
  SetProcessPrinterDevice(&device);
  FTable.First();
  const QString message = ThrownMessage([&] { FDoc.Print(4, 400, false, 0, QDate(2024, 1, 1), false, {}); });
  EXPECT_TRUE(message.startsWith("打印机出错")) << message.toStdString();
  EXPECT_TRUE(message.contains("打印缓存会占满磁盘(" + QFileInfo(pdf).absolutePath())) << message.toStdString();
  EXPECT_TRUE(message.endsWith("已送到打印机的标签数: 0")) << message.toStdString();
  EXPECT_FALSE(QFile::exists(pdf));
  FTable.SetRecNo(1);
  EXPECT_TRUE(FTable.FieldText("print_cnt").isEmpty());
}

// The queue's printer, the spool and the counts the job must leave alone when nothing was printed.
class QPrinterCupsJob : public QPrinterJob {
protected:
  void SetUp() override
  {
    QPrinterJob::SetUp();
    ASSERT_TRUE(FCups.Started());
    FDoc.FIsDefPrinter = false;
    FDoc.FPrinterName = FCups.Queue();
    FDoc.SNs().push_back(std::make_unique<TLabelSN>("No"));
    FDoc.SNs().back()->ValueLast = "999999";
    FDoc.Items().front()->SetText("[#(field1)#][#&No&#]");
    for (int i = 3; i <= 200; ++i) {
      FTable.Append();
      FTable.SetFieldValue("field1", QString::number(i));
      FTable.Post();
    }
  }

  // Nothing of the job stayed: no print count, the serial where it stood, the data where it was.
  void ExpectNothingMarked(const QString& message, const QString& serial)
  {
    EXPECT_TRUE(message.startsWith("打印机出错")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("已送到打印机的标签数: 0")) << message.toStdString();
    ExpectRecordsUnmarked(serial);
  }
  void ExpectRecordsUnmarked(const QString& serial)
  {
    EXPECT_EQ(FDoc.SNs().front()->ValueCur, serial);
    for (int rec = 2; rec <= FTable.RecordCount(); ++rec) {
      FTable.SetRecNo(rec);
      ASSERT_TRUE(FTable.FieldText("print_cnt").isEmpty()) << rec;
      ASSERT_TRUE(FTable.FieldText("print_time").isEmpty()) << rec;
    }
  }

  TPrivateCups FCups;
  QPrinter FPrinter{QPrinter::HighResolution};
};

TEST_F(QPrinterCupsJob, AJobThatCannotBeSpooledOrIsRefusedIsAPrinterError)
{
  TQPrinterDevice device(FPrinter);
  SetProcessPrinterDevice(&device);
  FTable.First();
  FDoc.Print(1, 1, true, 0, QDate(2024, 1, 1), false, {});
  ASSERT_TRUE(AwaitCupsOutput(FCups.Queue(), FCups.Output()));
  const QString serial = FDoc.SNs().front()->ValueCur;
  {
    const TFileSizeLimit full(512);
    FTable.SetRecNo(2);
    FDoc.FDataPrintPos1 = 1;
    ExpectNothingMarked(ThrownMessage([&] { FDoc.Print(1, 5, true, 0, QDate(2024, 1, 1), false, {}); }), serial);
  }
  FCups.RejectJobs();
  FTable.SetRecNo(2);
  const QString refused = ThrownMessage([&] { FDoc.Print(2, 5, true, 0, QDate(2024, 1, 1), false, {}); });
  ExpectNothingMarked(refused, serial);
  EXPECT_TRUE(refused.contains("not accepting")) << refused.toStdString();
}

// A queue that CUPS holds stopped, paused by hand or stopped by a device that failed, would keep the
// job unprinted: it takes none, the error names the queue and why it stopped, and nothing is marked.
TEST_F(QPrinterCupsJob, AStoppedQueueTakesNoJobAndNothingIsMarked)
{
  TQPrinterDevice device(FPrinter);
  SetProcessPrinterDevice(&device);
  const QString failing = FCups.AddQueueWithFailingDevice();
  // The first job finds the queue ready; its device fails and CUPS stops the queue.
  FDoc.FPrinterName = failing;
  FTable.First();
  FDoc.Print(1, 1, true, 0, QDate(2024, 1, 1), false, {});
  ASSERT_TRUE(TPrivateCups::AwaitStopped(failing));
  FCups.Pause();
  const QString serial = FDoc.SNs().front()->ValueCur;
  struct TCase {
    QString Queue;
    QString Reason;
    int Held;
  };
  const TCase cases[] = {{FCups.Queue(), "paused", 0}, {failing, "Permission denied", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Queue.toStdString());
    FDoc.FPrinterName = c.Queue;
    FTable.SetRecNo(2);
    FDoc.FDataPrintPos1 = 1;
    const QString message = ThrownMessage([&] { FDoc.Print(2, 5, true, 0, QDate(2024, 1, 1), false, {}); });
    // The queue's state is read once, just before the job would be submitted.
    EXPECT_TRUE(message.startsWith("打印机出错, 打印未完成: " + c.Queue + " (打印队列已停止: paused")) << message.toStdString();
    EXPECT_TRUE(message.contains(c.Reason)) << message.toStdString();
    ExpectRecordsUnmarked(serial);
    EXPECT_EQ(TPrivateCups::PendingJobs(c.Queue), c.Held);
  }
}

// Everything is drawn before the document goes to CUPS: a queue paused by then, or a server gone by
// then, has printed nothing.
TEST_F(QPrinterCupsJob, RecordsOfAJobThatNeverReachedCupsStayUnprinted)
{
  for (bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "server gone");
    TServerChangesAtEnd device(FPrinter, [this, paused] { paused ? FCups.Pause() : FCups.Stop(); });
    SetProcessPrinterDevice(&device);
    FTable.First();
    const QString serial = FDoc.SNs().front()->ValueCur;
    const QString message = ThrownMessage([&] { FDoc.Print(1, 1, true, 0, QDate(2024, 1, 1), true, {}); });
    ExpectNothingMarked(message, serial);
    EXPECT_EQ(message.contains(FCups.Queue() + " (打印队列已停止: paused"), paused) << message.toStdString();
    FTable.SetRecNo(1);
    EXPECT_TRUE(FTable.FieldText("print_cnt").isEmpty());
    if (paused) {
      EXPECT_EQ(TPrivateCups::PendingJobs(FCups.Queue()), 0);
      FCups.Resume();
    }
  }
}

} // namespace

