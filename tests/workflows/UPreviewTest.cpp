#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelConvert.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/ULabelSN.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "workflows/UPreview.h"
#include "workflows/UPrintCountData.h"
#include "workflows/USaveToPic.h"

namespace {

// A 40 x 20 mm label whose text shows field1 of its own data table, printed on a recording printer.
class TPreviewTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    SetProcessPrinterDevice(&FPrinter);
    FDoc.SetDataTable(&FTable);
    FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
    FDoc.FPaperHeight = FDoc.FHeight = 20_mm;
    FDoc.FPrinterName = "Label300";
    TLabelItem* text = FDoc.AddItem(std::make_unique<TLabelText>(&FDoc));
    text->SetText("[#(field1)#]");
    text->SetLeft(2_mm);
    text->SetTop(2_mm);
  }
  void TearDown() override
  {
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }
  void AddRecords(int count)
  {
    for (int i = 1; i <= count; ++i) {
      FTable.Append();
      FTable.SetFieldText("field1", QString("R%1").arg(i));
      FTable.Post();
    }
    FTable.First();
  }

  TRecordingPrinterDevice FPrinter;
  TDataTable FTable;
  TLabelPrint FDoc;
};

// Pixels that differ between two pictures of a page inside its cell; the preview alone draws the
// cell's outline, 1 mm in from the edges is all label.
int DifferingPixels(const QImage& a, const QImage& b)
{
  const int inset = int(300 / 25.4);
  int n = 0;
  for (int y = inset; y < a.height() - inset; ++y)
    for (int x = inset; x < a.width() - inset; ++x)
      n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
  return n;
}

} // namespace

// Pages: copies x records over the cells of a sheet; the label's data table limits the records.
TEST_F(TPreviewTest, PageCountFollowsTheSheetAndTheData)
{
  FDoc.FColumnCount = 2;
  FDoc.FRowCount = 2;
  TFmPreview preview;
  FDoc.AddItem(std::make_unique<TLabelText>(&FDoc))->SetText("no data");
  FDoc.DelItem(FDoc.Item(0));
  preview.SetLabel(&FDoc, 2, 5);
  EXPECT_EQ(preview.PageCnt, 3);
  FDoc.Item(0)->SetText("[#(field1)#]");
  AddRecords(3);
  preview.SetLabel(&FDoc, 2, 5);
  EXPECT_EQ(preview.PageCnt, 2);
}

TEST_F(TPreviewTest, ZoomSteps)
{
  struct TCase {
    int From;
    bool In;
    int To;
  };
  const TCase cases[] = {{190, true, 200}, {200, true, 220}, {390, true, 400}, {400, true, 400}, {500, true, 400},
                         {200, false, 180}, {110, false, 100}, {106, false, 100}, {105, false, 95}, {30, false, 20}, {20, false, 20}};
  AddRecords(1);
  TFmPreview preview;
  preview.SetLabel(&FDoc, 1, 1);
  for (const TCase& c : cases) {
    preview.ApplyPreset(c.From);
    if (c.In)
      preview.Action_LargeExecute();
    else
      preview.Action_SmallExecute();
    EXPECT_EQ(preview.Scale, c.To) << c.From << (c.In ? " in" : " out");
    EXPECT_FALSE(preview.AutoScale);
  }
}

// The preview's pages are the printed pages, dot for dot; printing from the preview runs the job.
TEST_F(TPreviewTest, PreviewPagesAreThePrintedPages)
{
  AddRecords(2);
  TFmPreview preview;
  preview.SetLabel(&FDoc, 1, 2);
  preview.show();
  ASSERT_EQ(preview.PageCnt, 2);
  EXPECT_EQ(preview.Label_PageIdx->text(), "1/2");
  std::vector<QImage> shown;
  shown.push_back(preview.Page());
  preview.Action_NextExecute();
  EXPECT_EQ(preview.Label_PageIdx->text(), "2/2");
  shown.push_back(preview.Page());
  preview.Action_PrintExecute();
  EXPECT_EQ(preview.result(), QDialog::Accepted);
  ASSERT_EQ(FPrinter.Pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(shown[i].size(), FPrinter.Pages[i].size()) << i;
    EXPECT_EQ(DifferingPixels(shown[i], FPrinter.Pages[i]), 0) << i;
  }
  EXPECT_NE(DifferingPixels(shown[0], shown[1]), 0) << "each page shows its own record";
}

