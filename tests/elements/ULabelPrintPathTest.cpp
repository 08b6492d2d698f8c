#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonValue>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "TestSupport.h"
#include "barcode/UBarcodeQR.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelConvert.h"
#include "elements/ULabelGrid.h"
#include "elements/ULabelGridEx.h"
#include "elements/ULabelLine.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelText.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "ui/UQPrinterDevice.h"

namespace {

using T = TfrxBarcodeType;
using B = TfrxBarcode2DType;

// One element kind on a 60 x 40 mm label: printed as vectors to a PDF file and rasterised by poppler,
// each cell must show the dots of the raster renderer's cell, and each symbol must read back.
struct TPathCase {
  const char* Name;
  std::function<void(TLabelPrint&)> Add;
  QString ZXingFormat; // empty: no symbol to read
  QByteArray Bytes;
  // Where the label must match to the dot (the symbol's modules), upright in millimetres; elsewhere
  // glyph edges may fall a dot apart. A cell printed as a picture is resampled by the PDF reader, so
  // it is held to the dot's reach throughout.
  QRectF ExactMM;
};

template <class TItem> TItem* Place(TLabelPrint& doc, const QRectF& mm, const QString& text)
{
  auto* item = static_cast<TItem*>(doc.AddItem(std::make_unique<TItem>(&doc)));
  item->SetLeft(TLength::FromMM(mm.left()));
  item->SetTop(TLength::FromMM(mm.top()));
  item->SetRight(TLength::FromMM(mm.right()));
  item->SetBottom(TLength::FromMM(mm.bottom()));
  item->SetText(text);
  return item;
}

TLabelBar2D* Symbol2D(TLabelPrint& doc, B type, const QString& text, const QRectF& mm)
{
  auto* bar = Place<TLabelBar2D>(doc, mm, text);
  bar->SetBarcodeType(type);
  return bar;
}

TLabelBar1D* Linear(TLabelPrint& doc, T type, const QString& text, bool showText)
{
  auto* bar = Place<TLabelBar1D>(doc, QRectF(4, 8, 40, 14), text);
  bar->SetBarcodeType(type);
  bar->SetShowText(showText);
  bar->SetPrintBetter(true);
  return bar;
}

const QRectF KWhole(0, 0, 60, 40);

std::vector<TPathCase> Cases()
{
  return {
    {"Text", [](TLabelPrint& d) { Place<TLabelText>(d, QRectF(4, 4, 48, 6), QString::fromUtf8("Vantrel 标签 0042")); },
     {}, {}, {}},
    {"Code128", [](TLabelPrint& d) { Linear(d, T::bcCode128, "VT-2024-0042", false); }, "Code128", "VT-2024-0042",
     KWhole},
    {"EAN13", [](TLabelPrint& d) { Linear(d, T::bcCodeEAN13, "590123412345", true); }, "EAN13", "5901234123457",
     QRectF(0, 0, 60, 18)},
    {"QRCode", [](TLabelPrint& d) { Symbol2D(d, B::bcCodeQR, "Vantrel QR 0042", QRectF(18, 8, 24, 24)); },
     "QRCode", "Vantrel QR 0042", KWhole},
    {"DataMatrix",
     [](TLabelPrint& d) { Symbol2D(d, B::bcCodeDataMatrix, "Vantrel DM 0042", QRectF(20, 10, 20, 20))->SetDMSymbolSize(8); },
     "DataMatrix", "Vantrel DM 0042", KWhole},
    {"PDF417", [](TLabelPrint& d) { Symbol2D(d, B::bcCodePDF417, "Vantrel PDF417 0042", QRectF(4, 8, 52, 14)); },
     "PDF417", "Vantrel PDF417 0042", KWhole},
    // Inversion needs the cell as a raster: white text out of a black box.
    {"Inverted",
     [](TLabelPrint& d) {
       Linear(d, T::bcCode128, "VT-INV-7", false);
       Place<TLabelText>(d, QRectF(4, 20, 48, 10), "INVERTED 0042")->SetIsConvert(true);
     },
     "Code128", "VT-INV-7", {}},
    {"Shapes",
     [](TLabelPrint& d) {
       Place<TLabelLine>(d, QRectF(4, 4, 50, 0.5), QString());
       auto* frame = Place<TLabelRect>(d, QRectF(4, 8, 24, 16), QString());
       frame->SetRectShape(1);
       auto* disc = Place<TLabelRect>(d, QRectF(32, 8, 20, 20), QString());
       disc->SetRectShape(2);
       disc->SetIsFill(true);
     },
     {}, {}, {}},
    {"Table", [](TLabelPrint& d) { Place<TLabelGrid>(d, QRectF(4, 4, 50, 30), QString()); }, {}, {}, {}},
    {"CellTable", [](TLabelPrint& d) { Place<TLabelGridEx>(d, QRectF(4, 4, 50, 30), QString()); }, {}, {}, {}},
    // An inverted block over the lower half of a symbol and a text: the bars come out white on black.
    {"InvertedBlock",
     [](TLabelPrint& d) {
       Linear(d, T::bcCode128, "VT-BLK-9", false);
       Place<TLabelText>(d, QRectF(4, 24, 48, 8), "BLOCK 0042");
       Place<TLabelConvert>(d, QRectF(2, 16, 56, 18), QString());
     },
     "Code128", "VT-BLK-9", {}},
  };
}

int Dots(double mm, double d)
{
  return static_cast<int>(std::nearbyint(mm * d));
}

int DarkDots(const QImage& image)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += qGray(image.pixel(x, y)) < 128;
  return n;
}

