#include <QBuffer>
#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include "CupsOutput.h"
#include "HostileInputs.h"
#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelRect.h"
#include "formats/UDataTable.h"
#include "formats/UZipText.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/UPrinterDevice.h"
#include "model/UXmlDocument.h"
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
    if (!FCups.Started())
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
    FDoc.FPrinterName = FCups.Queue();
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

  // The QR Codes that ZXingReader reads in pictures, in their order; each picture is saved first.
  QList<QByteArray> ReadQRCodes(const std::vector<QImage>& pictures, const QString& stem)
  {
    std::vector<TProgramRun> reads;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const QString png = FDir.filePath(QString("%1-%2.png").arg(stem).arg(i));
      EXPECT_TRUE(pictures[i].save(png));
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", png});
    }
    RunSideBySide(reads);
    QList<QByteArray> values;
    for (const TProgramRun& read : reads)
      values << ParseZXingOutput(read.Out).Bytes;
    return values;
  }

  const TCupsTestQueue FCups;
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
  const QString output = FCups.Output();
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
  const QString queue = FCups.Queue();
  const QString output = FCups.Output();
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

// The copy and page indexes show the copy and page each label is printed on: when the program draws
// the copies of two records on sheets of two cells, and when a label that shows its copy has the copies
// drawn instead of left to the driver, as is one that shows the page count.
TEST_F(CupsPrint, CopyAndPageIndexesShowTheCopyAndPageTheyArePrintedOn)
{
  struct TCase {
    int Columns;
    bool SystemCopies;
    const char* Text;
    QList<QByteArray> Values;
  };
  const char* indexes = "[#(field1)#]/[#<RepeatIdx>#]/[#<PageIdx>#]";
  const TCase cases[] = {
    {2, false, indexes, {"Lot 1/1/1", "Lot 1/2/1", "Lot 1/3/2", "Lot 2/1/2", "Lot 2/2/3", "Lot 2/3/3"}},
    {1, true, indexes, {"Lot 1/1/1", "Lot 1/2/2", "Lot 1/3/3", "Lot 2/1/4", "Lot 2/2/5", "Lot 2/3/6"}},
    {1, true, "[#(field1)#]/[#<PageCnt>#]", {"Lot 1/6", "Lot 1/6", "Lot 1/6", "Lot 2/6", "Lot 2/6", "Lot 2/6"}},
  };
  const QString output = FCups.Output();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " " + c.Text);
    MakeLabel(40, 40, 0);
    FLabel->Items().front()->SetText(c.Text);
    FLabel->FColumnCount = c.Columns;
    FLabel->FColumnMargin = 2_mm;
    FLabel->FPaperWidth = TLength::FromMM(40 * c.Columns + 2 * (c.Columns - 1));
    QFile::remove(output);
    FTable.First();
    FLabel->Print(3, 2, c.SystemCopies, 0, QDate(2024, 3, 1), false, {});
    ASSERT_TRUE(AwaitCupsOutput(FLabel->FPrinterName, output));
    const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), "counters");
    ASSERT_EQ(pages.size(), size_t(6 / c.Columns));
    std::vector<QImage> cells;
    const double d = 300 / 25.4;
    for (const TCupsPage& page : pages)
      for (int column = 0; column < c.Columns; ++column)
        cells.push_back(page.Image.copy(QRectF(42 * column * d, 0, 40 * d, 40 * d).toRect()));
    EXPECT_EQ(ReadQRCodes(cells, "counters"), c.Values);
  }
}

// Every preview page shows the serial its printed page has: serials that start again at their end or
// skip values ending in 4 step one record at a time in the preview as in the print.
TEST_F(CupsPrint, EveryPreviewPageShowsTheSerialsItsPrintedPageHas)
{
  struct TCase {
    const char* Name;
    int ActionEnd;
    bool LastJump4;
    QList<QByteArray> Values;
  };
  const TCase cases[] = {
    {"restart at end", 1, false, {"1/1", "2/2", "3/3", "4/4", "5/5", "1/6", "2/7", "3/8"}},
    {"skip 4", 0, true, {"1/1", "2/2", "3/3", "5/4", "6/5", "7/6", "8/7", "9/8"}},
    {"both", 1, true, {"1/1", "2/2", "3/3", "5/4", "1/5", "2/6", "3/7", "5/8"}},
  };
  const QString output = FCups.Output();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeLabel(40, 40, 0);
    FLabel->Items().front()->SetText("[#&n&#]/[#<PageIdx>#]");
    auto sn = std::make_unique<TLabelSN>("n");
    sn->SNLen = 1;
    sn->ValueLast = "5";
    sn->ActionEnd = c.ActionEnd;
    sn->LastJump4 = c.LastJump4;
    if (!c.ActionEnd)
      sn->ValueLast = "9";
    FLabel->SNs().push_back(std::move(sn));
    std::vector<QImage> previews;
    for (int page = 0; page < 8; ++page) {
      QImage image;
      FLabel->Preview(1, 8, image, page);
      previews.push_back(image);
    }
    EXPECT_EQ(FLabel->SNs().front()->ValueCur, "1") << "the preview moves no serial";
    EXPECT_EQ(ReadQRCodes(previews, "preview"), c.Values);
    QFile::remove(output);
    FLabel->Print(1, 8, false, 0, QDate(2024, 3, 1), false, {});
    ASSERT_TRUE(AwaitCupsOutput(FLabel->FPrinterName, output));
    std::vector<QImage> printed;
    for (const TCupsPage& page : ReadCupsPages(output, FDir.path(), "serials"))
      printed.push_back(page.Image);
    EXPECT_EQ(ReadQRCodes(printed, "printed"), c.Values);
  }
}