// A preview closed without printing leaves the label showing the current record and serial, which
// the design surface and save as picture draw; the main window is asked to redraw.
TEST_F(TPreviewTest, ClosingWithoutPrintingShowsTheCurrentRecordAgain)
{
  AddRecords(3);
  auto sn = std::make_unique<TLabelSN>("S");
  sn->Prefix = "C-";
  sn->ValueCur = "8";
  FDoc.SNs().push_back(std::move(sn));
  TLabelItem* serial = FDoc.AddItem(std::make_unique<TLabelText>(&FDoc));
  serial->SetText("[#&S&#]");
  FDoc.UpdateTextValue();
  ASSERT_EQ(serial->TextValue(), "C-00008");
  TFmPreview preview;
  int refreshes = 0;
  preview.OnRefreshValues = [&] { ++refreshes; };
  preview.SetLabel(&FDoc, 1, 3);
  preview.show();
  preview.Action_NextExecute();
  preview.Action_NextExecute();
  ASSERT_EQ(preview.Label_PageIdx->text(), "3/3");
  preview.reject();
  EXPECT_EQ(serial->TextValue(), "C-00008");
  EXPECT_EQ(FDoc.Item(0)->TextValue(), "R1");
  EXPECT_EQ(FDoc.SNs()[0]->ValueCur, "8");
  EXPECT_EQ(refreshes, 1);
}

// A barcode whose content its symbology refuses: the preview says so and cannot print.
TEST_F(TPreviewTest, ABarcodeContentErrorIsShownAndBlocksPrinting)
{
  AddRecords(1);
  auto bar = std::make_unique<TLabelBar1D>(&FDoc);
  bar->SetBarcodeType(TfrxBarcodeType::bcCodeEAN13);
  bar->SetText("not digits");
  FDoc.AddItem(std::move(bar));
  TFmPreview preview;
  preview.SetLabel(&FDoc, 1, 1);
  preview.show();
  EXPECT_TRUE(preview.Page().isNull());
  EXPECT_FALSE(preview.PrintButton()->isEnabled());
  EXPECT_EQ(preview.Image1->text(), QString::fromUtf8("条码内容错误"));
  EXPECT_TRUE(preview.grab().save(QDir(BinDir()).filePath("../vantrel-preview-barcode-error.png")));
  preview.Action_PrintExecute();
  EXPECT_TRUE(FPrinter.Pages.empty());
}

// The picture is the label at the design zoom in pixels, framed by twice the border.
TEST_F(TPreviewTest, SaveAsPictureWritesTheSizeOfTheDesignZoom)
{
  struct TCase {
    double Zoom;
    int Border;
    QSize Size;
  };
  const double p = 300 / 25.4;
  const TCase cases[] = {
    {1.0, 0, QSize(int(std::nearbyint(40 * p)), int(std::nearbyint(20 * p)))},
    {2.0, 0, QSize(int(std::nearbyint(80 * p)), int(std::nearbyint(40 * p)))},
    {0.5, 10, QSize(int(std::nearbyint(20 * p)) + 20, int(std::nearbyint(10 * p)) + 20)},
  };
  AddRecords(1);
  for (const TCase& c : cases) {
    const QString file = Path(QString("label%1.jpg").arg(c.Border + c.Zoom * 10));
    TFmSaveToPic dialog;
    dialog.SetLabel(&FDoc, c.Zoom);
    dialog.txtWidth->setText(QString::number(c.Border));
    dialog.BorderColor = Qt::red;
    QStringList messages;
    dialog.FChooseFile = [&file] { return file; };
    dialog.FShowMessage = [&messages](const QString& text, const QString&) { messages << text; };
    dialog.btOKClick();
    const QImage written(file);
    EXPECT_EQ(ReadFileBytes(file).left(3), QByteArray("\xFF\xD8\xFF")) << "a JPEG file";
    EXPECT_EQ(written.size(), c.Size) << c.Zoom;
    EXPECT_EQ(messages.size(), 1);
    if (c.Border > 0) {
      EXPECT_GT(qRed(written.pixel(2, 2)), 200);
      EXPECT_LT(qGreen(written.pixel(2, 2)), 60);
    }
  }
}

// The picture is written in the format its file's name names; a name that names none gets ".jpg".
TEST_F(TPreviewTest, SaveAsPictureWritesTheFormatItsNameNames)
{
  struct TCase {
    const char* Typed;
    const char* Written;
    QByteArray Magic;
  };
  const TCase cases[] = {
    {"a.png", "a.png", "\x89PNG"},     {"b.PNG", "b.PNG", "\x89PNG"},  {"c.jpg", "c.jpg", "\xFF\xD8\xFF"},
    {"d.jpeg", "d.jpeg", "\xFF\xD8\xFF"}, {"e.bmp", "e.bmp", "BM"},     {"f", "f.jpg", "\xFF\xD8\xFF"},
    {"g.txt", "g.txt.jpg", "\xFF\xD8\xFF"},
  };
  AddRecords(1);
  for (const TCase& c : cases) {
    TFmSaveToPic dialog;
    dialog.SetLabel(&FDoc, 1.0);
    dialog.FChooseFile = [&] { return Path(c.Typed); };
    dialog.FShowMessage = [](const QString&, const QString&) {};
    dialog.btOKClick();
    EXPECT_EQ(ReadFileBytes(Path(c.Written)).left(c.Magic.size()), c.Magic) << c.Typed;
    EXPECT_FALSE(QImage(Path(c.Written)).isNull()) << c.Typed;
  }
}