bool DarkAt(const QImage& image, int x, int y)
{
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

// Dots of one picture inside an area that the other picture does not have within reach dots of them.
int DifferentDots(const QImage& a, const QImage& b, const QRect& area, int reach)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const bool dark = DarkAt(a, x, y);
      bool matched = false;
      for (int dy = -reach; dy <= reach && !matched; ++dy)
        for (int dx = -reach; dx <= reach && !matched; ++dx)
          matched = DarkAt(b, x + dx, y + dy) == dark;
      n += !matched;
    }
  return n;
}

QString Output(const QString& program, const QStringList& args)
{
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class LabelPrintPath : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
  }
  void TearDown() override
  {
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  // A label of one cell the size of its paper at a sheet turn.
  static void Sheet(TLabelPrint& doc, int turn)
  {
    doc.FPaperWidth = doc.FWidth = 60_mm;
    doc.FPaperHeight = doc.FHeight = 40_mm;
    doc.FRotateAngle = turn;
  }

  // The document printed through the real printer device into a PDF file.
  QString PrintToPdf(TLabelPrint& doc, int dpi, const QString& name)
  {
    const QString pdf = Path(name + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
    TQPrinterDevice device(printer);
    SetProcessPrinterDevice(&device);
    struct TInstalled {
      ~TInstalled() { SetProcessPrinterDevice(nullptr); }
    } installed;
    doc.Print(1, 1, false, 0, QDate(2024, 1, 1), false, {});
    return pdf;
  }
};

} // namespace

