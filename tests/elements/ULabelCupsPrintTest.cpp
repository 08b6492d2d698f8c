#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include "CupsOutput.h"
#include "HostileInputs.h"
#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelRect.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/UPrinterDevice.h"
#include "platform/UError.h"
#include "tests/barcode/Barcode2DDecode.h"

namespace {

// A label of any size: a QR Code of the record in its top left corner and a filled block 2 mm in from
// its bottom right corner, so that a page scaled, moved or cropped shows it.
class CupsPrint : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    if (qEnvironmentVariable("VANTREL_TEST_CUPS_QUEUE").isEmpty())
      VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
    RegisterElementClasses();
    for (int i = 1; i <= 3; ++i) {
      FTable.Append();
      FTable.SetFieldValue("field1", QString("Lot %1").arg(i));
      FTable.Post();
    }
  }

  void MakeLabel(int width, int height, int turn)
  {
    FLabel = std::make_unique<TLabelPrint>();
    TLabelPrint& FDoc = *FLabel;
    FDoc.SetDataTable(&FTable);
    FDoc.FIsDefPrinter = false;
    FDoc.FPrinterName = qEnvironmentVariable("VANTREL_TEST_CUPS_QUEUE");
    FDoc.FPaperWidth = FDoc.FWidth = TLength::FromMM(width);
    FDoc.FPaperHeight = FDoc.FHeight = TLength::FromMM(height);
    FDoc.FRotateAngle = turn;
    const double side = std::min(width, height) - 6;
    Place(std::make_unique<TLabelBar2D>(&FDoc), QRectF(2, 2, side, side))->SetText("[#(field1)#]");
    auto* block = Place(std::make_unique<TLabelRect>(&FDoc), QRectF(width - 6, height - 6, 4, 4));
    block->SetIsFill(true);
  }

  template <class TItem> TItem* Place(std::unique_ptr<TItem> item, const QRectF& mm)
  {
    auto* added = static_cast<TItem*>(FLabel->AddItem(std::move(item)));
    added->SetLeft(TLength::FromMM(mm.left()));
    added->SetTop(TLength::FromMM(mm.top()));
    added->SetRight(TLength::FromMM(mm.right()));
    added->SetBottom(TLength::FromMM(mm.bottom()));
    return added;
  }

  TDataTable FTable;
  std::unique_ptr<TLabelPrint> FLabel;
};

} // namespace

// Each size reaches the queue as pages of the label's exact size, unscaled, every symbol readable;
// the driver's copies of each record come out together.
TEST_F(CupsPrint, EverySizeArrivesAtTheLabelsSizeWithTheCopiesOfEachRecordTogether)
{
  struct TCase {
    int Width;
    int Height;
    int Turn;
    int Copies;
    int Records;
  };
  const TCase cases[] = {{60, 40, 0, 2, 3}, {40, 20, 0, 1, 1}, {100, 50, 0, 1, 1}, {100, 150, 0, 1, 1}, {60, 40, 1, 1, 1}};
  const QString output = qEnvironmentVariable("VANTREL_TEST_CUPS_OUTPUT");
  const auto turn = TakeServiceTurn("cups");
  std::vector<TProgramRun> reads;
  std::vector<QByteArray> expected;
  for (const TCase& c : cases) {
    const QString name = QString("%1x%2-turn%3").arg(c.Width).arg(c.Height).arg(c.Turn);
    SCOPED_TRACE(name.toStdString());
    MakeLabel(c.Width, c.Height, c.Turn);
    QFile::remove(output);
    FTable.First();
    FLabel->Print(c.Copies, c.Records, true, 0, QDate(2024, 3, 1), false, {});
    ASSERT_TRUE(AwaitCupsOutput(FLabel->FPrinterName, output));
    const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), name);
    ASSERT_EQ(pages.size(), size_t(c.Copies * c.Records));
    ExpectPagesAtLabelSize(pages, FLabel->FPrinterName, c.Turn, c.Width, c.Height);
    for (size_t i = 0; i < pages.size(); ++i) {
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", pages[i].Png});
      expected.push_back(QString("Lot %1").arg(i / c.Copies + 1).toUtf8());
    }
  }
  RunSideBySide(reads);
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(ParseZXingOutput(reads[i].Out).Bytes, expected[i]) << reads[i].Args.last().toStdString();
}

// A record whose PDF page cannot be drawn stops the job before its page: the queue gets the labels of
// the records before it, and no job at all when it comes first.
TEST_F(CupsPrint, ARecordWhosePdfPageCannotBeDrawnReachesNoPage)
{
  MakeLabel(60, 40, 0);
  const QString folder = FDir.path() + "/";
  WriteFileBytes(folder + "Lot 1.pdf", hostile::PdfPageWith(hostile::PdfStream("", "0 0 50 100 re f")));
  WriteFileBytes(folder + "Lot 2.pdf", hostile::PdfSelfReferencingXObject());
  auto* pdf = Place(std::make_unique<TLabelPdf>(FLabel.get()), QRectF(40, 2, 16, 16));
  pdf->SetPathPara(folder + "[#(field1)#].pdf");
  const QString queue = FLabel->FPrinterName;
  const QString output = qEnvironmentVariable("VANTREL_TEST_CUPS_OUTPUT");
  const auto turn = TakeServiceTurn("cups");
  QFile::remove(output);
  FTable.First();
  EXPECT_THROW(FLabel->Print(1, 2, false, 0, QDate(2024, 3, 1), false, {}), EVantrelError);
  ASSERT_TRUE(AwaitCupsOutput(queue, output));
  const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), "pdf-stops");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(DarkOnLabel(pages[0], 0, 42, 10));
  std::vector<TProgramRun> reads{{"ZXingReader", {"-format", "QRCode", pages[0].Png}}};
  RunSideBySide(reads);
  EXPECT_EQ(ParseZXingOutput(reads[0].Out).Bytes, "Lot 1");

  const QString lastJob = NewestJobAttribute(queue, "job-id");
  FLabel->FDataPrintPos1 = 1;
  FTable.SetRecNo(2);
  EXPECT_THROW(FLabel->Print(1, 1, false, 0, QDate(2024, 3, 1), false, {}), EVantrelError);
  EXPECT_EQ(NewestJobAttribute(queue, "job-id"), lastJob);
  FTable.SetRecNo(2);
  EXPECT_EQ(FTable.FieldText("print_cnt"), "");
}
