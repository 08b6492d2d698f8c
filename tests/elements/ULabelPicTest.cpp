#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "HostileInputs.h"
#include "PipeWatch.h"
#include "TestSupport.h"
#include "UFlatCell.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelRect.h"
#include "formats/UZipText.h"
#include "formats/UDataTable.h"
#include "model/UDrawHelper.h"
#include "model/UGLang.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"
#include "platform/UChildProcess.h"
#include "platform/UError.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "tests/model/URecordingPrinterDevice.h"

namespace {

// Left half black, right half white: its turn shows where the black lands.
QImage HalfBlack(int w, int h)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).fillRect(0, 0, w / 2, h, Qt::black);
  return image;
}

const char KSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
                    R"(<rect x="0" y="0" width="20" height="20" fill="black"/></svg>)";

// A PDF of 595 x 842 points per page whose first page is black on its left half.
QByteArray PdfBytes(int pages)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.fillRect(QRectF(0, 0, 297.5, 842), Qt::black);
  for (int i = 1; i < pages; ++i) {
    writer.newPage();
    painter.fillRect(QRectF(297.5, 0, 297.5, 842), Qt::black);
  }
  painter.end();
  return bytes;
}

class LabelPic : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    SetOneCellPaper(FDoc, 60_mm, 40_mm);
    FDoc.FDPI = 300;
  }

  QString Write(const QString& name, const QByteArray& bytes)
  {
    const QString path = Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  template <class T> T* Add(const QString& file, double l = 10, double t = 5, double r = 30, double b = 15)
  {
    auto* item = static_cast<T*>(FDoc.AddItem(std::make_unique<T>(&FDoc)));
    item->SetLeft(TLength::FromMM(l));
    item->SetTop(TLength::FromMM(t));
    item->SetRight(TLength::FromMM(r));
    item->SetBottom(TLength::FromMM(b));
    if (!file.isEmpty()) {
      EXPECT_TRUE(item->LoadImageFromFile(file)) << file.toStdString();
    }
    return item;
  }

  TLabelPrint FDoc;
};

QRect DotsOf(double d, const QRectF& mm)
{
  return QRect(QPoint(Dots(d, mm.left()), Dots(d, mm.top())), QPoint(Dots(d, mm.right()) - 1, Dots(d, mm.bottom()) - 1));
}

bool Near(const QRect& a, const QRect& b, int tolerance)
{
  return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
         std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

} // namespace

// PNG, JPEG, SVG and a PDF page stored in a label, saved, reloaded and rendered give the same dots, and
// the stored text is the same after a second save; a PNG named ".jpg" is stored and read back as PNG.
TEST_F(LabelPic, StoredContentRoundTrips)
{
  Add<TLabelPic>(Write("a.png", Encoded(HalfBlack(40, 20), "PNG")), 2, 2, 22, 12);
  Add<TLabelPic>(Write("b.jpg", Encoded(HalfBlack(40, 20), "JPEG")), 30, 2, 50, 12);
  Add<TLabelPic>(Write("c.svg", KSvg), 2, 20, 22, 30);
  Add<TLabelPic>(Write("png-named.jpg", Encoded(HalfBlack(40, 20), "PNG")), 30, 20, 50, 30);
  Add<TLabelPdf>(Write("d.pdf", PdfBytes(1)), 52, 2, 58, 12);
  const QString saved = FDoc.SaveToString();
  const QImage before = TFlatCell(FDoc, 300, 0).Image();

  TLabelPrint again;
  again.LoadFromString(saved);
  ASSERT_EQ(again.Items().size(), 5u);
  EXPECT_EQ(static_cast<TLabelPic*>(again.Items()[1].get())->FileType(), "jpg");
  EXPECT_EQ(static_cast<TLabelPic*>(again.Items()[2].get())->FileType(), "svg");
  EXPECT_EQ(static_cast<TLabelPic*>(again.Items()[3].get())->FileType(), "png");
  EXPECT_EQ(static_cast<TLabelPdf*>(again.Items()[4].get())->Bytes(), ReadFileBytes(Path("d.pdf")));
  for (const auto& it : again.Items())
    EXPECT_TRUE(static_cast<TLabelPicBase*>(it.get())->HasContent()) << it->Name().toStdString();
  EXPECT_EQ(TFlatCell(again, 300, 0).Image(), before);
  EXPECT_EQ(again.SaveToString(), saved);
  EXPECT_TRUE(saved.contains(R"(<rect x="0" y="0" width="20" height="20" fill="black"/>)") ||
              saved.contains("&lt;rect"));
}