// Every element kind at 203 and 300 dpi and at the four sheet turns: the printed PDF, rasterised at the
// printer's resolution without smoothing, has the raster renderer's dots, and its symbols read back.
TEST_F(LabelPrintPath, PrintedVectorsMatchTheRasterCell)
{
  struct TRun {
    QString Name;
    const TPathCase* Case;
    QImage Raster;
    QString Png;
    QRect Exact; // dots of the page
  };
  const std::vector<TPathCase> cases = Cases();
  std::vector<TRun> runs;
  std::vector<TProgramRun> rasterise;
  for (const TPathCase& c : cases)
    for (int dpi : {203, 300})
      for (int turn = 0; turn < 4; ++turn) {
        const QString name = QString("%1-%2dpi-t%3").arg(c.Name).arg(dpi).arg(turn);
        TLabelPrint doc;
        Sheet(doc, turn);
        c.Add(doc);
        doc.UpdateTextValue();
        const double d = dpi / 25.4;
        QImage raster = TLabelRender(doc).RenderCell(0, 0, d, d);
        const QString pdf = PrintToPdf(doc, dpi, name);
        rasterise.emplace_back("pdftoppm", QStringList{"-r", QString::number(dpi), "-gray",
                                                       "-png", "-singlefile", pdf, Path(name)});
        const TDotRect exact{Dots(c.ExactMM.left(), d), Dots(c.ExactMM.top(), d), Dots(c.ExactMM.right(), d),
                             Dots(c.ExactMM.bottom(), d)};
        runs.push_back({name, &c, raster, Path(name + ".png"),
                        RotateRectInPaper(exact, Dots(60, d), Dots(40, d), turn).ToQRect()});
      }
  RunSideBySide(rasterise);
  std::vector<TProgramRun> reads;
  for (const TRun& r : runs) {
    SCOPED_TRACE(r.Name.toStdString());
    const QImage printed(r.Png);
    ASSERT_FALSE(printed.isNull());
    EXPECT_LE(std::abs(printed.width() - r.Raster.width()), 1);
    EXPECT_LE(std::abs(printed.height() - r.Raster.height()), 1);
    const QRect all = printed.rect().intersected(r.Raster.rect());
    EXPECT_EQ(DifferentDots(printed, r.Raster, all.intersected(r.Exact), 0), 0);
    const int dark = DarkDots(r.Raster);
    EXPECT_GT(dark, 0);
    EXPECT_LE(DifferentDots(printed, r.Raster, all, 1) + DifferentDots(r.Raster, printed, all, 1), 0.06 * dark);
    if (!r.Case->ZXingFormat.isEmpty())
      reads.emplace_back("ZXingReader", QStringList{"-format", r.Case->ZXingFormat, r.Png});
  }
  RunSideBySide(reads);
  size_t read = 0;
  for (const TRun& r : runs) {
    if (!r.Case->ZXingFormat.isEmpty()) {
      EXPECT_EQ(ParseZXingOutput(reads[read++].Out).Bytes, r.Case->Bytes) << r.Name.toStdString();
    }
  }
}

// Vectors and lossless pictures only: a label of every kind lists no JPEG picture, and only a cell that
// needs inversion reaches the printer as a picture at all.
TEST_F(LabelPrintPath, NothingPrintedIsJpeg)
{
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted);
    TLabelPrint doc;
    Sheet(doc, 1);
    for (const TPathCase& c : Cases())
      if (inverted || !QString(c.Name).startsWith("Inverted"))
        c.Add(doc);
    const QStringList lines = Output("pdfimages", {"-list", PrintToPdf(doc, 300, inverted ? "inv" : "plain")})
                                .split('\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per picture with its encoding.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.size() - 2, inverted ? 1 : 0);
    for (const QString& line : lines.mid(2))
      EXPECT_FALSE(line.contains("jpeg")) << line.toStdString();
  }
}

// A linear barcode 1 mm wide and a kilometre tall costs only the dots that land on the cell, on the
// design surface and the preview; on paper, where its 90 modules would have 12 dots, it is refused
// before a dot is drawn.
TEST_F(LabelPrintPath, AHugeLinearBarcodeAllocatesOnlyWhatShows)
{
  const auto peakMB = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
  };
  TLabelPrint doc;
  Sheet(doc, 0);
  auto* bar = Place<TLabelBar1D>(doc, QRectF(10, 5, 1, 1000000), "1234567890");
  bar->SetShowText(false);
  doc.UpdateTextValue();
  const double before = peakMB();
  const double d = 300 / 25.4;
  const QImage cell = TLabelRender(doc).RenderCell(0, 0, d, d);
  QImage design(cell.size(), QImage::Format_RGB32);
  design.fill(Qt::white);
  {
    QPainter canvas(&design);
    doc.DrawSelf(&canvas, 1.0, 0, 0);
  }
  EXPECT_TRUE(ThrownMessage([&] { PrintToPdf(doc, 300, "huge"); }).startsWith(LangMsg(&TGLang::sMsgSymbolModuleBelowDot)));
  EXPECT_LT(peakMB() - before, 64);
  EXPECT_GT(DarkDots(cell), 0);
  EXPECT_GT(DarkDots(design), 0);
}