// A page far larger than the renderer's largest picture (1.9 m square at 300 dpi, 2 GB as one picture)
// is previewed at a lower resolution within bounded memory, its inverted block shown; a zoom whose picture
// would be too large, and a label picture too large to make, say so instead of showing or saving nothing.
TEST_F(TPreviewTest, APageTooLargeForOnePictureIsPreviewedSmallerOrSaysWhy)
{
  AddRecords(1);
  FDoc.FPaperWidth = FDoc.FWidth = 1900_mm;
  FDoc.FPaperHeight = FDoc.FHeight = 1900_mm;
  auto block = std::make_unique<TLabelConvert>(&FDoc);
  block->SetLeft(100_mm);
  block->SetTop(100_mm);
  block->SetRight(1800_mm);
  block->SetBottom(1000_mm);
  FDoc.AddItem(std::move(block));
  ResetPeakRss();
  const double resident = PeakRssMiB();
  QImage page;
  FDoc.Preview(1, 1, page, 0);
  EXPECT_LT(PeakRssMiB() - resident, 512 * KMemoryBoundFactor);
  ASSERT_FALSE(page.isNull());
  EXPECT_LE(qint64(page.width()) * page.height(), TLabelRender::KMaxRasterPixels);
  EXPECT_EQ(page.width(), page.height());
  const auto at = [&page](double mm) { return int(mm / 1900 * page.width()); };
  EXPECT_LT(qGray(page.pixel(at(900), at(500))), 64) << "the block inverts the white label";
  EXPECT_GT(qGray(page.pixel(at(900), at(1500))), 192);

  TFmPreview preview;
  preview.SetLabel(&FDoc, 1, 1);
  preview.resize(600, 500);
  preview.show();
  QApplication::processEvents();
  EXPECT_FALSE(preview.Image1->pixmap().isNull());
  preview.ApplyPreset(100);
  EXPECT_EQ(preview.Image1->text(), TLabelRender::TooLarge(QSize(22441, 22441)));
  EXPECT_TRUE(preview.grab().save(QDir(BinDir()).filePath("../vantrel-preview-too-large.png")));
  EXPECT_TRUE(preview.PrintButton()->isEnabled());

  const QString file = Path("huge.jpg");
  TFmSaveToPic picture;
  picture.SetLabel(&FDoc, 1.0);
  picture.FChooseFile = [&file] { return file; };
  const int dots = int(std::nearbyint(FDoc.DotsPerMM() * 1900));
  EXPECT_EQ(ThrownMessage([&picture] { picture.btOKClick(); }), TLabelRender::TooLarge(QSize(dots, dots)));
  EXPECT_FALSE(QFile::exists(file));
}

// Pictures of the three windows, kept in the build folder.
TEST_F(TPreviewTest, WindowPictures)
{
  AddRecords(2);
  TFmPreview preview;
  preview.SetLabel(&FDoc, 1, 2);
  preview.show();
  TFmSaveToPic picture;
  picture.SetLabel(&FDoc, 1.0);
  picture.show();
  TFmPrintCountData count;
  count.show();
  QApplication::processEvents();
  const std::pair<QWidget*, const char*> windows[] = {
    {&preview, "vantrel-preview.png"}, {&picture, "vantrel-save-to-pic.png"}, {&count, "vantrel-print-count.png"}};
  for (const auto& [window, name] : windows) {
    const QString png = QDir(BinDir()).filePath(QString("../") + name);
    EXPECT_TRUE(window->grab().save(png)) << name;
  }
}

// The zoom menu's fitting entry speaks the interface language like the window's buttons.
TEST_F(TPreviewTest, ZoomMenuFollowsTheLanguage)
{
  TGLang lang;
  gLang = &lang;
  ASSERT_TRUE(lang.LoadFile(BinDir() + "/Language/english.txt"));
  TFmPreview preview;
  QMenu* zoom = nullptr;
  for (QToolButton* button : preview.findChildren<QToolButton*>())
    if (button->menu())
      zoom = button->menu();
  ASSERT_TRUE(zoom);
  const QList<QAction*> entries = zoom->actions();
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries.first()->text(), "Fit");
  gLang = nullptr;
}