// At 203 and 300 dpi in every page turn the black half lands on the element's left half, the rest of
// the label stays white; one-bit output is black or white by a threshold, without dithering.
TEST_F(LabelPic, PrintsWhereTheElementIsAtEveryTurn)
{
  QImage grey(40, 20, QImage::Format_RGB32);
  grey.fill(qRgb(200, 200, 200));
  QPainter(&grey).fillRect(0, 0, 20, 20, QColor(100, 100, 100));
  auto* pic = Add<TLabelPic>(Write("grey.png", Encoded(grey, "PNG")));
  for (bool black : {false, true}) {
    pic->SetIsBlack(black);
    for (const TDpiTurn& c : EveryDpiAndTurn()) {
      if (c.Dpi != 203 && c.Dpi != 300)
        continue;
      SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, turn " << c.Turn << ", black " << black);
      const TFlatCell cell(FDoc, c.Dpi, c.Turn);
      const double d = cell.D();
      const QRect box = cell.InkBox();
      EXPECT_TRUE(Near(box, DotsOf(d, QRectF(10, 5, 10, 10)), 1))
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
      auto at = [&](double x, double y) {
        const int X = Dots(d, x), Y = Dots(d, y);
        const TDotRect r = RotateRectInPaper({X, Y, X + 1, Y + 1}, cell.Width(), cell.Height(), c.Turn);
        return cell.Image().pixel(r.Left, r.Top);
      };
      const QRgb dark = at(15, 10);
      const QRgb light = at(25, 10);
      EXPECT_EQ(qGray(dark), black ? 0 : 100);
      EXPECT_EQ(qGray(light), black ? 255 : 200);
    }
  }
}

TEST_F(LabelPic, TurnsKeepRatioAndShowOnly)
{
  auto* pic = Add<TLabelPic>(Write("wide.png", Encoded(HalfBlack(800, 400), "PNG")), 10, 10, 30, 20);
  pic->Rotate();
  EXPECT_EQ(pic->Angle(), 3);
  EXPECT_EQ(pic->Width(), 10_mm);
  EXPECT_EQ(pic->Height(), 20_mm);
  pic->Rotate2();
  EXPECT_EQ(pic->Angle(), 0);
  EXPECT_EQ(pic->Width(), 20_mm);
  EXPECT_EQ(pic->Height(), 10_mm);

  pic->SetKeepRatio(true);
  pic->StartSizing(30_mm, 15_mm);
  pic->SizingRight(40_mm, 15_mm);
  pic->StopSizing();
  EXPECT_EQ(pic->Width(), 30_mm);
  EXPECT_EQ(pic->Height(), 15_mm);

  auto* pdf = Add<TLabelPdf>(Write("a4.pdf", PdfBytes(2)), 0, 0, 40, 10);
  pdf->SetKeepRatio(true);
  pdf->SetWidth(50_mm);
  pdf->StopSizing();
  EXPECT_EQ(pdf->Height(), TLength::FromRaw(707514));
  EXPECT_EQ(pdf->PageWidth(), TLength::FromRaw(2099028));

  // The show-only picture is drawn on the design surface but not printed.
  pdf->SetIsJustShow(true);
  pic->SetIsJustShow(true);
  EXPECT_EQ(TFlatCell(FDoc, 300, 0).InkBox(), QRect());
  QImage design = TLabelRender(FDoc).RenderDesign(QSize(800, 500), 0, 0, Qt::white);
  EXPECT_EQ(qGray(design.pixel(Dots(FDoc.DotsPerMM(), 12), Dots(FDoc.DotsPerMM(), 12))), 0);
}

// A two-page PDF shows its first page: its black half on the left.
TEST_F(LabelPic, PdfShowsItsFirstPage)
{
  Add<TLabelPdf>(Write("two.pdf", PdfBytes(2)), 10, 5, 30, 15);
  const TFlatCell cell(FDoc, 300, 0);
  EXPECT_TRUE(Near(cell.InkBox(), DotsOf(cell.D(), QRectF(10, 5, 10, 10)), 2));
  const QImage design = TLabelRender(FDoc).RenderDesign(QSize(800, 500), 0, 0, Qt::white);
  const double d = FDoc.DotsPerMM();
  EXPECT_EQ(qGray(design.pixel(Dots(d, 12), Dots(d, 10))), 0);
  EXPECT_EQ(qGray(design.pixel(Dots(d, 28), Dots(d, 10))), 255);
}