// A cell with an inverted block is printed as a picture band by band: a metre square at 300 dpi (half a
// gigabyte as one picture) costs a few bands' memory and prints whole, the block inverting what lies
// below it across every band's edge. A cell beyond a thousand million dots is refused before any page.
TEST_F(LabelPrintPath, InvertedBlocksOnLargeCellsPrintInBands)
{
  TLabelPrint doc;
  doc.FPaperWidth = doc.FWidth = 1000_mm;
  doc.FPaperHeight = doc.FHeight = 1000_mm;
  Place<TLabelRect>(doc, QRectF(200, 450, 100, 100), "")->SetIsFill(true);
  Place<TLabelConvert>(doc, QRectF(100, 400, 800, 200), "");
  doc.UpdateTextValue();
  ResetPeakRss();
  const double resident = PeakRssMiB();
  const QString pdf = PrintToPdf(doc, 300, "bands");
  EXPECT_LT(PeakRssMiB() - resident, 300 * KMemoryBoundFactor);
  ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "10", "-gray", "-png", "-singlefile", pdf, Path("bands")}), 0);
  const QImage page(Path("bands.png"));
  ASSERT_FALSE(page.isNull());
  const auto dark = [&page](double xMM, double yMM) {
    return qGray(page.pixel(int(xMM * 10 / 25.4), int(yMM * 10 / 25.4))) < 128;
  };
  // Bands of 16 Mi dots, 1420 rows of 11811 dots, end at 120.2 mm, 240.4 mm, ... 480.9 mm, 601.1 mm.
  for (double y : {410.0, 470.0, 480.0, 482.0, 500.0, 590.0}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(dark(150, y));
    EXPECT_TRUE(dark(850, y));
    EXPECT_FALSE(dark(50, y));
  }
  EXPECT_FALSE(dark(250, 480)) << "the filled block below turns white";
  EXPECT_FALSE(dark(500, 300));

  doc.FPaperWidth = doc.FWidth = 3000_mm;
  doc.FPaperHeight = doc.FHeight = 3000_mm;
  EXPECT_EQ(ThrownMessage([this, &doc] { PrintToPdf(doc, 300, "refused"); }),
            TLabelRender::TooLarge(QSize(35434, 35434)));
  EXPECT_FALSE(QFile::exists(Path("refused.pdf")));
}

// Drawing the same value again encodes nothing again; a new value is encoded once.
TEST_F(LabelPrintPath, EachSymbolIsEncodedOncePerValue)
{
  TLabelPrint doc;
  Sheet(doc, 0);
  auto* bar = Symbol2D(doc, B::bcCodeQR, "first", QRectF(4, 4, 24, 24));
  bar->SetQRErrorLevels(1);
  doc.UpdateTextValue();
  const auto encodings = [bar] {
    return dynamic_cast<const TfrxBarcodeQR&>(bar->View().BarCode()).Matrix().EncodeCount();
  };
  TLabelRender render(doc);
  QImage page(QSize(800, 600), QImage::Format_RGB32);
  QPainter canvas(&page);
  render.PrintCell(&canvas, 0, 0, 12, 12);
  const int once = encodings();
  for (int i = 0; i < 3; ++i)
    render.PrintCell(&canvas, 0, 0, 12, 12);
  EXPECT_EQ(encodings(), once);
  bar->SetText("second");
  doc.UpdateTextValue();
  render.PrintCell(&canvas, 0, 0, 12, 12);
  render.PrintCell(&canvas, 0, 0, 12, 12);
  EXPECT_EQ(encodings(), once + 1);
}
