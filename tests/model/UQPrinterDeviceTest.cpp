/*
 * Prints a small data-bound label through Qt's printer and checks the pages it produces. One test
 * prints into a PDF file and the other into a CUPS queue, when the environment names one. The
 * first page is rendered with poppler's pdftoppm and sampled for dark and blank spots. The fixture
 * builds a 40 by 20 mm label with one text box fed by a two-row table. On tear-down it clears the
 * process printer device.
 */
#include <QDate>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ULabelDrawTestItems.h"
#include "model/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/UQPrinterDevice.h"

namespace {

// Waits up to 60 seconds for the tool and returns what it wrote to standard output.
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
  // With -singlefile, pdftoppm names the image stem.png with no page suffix, which is the file
  // read back here.
  return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

bool DarkAt(const QImage& image, double xMM, double yMM)
{
  // About 11.81 dots per millimetre at 300 dpi; a spot counts as dark when its grey level is below
  // 128.
  const double d = 300 / 25.4;
  return qGray(image.pixel(int(xMM * d), int(yMM * d))) < 128;
}

// A 40 x 20 mm label with a box at 2..10 x 2..6 mm that prints one record per data row.
class QPrinterJob : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.SetDataTable(&FTable);
    // Paper and label are both 40 by 20 mm.
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 20_mm;
    auto* box = static_cast<TDrawTestItem*>(FDoc.AddItem(std::make_unique<TDrawTestItem>(&FDoc, "TLabelText")));
    box->SetLeft(2_mm);
    box->SetTop(2_mm);
    box->SetRight(10_mm);
    box->SetBottom(6_mm);
    box->SetText("[#(field1)#]");
    // Two rows, with field1 values 1 and 2, give a print run two records.
    for (int i = 1; i <= 2; ++i) {
      FTable.Append();
      FTable.SetFieldValue("field1", QString::number(i));
      FTable.Post();
    }
  }
  void TearDown() override
  {
    // The device set in a test is a local object, and clearing it stops a later test from reaching
    // it once it is gone.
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
  // Box is the box's centre (6, 4), mapped by a turn to (4, 34); Blank is a point that no text
  // covers.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Turn);
    const QString pdf = Path(QString("job%1.pdf").arg(c.Turn));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    TQPrinterDevice device(printer);
    SetProcessPrinterDevice(&device);
    FDoc.FRotateAngle = c.Turn;
    // Each case starts printing from the table's first row.
    FTable.First();
    FDoc.Print(2, 2, true, 0, QDate(2024, 1, 1), false, {});
    // A file has no driver copies: two records of two copies are four pages.
    EXPECT_EQ(PdfPages(pdf), 4);
    const QImage page = RenderFirstPage(pdf, Path(QString("page%1").arg(c.Turn)));
    const double d = 300 / 25.4;
    // Page size in pixels must be within 3 of millimetres times 300/25.4; for example, 40 mm is
    // about 472 pixels.
    EXPECT_NEAR(page.width(), c.PageMM.width() * d, 3);
    EXPECT_NEAR(page.height(), c.PageMM.height() * d, 3);
    EXPECT_TRUE(DarkAt(page, c.Box.x(), c.Box.y()));
    EXPECT_FALSE(DarkAt(page, c.Blank.x(), c.Blank.y()));
  }
}

TEST_F(QPrinterJob, CupsQueuePrintsTwoRecordsOfTwoCopies)
{
  // Both variables come from the test environment, and without them the test is skipped, not
  // failed.
  const QString queue = qEnvironmentVariable("VANTREL_TEST_CUPS_QUEUE");
  const QString output = qEnvironmentVariable("VANTREL_TEST_CUPS_OUTPUT");
  if (queue.isEmpty() || output.isEmpty())
    GTEST_SKIP() << "CUPS not started";
  const auto turn = TakeServiceTurn("cups");
  // Removing the old output first means that the file checked afterwards comes from this job.
  QFile::remove(output);
  // The job goes to the named queue instead of the default printer.
  FDoc.FIsDefPrinter = false;
  FDoc.FPrinterName = queue;
  FTable.First();
  FDoc.Print(2, 2, false, 0, QDate(2024, 1, 1), false, {});

  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const QString pdf = Path("queue.pdf");
  // ps2pdf turns the queue's PostScript output into a PDF, so the same page count and rendering
  // checks apply.
  QProcess::execute("ps2pdf", {output, pdf});
  EXPECT_EQ(PdfPages(pdf), 4);
  const QImage page = RenderFirstPage(pdf, Path("queue"));
  // Only the unturned layout is checked here: box at (6, 4) and blank at (30, 15).
  EXPECT_TRUE(DarkAt(page, 6, 4));
  EXPECT_FALSE(DarkAt(page, 30, 15));
}

} // namespace