// A picture that its reader decodes only in part (cut off: the JPEG reader gives its upper part and a
// warning, the GIF and bitmap readers give it silently) stops the job as an unreadable one does: a
// record that names such a file reaches no page, and a label that stores one sends no job at all.
TEST_F(CupsPrint, APictureThatDecodesOnlyInPartIsAPrintError)
{
  QImage picture(200, 150, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < 75; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), 200, qRgb(0, 0, 0));
  const auto encoded = [&picture](const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
  };
  const std::pair<const char*, QByteArray> cases[] = {
    {"jpg", encoded("JPG")}, {"gif", hostile::GifBlackOverWhite(200, 150)}, {"bmp", encoded("BMP")}};
  const QString queue = FCups.Queue();
  const QString output = FCups.Output();
  const QString incomplete = LangMsg(&TGLang::sMsgPictureIncomplete);
  for (const auto& [suffix, whole] : cases) {
    SCOPED_TRACE(suffix);
    const QByteArray cut = whole.left(whole.size() * 6 / 10);
    const QString folder = FDir.path() + "/";
    WriteFileBytes(folder + "Lot 1." + suffix, whole);
    WriteFileBytes(folder + "Lot 2." + suffix, cut);
    MakeLabel(60, 40, 0);
    auto* pic = Place(std::make_unique<TLabelPic>(FLabel.get()), QRectF(40, 2, 16, 12));
    pic->SetPathPara(folder + "[#(field1)#]." + suffix);
    EXPECT_FALSE(pic->LoadImageFromData(cut, suffix)) << "refused when chosen";
    QFile::remove(output);
    FTable.First();
    const QString message = ThrownMessage([this] { FLabel->Print(1, 2, false, 0, QDate(2024, 3, 1), false, {}); });
    EXPECT_TRUE(message.endsWith("Lot 2." + QString(suffix) + ": " + incomplete + "\n" + TLabelPrint::LabelsSentLine(1)))
      << message.toStdString();
    ASSERT_TRUE(AwaitCupsOutput(queue, output));
    const std::vector<TCupsPage> pages = ReadCupsPages(output, FDir.path(), "partial");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(DarkOnLabel(pages[0], 0, 48, 4)) << "record 1's whole picture, black over white";
    EXPECT_FALSE(DarkOnLabel(pages[0], 0, 48, 12));

    TXmlDocument xml;
    TXmlNode node = xml.SetRoot("TLabelPic");
    node.vecSetSonValue("FileType", suffix);
    node.vecSetSonValue("Image", ZippedBase64(cut));
    MakeLabel(60, 40, 0);
    Place(std::make_unique<TLabelPic>(FLabel.get()), QRectF(40, 2, 16, 12))->Load4Node(node);
    const QString lastJob = NewestJobAttribute(queue, "job-id");
    FTable.First();
    EXPECT_TRUE(ThrownMessage([this] { FLabel->Print(1, 1, false, 0, QDate(2024, 3, 1), false, {}); })
                  .endsWith(": " + incomplete));
    EXPECT_EQ(NewestJobAttribute(queue, "job-id"), lastJob);
  }
}

// Labels wider or taller than their paper are refused before anything goes out: no job reaches the
// queue, no serial moves and no record is marked printed.
TEST_F(CupsPrint, LabelsLargerThanTheirPaperAreRefusedBeforeAnyGoesOut)
{
  struct TCase {
    double PaperWidth;
    double PaperHeight;
    double Width;
    double Height;
    int Rows;
  };
  const TCase cases[] = {{60, 40, 60, 30, 2}, {60, 40, 80, 40, 1}, {60, 40, 60, 40.0001, 1}};
  const QString queue = FCups.Queue();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    MakeLabel(60, 40, 0);
    FLabel->Items().front()->SetText("[#(field1)#][#&n&#]");
    FLabel->SNs().push_back(std::make_unique<TLabelSN>("n"));
    FLabel->FPaperWidth = TLength::FromMM(c.PaperWidth);
    FLabel->FPaperHeight = TLength::FromMM(c.PaperHeight);
    FLabel->FWidth = TLength::FromMM(c.Width);
    FLabel->FHeight = TLength::FromMM(c.Height);
    FLabel->FRowCount = c.Rows;
    const QString lastJob = NewestJobAttribute(queue, "job-id");
    FTable.First();
    const QString message = ThrownMessage([this] { FLabel->Print(1, 2, false, 0, QDate(2024, 3, 1), false, {}); });
    EXPECT_EQ(message, SheetOverPaper(FLabel->Layout()));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(NewestJobAttribute(queue, "job-id"), lastJob);
    EXPECT_EQ(FLabel->SNs().front()->ValueCur, "1");
    FTable.First();
    EXPECT_EQ(FTable.FieldText("print_cnt"), "");
    QImage page;
    EXPECT_EQ(ThrownMessage([this, &page] { FLabel->Preview(1, 2, page, 0); }), message);
  }
}