// Copies and pasted entries carry the content; damaged stored content draws an empty frame, is
// written back as it came and fails the print check.
TEST_F(LabelPic, CopiesAndDamagedContent)
{
  auto* pic = Add<TLabelPic>(Write("a.png", Encoded(HalfBlack(40, 20), "PNG")));
  auto copy = pic->Copy();
  EXPECT_EQ(copy->Left(), 15_mm);
  EXPECT_TRUE(static_cast<TLabelPic*>(copy.get())->HasContent());
  auto* pdf = Add<TLabelPdf>(Write("a.pdf", PdfBytes(1)), 30, 20, 40, 30);
  auto pdfCopy = pdf->Copy();
  EXPECT_TRUE(static_cast<TLabelPdf*>(pdfCopy.get())->HasContent());

  for (const char* cls : {"TLabelPic", "TLabelPdf"}) {
    SCOPED_TRACE(cls);
    const QString key = QString(cls) == "TLabelPic" ? "Image" : "Data";
    TXmlDocument xml("Item");
    TXmlNode node = xml.Root();
    TLabelPrint doc;
    SetOneCellPaper(doc, 60_mm, 40_mm);
    auto item = CreateLabelItem(cls, &doc);
    item->SetWidth(20_mm);
    item->Save2Node(node);
    node.vecSetSonValue(key, "not*base64 at all");
    item->Load4Node(node);
    auto* pb = static_cast<TLabelPicBase*>(item.get());
    EXPECT_FALSE(pb->HasContent());
    pb->GenPrintBits(0, 8);
    EXPECT_FALSE(pb->PrintError().isEmpty());
    TXmlDocument out("Item");
    item->Save2Node(out.Root());
    EXPECT_EQ(out.Root().vecGetSonValue(key), "not*base64 at all");
    doc.AddItem(std::move(item));
    EXPECT_EQ(TFlatCell(doc, 300, 0).InkBox(), QRect());
  }
}

// A path from the data prints each record's own picture; a record naming a file that does not exist
// prints the label without it and is logged.
TEST_F(LabelPic, DataPathPrintsEachRecordsPicture)
{
  QImage left = HalfBlack(40, 20);
  QImage right = left.mirrored(true, false);
  Write("left.png", Encoded(left, "PNG"));
  Write("right.png", Encoded(right, "PNG"));
  TDataTable table;
  for (const char* name : {"left", "right", "missing"}) {
    table.Append();
    table.SetFieldValue("field1", name);
    table.Post();
  }
  FDoc.SetDataTable(&table);
  auto* pic = Add<TLabelPic>(QString());
  pic->SetPathPara(QDir(FDir.path()).filePath("[#(field1)#].png"));
  TRecordingPrinterDevice device;
  device.Dpi = 203;
  SetProcessPrinterDevice(&device);
  table.First();
  FDoc.Print(1, 3, false, 0, QDate(2024, 3, 1), false, {});
  SetProcessPrinterDevice(nullptr);
  ASSERT_EQ(device.Pages.size(), 3u);
  const double d = 203 / 25.4;
  auto darkAt = [&](const QImage& page, double x) { return qGray(page.pixel(Dots(d, x), Dots(d, 10))) < 128; };
  EXPECT_TRUE(darkAt(device.Pages[0], 12));
  EXPECT_FALSE(darkAt(device.Pages[0], 28));
  EXPECT_FALSE(darkAt(device.Pages[1], 12));
  EXPECT_TRUE(darkAt(device.Pages[1], 28));
  EXPECT_FALSE(darkAt(device.Pages[2], 12));
  EXPECT_FALSE(darkAt(device.Pages[2], 28));
  table.SetRecNo(3);
  EXPECT_EQ(table.FieldText("print_cnt"), "1");
}

// A picture or PDF page whose file is there but cannot be read, or a PDF page that cannot be drawn, is
// a print error naming the element and the reason: no page of its record reaches the printer and its
// record is not marked printed. The labels before it print.
TEST_F(LabelPic, UnreadableOrUndrawablePictureFailsItsRecord)
{
  Write("good.png", Encoded(HalfBlack(40, 20), "PNG"));
  Write("good.pdf", PdfBytes(1));
  Write("bad.png", "no picture at all");
  Write("bad.pdf", "%PDF-1.4 and nothing else");
  Write("undrawable.pdf", hostile::PdfSelfReferencingXObject());
  const struct {
    const char* Name;
    bool Pdf;
    const char* Bad;
    QString TGLang::*Reason;
  } cases[] = {
    {"picture that is no picture", false, "bad", &TGLang::sMsgPictureUnreadable},
    {"PDF that is no PDF", true, "bad", &TGLang::sMsgPictureUnreadable},
    {"PDF page that cannot be drawn", true, "undrawable", &TGLang::sMsgPictureDrawFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLabelPrint doc;
    SetOneCellPaper(doc, 60_mm, 40_mm);
    TDataTable table;
    for (const char* name : {"good", c.Bad}) {
      table.Append();
      table.SetFieldValue("field1", name);
      table.Post();
    }
    doc.SetDataTable(&table);
    auto item = CreateLabelItem(c.Pdf ? "TLabelPdf" : "TLabelPic", &doc);
    item->SetRight(30_mm);
    item->SetBottom(20_mm);
    item->SetPathPara(QDir(FDir.path()).filePath(c.Pdf ? "[#(field1)#].pdf" : "[#(field1)#].png"));
    doc.AddItem(std::move(item))->SetName("Logo");
    // The job starts at the current record.
    doc.FDataPrintPos1 = 1;
    for (const bool badFirst : {true, false}) {
      TRecordingPrinterDevice device;
      SetProcessPrinterDevice(&device);
      table.SetRecNo(badFirst ? 2 : 1);
      QString message;
      try {
        doc.Print(1, badFirst ? 1 : 2, false, 0, QDate(2024, 3, 1), false, {});
      } catch (const EVantrelError& e) {
        message = e.Message();
      }
      SetProcessPrinterDevice(nullptr);
      // The sanitized helper may spend its CPU time before it finds the page undrawable.
      const bool slowHelper = KSanitized && c.Reason == &TGLang::sMsgPictureDrawFailed &&
                              message.contains(LangMsg(&TGLang::sMsgPictureTimeLimit));
      EXPECT_TRUE(message.contains("Logo") && message.contains(c.Bad) &&
                  (message.contains(LangMsg(c.Reason)) || slowHelper))
        << message.toStdString();
      EXPECT_EQ(device.Pages.size(), badFirst ? 0u : 1u);
      table.SetRecNo(1);
      EXPECT_EQ(table.FieldText("print_cnt"), badFirst ? "" : "1");
      table.SetRecNo(2);
      EXPECT_EQ(table.FieldText("print_cnt"), "");
    }
  }
}

// label-png prints a label file holding a picture and a PDF page.
TEST_F(LabelPic, LabelPngPrintsPictureAndPdf)
{
  Add<TLabelPic>(Write("a.svg", KSvg), 2, 2, 22, 12);
  Add<TLabelPdf>(Write("a.pdf", PdfBytes(1)), 30, 2, 50, 30);
  const QString file = Path("pictures.mpt");
  FDoc.SaveToFile(file);
  const QString png = QDir(BinDir()).filePath("label-png-pictures.png");
  std::vector<TProgramRun> runs{{BinDir() + "/label-png", {file, png, "dpi=203"}}};
  RunSideBySide(runs);
  ASSERT_EQ(runs[0].Exit, 0) << runs[0].Err.constData();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  const double d = 203 / 25.4;
  const int margin = Dots(d, 5);
  auto dark = [&](double x, double y) { return qGray(image.pixel(margin + Dots(d, x), margin + Dots(d, y))) < 128; };
  EXPECT_TRUE(dark(5, 7));
  EXPECT_FALSE(dark(18, 7));
  EXPECT_TRUE(dark(34, 15));
  EXPECT_FALSE(dark(46, 15));
}

// White is see-through on a PDF page and on a turned picture, so a black block below them still shows
// where they are white, on the design surface and in print; an unturned picture stays opaque.
TEST_F(LabelPic, WhiteOfPdfPagesAndTurnedPicturesIsSeeThrough)
{
  auto* block = static_cast<TLabelRect*>(FDoc.AddItem(std::make_unique<TLabelRect>(&FDoc)));
  block->SetLeft(0_mm);
  block->SetTop(0_mm);
  block->SetRight(60_mm);
  block->SetBottom(40_mm);
  block->SetIsFill(true);
  // Black on its left half only: the right half is white paper.
  Add<TLabelPdf>(Write("a4.pdf", PdfBytes(1)), 0, 0, 20, 40);
  // Turned a quarter clockwise to 10 x 40 mm: black above, white below.
  auto* turned = Add<TLabelPic>(Write("half.png", Encoded(HalfBlack(40, 20), "PNG")), 22, 0, 62, 10);
  turned->Rotate();
  auto* flat = Add<TLabelPic>(Write("flat.png", Encoded(HalfBlack(40, 20), "PNG")), 44, 0, 60, 40);
  ASSERT_EQ(flat->Angle(), 0);
  const double d = FDoc.DotsPerMM();
  const auto gray = [d](const QImage& image, double x, double y) {
    return qGray(image.pixel(Dots(d, x), Dots(d, y)));
  };
  const QImage design = TLabelRender(FDoc).RenderDesign(QSize(800, 500), 0, 0, Qt::white);
  const TFlatCell cell(FDoc, 300, 0);
  for (const QImage* image : {&design, &cell.Image()}) {
    EXPECT_EQ(gray(*image, 15, 20), 0) << "the block shows through the page's white half";
    EXPECT_EQ(gray(*image, 27, 30), 0) << "through the turned picture's white";
    EXPECT_EQ(gray(*image, 58, 20), 255) << "the unturned picture's white covers the block";
  }
  EXPECT_TRUE(design.save(QDir(BinDir()).filePath("../vantrel-see-through.png")));
}

// A picture or PDF path built from a parameter that names a device, a pipe or a file of endless bytes
// that reports size 0 cannot be read, found at once and without reading it; a path that names nothing
// is the missing picture, which prints nothing and is no error.
TEST_F(LabelPic, PathsToSpecialFilesCannotBeRead)
{
  const QString fifo = Path("fifo.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  auto* pic = Add<TLabelPic>(QString());
  auto* pdf = Add<TLabelPdf>(QString());
  const QString missing = Path("missing.png");
  for (const QString& path : {QString("/proc/self/pagemap"), QString("/dev/zero"), fifo, QString(FDir.path()), missing}) {
    for (TLabelPicBase* item : std::initializer_list<TLabelPicBase*>{pic, pdf}) {
      item->SetPathPara(path);
      item->GenPrintBits(0, 8);
      EXPECT_EQ(item->PrintError().isEmpty(), path == missing) << path.toStdString();
      EXPECT_FALSE(item->HasContent()) << path.toStdString();
    }
  }
}

// An SVG drawing in a label draws images held in the drawing itself, but never one it names by a path
// of the machine (plain or packed as .svgz, in double or single quotes), and a pipe named there does
// not hang the open; the stored drawing is written back as it was given.
TEST_F(LabelPic, SvgImagesComeOnlyFromTheDrawing)
{
  const QString black = Write("black.png", Encoded(HalfBlack(2, 2).scaled(20, 20), "PNG"));
  QImage allBlack(20, 20, QImage::Format_RGB32);
  allBlack.fill(Qt::black);
  const QString inlined = "data:image/png;base64," + QString::fromLatin1(Encoded(allBlack, "PNG").toBase64());
  const QString fifo = Path("pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The renderer reads "DATA:x" as the relative path of a file, here one of the test's folder.
  Write("DATA:black.png", Encoded(allBlack, "PNG"));
  Write("Data:black.png", Encoded(allBlack, "PNG"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("DATA:pipe.png")).constData(), 0600), 0);
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(FDir.path()));
  const auto restore = qScopeGuard([&] { QDir::setCurrent(cwd); });
  const QString wrap = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                       R"(width="40" height="20"><rect width="40" height="20" fill="white"/>%1</svg>)";
  const struct {
    const char* Name;
    QString Image;
    bool Dark;
  } cases[] = {
    {"data inside", QString(R"(<image x="0" y="0" width="40" height="20" xlink:href="%1"/>)").arg(inlined), true},
    {"absolute path", QString(R"(<image x="0" y="0" width="40" height="20" xlink:href="%1"/>)").arg(black), false},
    {"plain href", QString(R"(<image width="40" height="20" href='%1'></image>)").arg(black), false},
    {"file url", QString(R"(<image width="40" height="20" xlink:href="file://%1"/>)").arg(black), false},
    {"pipe", QString(R"(<image width="40" height="20" xlink:href="%1"/>)").arg(fifo), false},
    {"upper case", QString(R"(<image width="40" height="20" xlink:href="DATA:black.png"/>)"), false},
    {"mixed case", QString(R"(<image width="40" height="20" xlink:href=" Data:black.png"/>)"), false},
    {"upper-case pipe", QString(R"(<image width="40" height="20" xlink:href="DATA:pipe.png"/>)"), false},
    {"another attribute's text", QString(R"(<image title='a" xlink:href="data:' width="40" height="20" xlink:href="%1"/>)").arg(black), false},
    {"data behind blanks", QString(R"(<image x="0" y="0" width="40" height="20" xlink:href=" &#9;%1"/>)").arg(inlined), true},
    {"data written with an entity", QString(R"(<image x="0" y="0" width="40" height="20" xlink:href="&#100;%1"/>)").arg(inlined.mid(1)), true},
  };
  for (const auto& c : cases) {
    for (const bool packed : {false, true}) {
      const QByteArray svg = wrap.arg(c.Image).toUtf8();
      QByteArray gz;
      if (packed) {
        const QString tmp = Path("drawing");
        WriteFileBytes(tmp, svg);
        ASSERT_EQ(std::system(QString("gzip -f '%1'").arg(tmp).toUtf8().constData()), 0);
        gz = ReadFileBytes(tmp + ".gz");
      }
      TLabelPic pic(&FDoc);
      pic.SetRight(40_mm);
      pic.SetBottom(20_mm);
      pic.SetLeft(0_mm);
      pic.SetTop(0_mm);
      ASSERT_TRUE(pic.LoadImageFromFile(Write(packed ? "drawing.svgz" : "drawing.svg", packed ? gz : svg))) << c.Name;
      pic.GenDesignBits(1);
      const QImage& bits = pic.DesignBits();
      ASSERT_FALSE(bits.isNull()) << c.Name;
      EXPECT_EQ(qGray(bits.pixel(5, 10)) < 128, c.Dark) << c.Name << (packed ? " packed" : "");
      // A label stores the drawing's text, unpacked.
      TXmlDocument xml(QStringLiteral("Items"));
      pic.Save2Node(xml.Root().NodeNew("TLabelPic"));
      TLabelPic back(&FDoc);
      back.Load4Node(xml.Root().FindNode("TLabelPic"));
      EXPECT_EQ(back.GetSvgText().toUtf8(), svg) << c.Name;
    }
  }
}

// The PDF helper draws the first page with its transparency: the page's black half opaque, its
// undrawn half see-through.
TEST_F(LabelPic, PdfHelperKeepsTransparency)
{
  const TChildResult result =
    RunChildProcess(BinDir() + "/vantrel-pdf", {"render", "20", "10"}, 1 << 20, 30000, PdfBytes(1));
  ASSERT_EQ(result.End, TChildEnd::Exited);
  ASSERT_EQ(result.ExitCode, 0);
  ASSERT_EQ(result.Output.size(), 4 + 8 + 20 * 10 * 4 + 4);
  auto pixel = [&](int x, int y) { return qFromLittleEndian<quint32>(result.Output.constData() + 12 + 4 * (y * 20 + x)); };
  EXPECT_EQ(pixel(2, 5), 0xFF000000u);
  EXPECT_EQ(qAlpha(pixel(17, 5)), 0);
  const TChildResult usage = RunChildProcess(BinDir() + "/vantrel-pdf", {"render", "0", "10"}, 1 << 20, 30000, PdfBytes(1));
  EXPECT_EQ(usage.ExitCode, 2);
}

// CPU time of the children this process waited for so far.
double ChildCpuSeconds()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// PDFs made to loop, recurse or grow without end while their page is read or drawn: each shows nothing
// within the helper's CPU time, however busy the machine, and a document the helper failed on is not
// given to it again, also not at another size.
TEST_F(LabelPic, HostilePdfsShowNothingWithinTheirCpuTime)
{
  const struct {
    const char* Name;
    QByteArray Pdf;
  } cases[] = {
    {"looping page tree", hostile::PdfLoopingPageTree()},
    {"self-referencing form", hostile::PdfSelfReferencingXObject()},
    {"flate bomb", hostile::PdfFlateBomb(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLabelPrint doc;
    TLabelPdf pdf(&doc);
    pdf.SetRight(30_mm);
    pdf.SetBottom(25_mm);
    const double before = ChildCpuSeconds();
    if (pdf.LoadImageFromData(c.Pdf, "pdf"))
      pdf.GenPrintBits(0, 8);
    EXPECT_LT(ChildCpuSeconds() - before, THelperBudget::KRunSeconds + 2);
    const double again = ChildCpuSeconds();
    EXPECT_FALSE(pdf.LoadImageFromData(c.Pdf, "pdf") && pdf.PrintError().isEmpty());
    pdf.GenPrintBits(0, 4);
    pdf.GenDesignBits(2);
    EXPECT_EQ(ChildCpuSeconds(), again);
  }
}

// Twenty PDF pages that loop, each of other bytes, in one label: label-png and a print job spend at most
// the document's helper budget on them, not twenty times a helper's CPU time.
TEST_F(LabelPic, TwentyHostilePdfsShareOneBudget)
{
  for (int i = 0; i < 20; ++i) {
    const QByteArray looping = hostile::PdfLoopingPageTree() + "% copy " + QByteArray::number(i) + "\n";
    Add<TLabelPdf>(QString(), 1, 1, 20, 20)->SetPathPara(Write(QString("loop%1.pdf").arg(i), looping));
  }
  const QString file = Path("twenty.mpt");
  FDoc.SaveToFile(file);
  const TChildResult run =
    RunChildProcess(BinDir() + "/label-png", {file, Path("twenty.png"), "dpi=203"}, 1 << 20, 3600 * 1000);
  EXPECT_EQ(run.End, TChildEnd::Exited);
  EXPECT_LT(run.CpuSeconds, THelperBudget::KTotalSeconds + THelperBudget::KRunSeconds + 5);

  TLabelPrint doc;
  doc.LoadFromFile(file);
  TRecordingPrinterDevice device;
  SetProcessPrinterDevice(&device);
  const double before = ChildCpuSeconds();
  EXPECT_THROW(doc.Print(1, 1, false, 0, QDate(2024, 3, 1), false, {}), EVantrelError);
  SetProcessPrinterDevice(nullptr);
  EXPECT_LT(ChildCpuSeconds() - before, THelperBudget::KTotalSeconds + THelperBudget::KRunSeconds + 5);
  EXPECT_TRUE(device.Pages.empty());
}

// A picture 2.5 m square and four PDF pages a metre square in a small label are drawn from bitmaps of
// at most KMaxBitmapPixels: label-png stays within a few hundred MB and still shows them.
TEST_F(LabelPic, HugeElementsDrawFromCappedBitmaps)
{
  Add<TLabelPic>(Write("huge.png", Encoded(HalfBlack(40, 20), "PNG")), -1200, -1240, 1300, 1260);
  const QString pictureLabel = Path("huge-picture.mpt");
  FDoc.SaveToFile(pictureLabel);
  TLabelPrint pdfs;
  SetOneCellPaper(pdfs, 60_mm, 40_mm);
  for (int i = 0; i < 4; ++i) {
    auto* pdf = static_cast<TLabelPdf*>(pdfs.AddItem(std::make_unique<TLabelPdf>(&pdfs)));
    pdf->SetLeft(TLength::FromMM(-400 - i));
    pdf->SetTop(TLength::FromMM(-490));
    pdf->SetRight(TLength::FromMM(600 - i));
    pdf->SetBottom(TLength::FromMM(510));
    ASSERT_TRUE(pdf->LoadImageFromFile(Write(QString("metre%1.pdf").arg(i), PdfBytes(1))));
  }
  const QString pdfLabel = Path("huge-pdfs.mpt");
  pdfs.SaveToFile(pdfLabel);
  for (const QString& label : {pictureLabel, pdfLabel}) {
    SCOPED_TRACE(label.toStdString());
    const QString png = label + ".png";
    const TChildResult run = RunChildProcess(BinDir() + "/label-png", {label, png, "dpi=300"}, 1 << 20, 3600 * 1000);
    EXPECT_EQ(run.End, TChildEnd::Exited);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_LT(run.PeakRssKB, 512 * 1024 * KMemoryBoundFactor);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The black left half of each lies under the whole label.
    EXPECT_LT(qGray(image.pixel(image.width() / 2, image.height() / 2)), 128);
  }
}

namespace {

// A drawing of 40 x 20 units on white that names a picture of the machine and a pipe, and asks for a
// style sheet from the pipe.
QByteArray NamingDrawing(const QString& picture, const QString& pipe, const QString& images = QString())
{
  return QString(R"(<?xml-stylesheet type="text/css" href="%2"?>)"
                 R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">)"
                 R"(<rect width="40" height="20" fill="white"/><image width="40" height="20" xlink:href="%1"/>)"
                 R"(<image width="40" height="20" href="%2"/>%3</svg>)")
    .arg(picture, pipe, images)
    .toUtf8();
}

QString DataImage(const char* type, const QByteArray& bytes)
{
  return QString(R"(<image width="40" height="20" xlink:href="data:%1;base64,%2"/>)")
    .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

using hostile::Drawing;
using hostile::DrawingOfManyUses;

// A label file at 100 dpi of one picture element over (0, 0)-(40, 20) mm with the given stored content
// or path template, and a parameter "pic".
void WritePictureLabel(const QString& file, const QString& fileType, const QString& image, const QString& path,
                       const QString& pic)
{
  RegisterElementClasses();
  TLabelPrint doc;
  SetOneCellPaper(doc, 40_mm, 20_mm);
  doc.FDPI = 100;
  auto* item = doc.AddItem(std::make_unique<TLabelPic>(&doc));
  item->SetLeft(0_mm);
  item->SetTop(0_mm);
  item->SetRight(40_mm);
  item->SetBottom(20_mm);
  item->SetPathPara(path);
  doc.Paras().push_back(std::make_unique<TLabelPara>("pic", pic, 0));
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromString(doc.SaveToString()));
  TXmlNode node = xml.Root().FindNode("TLabelPic");
  node.vecSetSonValue("FileType", fileType);
  node.vecSetSonValue("Image", image);
  xml.SaveToFile(file);
}

} // namespace

// Pictures that once reached the drawing reader unfiltered: a drawing stored as a PNG, a drawing held
// as data inside a drawing, a picture file that a parameter names, and drawings that cost gigabytes or
// never end. label-png draws each within little memory and time; none shows the picture of the machine
// it names or opens the pipe, and a raster picture held in a drawing still shows.
TEST_F(LabelPic, HostileDrawingsOpenNothingAndStaySmall)
{
  TPipeWatch pipe(Path("pipe.png"));
  ASSERT_TRUE(pipe.Made());
  QImage black(20, 20, QImage::Format_RGB32);
  black.fill(Qt::black);
  const QByteArray blackPng = Encoded(black, "PNG");
  const QString local = Write("black.png", blackPng);
  const QByteArray naming = NamingDrawing(local, Path("pipe.png"));
  const QString nested = DataImage("image/svg+xml", naming) + DataImage("image/png", naming);
  const QString namedFile = Write("drawing.png", NamingDrawing(local, Path("pipe.png"), nested));
  const QByteArray entities = hostile::DrawingOfEntityUses(2'000'000);
  const struct {
    const char* Name;
    QString FileType;
    QString Image;
    QString Path;
    bool Dark;
  } cases[] = {
    {"a drawing stored as a PNG", "png", ZippedBase64(naming), "", false},
    {"drawings held as data in a drawing", "svg", QString::fromUtf8(Drawing(nested)), "", false},
    {"a picture file named by a parameter", "", "", "[#%pic%#]", false},
    {"a raster picture held in a drawing", "svg", QString::fromUtf8(Drawing(DataImage("image/png", blackPng))), "", true},
    {"an entity used two million times", "svg", QString::fromUtf8(entities), "", false},
    {"elements nested a million deep", "svg", QString::fromUtf8(Drawing(QString("<g>").repeated(1'000'000))), "", false},
    {"uses drawing ten thousand million elements", "svg", QString::fromUtf8(DrawingOfManyUses()), "", false},
  };
  for (const auto& c : cases) {
    const QString label = Path("hostile.mpt");
    WritePictureLabel(label, c.FileType, c.Image, c.Path, namedFile);
    const QString png = Path("hostile.png");
    QFile::remove(png);
    const TChildUsage run = RunMeasured(BinDir() + "/label-png", {label, png});
    EXPECT_EQ(run.Exit, 0) << c.Name << run.Err.toStdString();
    EXPECT_LT(run.PeakRssMiB, 200 * KMemoryBoundFactor) << c.Name;
    EXPECT_LT(run.CpuSeconds, 5) << c.Name;
    const QImage page(png);
    ASSERT_FALSE(page.isNull()) << c.Name;
    // 5 mm of margin, then the middle of the picture.
    EXPECT_EQ(qGray(page.pixel(99, 59)) < 128, c.Dark) << c.Name;
  }
  EXPECT_EQ(pipe.Opened(), 0);
}

// A drawing refused for its shape, a drawing stored as a PNG and a drawing inside a drawing: the
// element says why it shows nothing, and the print job names that reason.
TEST_F(LabelPic, RefusedDrawingsTellWhy)
{
  const struct {
    const char* Name;
    QByteArray Svg;
    QString Reason;
  } cases[] = {
    {"entities", hostile::DrawingOfEntityUses(5000),
     "其图形含有展开后超过16777216个字符的XML实体"},
    {"an entity of markup", "<!DOCTYPE svg [<!ENTITY e '&#60;rect/>'>]>" + Drawing("&e;"),
     "其图形含有无法读取的XML文档类型声明(参数实体、外部实体或含有标记的实体)"},
    {"instructions splitting a text", Drawing("<text>" + QString("x<?a?>").repeated(200'001) + "</text>"),
     "其图形含有超过200000个XML文本、注释或处理指令"},
    {"depth", Drawing(QString("<g>").repeated(300) + QString("</g>").repeated(300)), "其图形含有嵌套超过256层的XML元素"},
    {"elements", Drawing(QString("<g/>").repeated(200'001)), "其图形含有超过200000个XML元素"},
    {"uses", DrawingOfManyUses(), "其图形含有通过引用绘制的超过1000000个元素"},
    {"a use of itself", Drawing(R"(<g id="a"><use xlink:href="#a"/></g>)"), "其图形含有通过引用绘制的超过1000000个元素"},
    {"no drawing", "<svg", "内容无法读取"},
  };
  for (const auto& c : cases) {
    TLabelPic pic(&FDoc);
    pic.SetRight(40_mm);
    pic.SetBottom(20_mm);
    EXPECT_FALSE(pic.LoadImageFromFile(Write("refused.svg", c.Svg))) << c.Name;
    EXPECT_FALSE(pic.SetSvgText(QString::fromUtf8(c.Svg))) << c.Name;
    pic.SetPathPara(Path("refused.svg"));
    pic.GenPrintBits(0, 4);
    EXPECT_EQ(pic.PrintError(), Path("refused.svg") + ": " + c.Reason) << c.Name;
  }
}
