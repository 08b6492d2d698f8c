#include <QDate>
#include <QDir>
#include <QImage>
#include <QTransform>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "tests/model/URecordingPrinterDevice.h"

namespace {

using T = TfrxBarcodeType;

// Where the elements stand on the 60 x 40 mm label, in millimetres.
const QRectF KTextArea(2, 2, 56, 6);
const QRectF KCodeArea(4, 11, 34, 14);
const QRectF KQRArea(42, 11, 16, 16);

struct TRecord {
  QString Field1;
  QString Field2;
};

// Placed after it joins the label, which gives a new element a position of its own.
template <class TItem>
TItem* Place(TLabelPrint& doc, std::unique_ptr<TItem> item, const QRectF& area, const QString& text)
{
  auto* added = static_cast<TItem*>(doc.AddItem(std::move(item)));
  added->SetLeft(TLength::FromMM(area.left()));
  added->SetTop(TLength::FromMM(area.top()));
  added->SetRight(TLength::FromMM(area.right()));
  added->SetBottom(TLength::FromMM(area.bottom()));
  added->SetText(text);
  return added;
}

// The label with the data table's rows, as the label file that every print road loads.
QString LabelFile(int pageTurn, const std::vector<TRecord>& records,
                  const std::function<void(TLabelPrint&)>& addElements)
{
  TDataTable table;
  for (const TRecord& r : records) {
    table.Append();
    table.SetFieldValue("field1", r.Field1);
    table.SetFieldValue("field2", r.Field2);
    table.Post();
  }
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.FPaperWidth = doc.FWidth = 60_mm;
  doc.FPaperHeight = doc.FHeight = 40_mm;
  doc.FRotateAngle = pageTurn;
  addElements(doc);
  return doc.SaveToString();
}

// A text, a Code 128 and a QR Code over the record's two fields.
void AddTextCodeAndQR(TLabelPrint& doc)
{
  Place(doc, std::make_unique<TLabelText>(&doc), KTextArea, "[#(field1)#]");
  TLabelBar1D* code = Place(doc, std::make_unique<TLabelBar1D>(&doc), KCodeArea, "[#(field1)#]");
  code->SetBarcodeType(T::bcCode128);
  code->SetPrintBetter(true);
  Place(doc, std::make_unique<TLabelBar2D>(&doc), KQRArea, "[#(field2)#]");
}

// The page turned back to the label's own upright, since a sheet turn k maps the label as a turn of
// -90 x k degrees on the screen.
QImage Upright(const QImage& page, int turn)
{
  return page.transformed(QTransform().rotate(90 * turn));
}

// Dots that are not white inside an area of the upright label.
int InkIn(const QImage& label, const QRectF& mm, double d)
{
  int n = 0;
  for (int y = int(mm.top() * d); y < int(mm.bottom() * d); ++y)
    for (int x = int(mm.left() * d); x < int(mm.right() * d); ++x)
      n += label.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}

int Dots(int mm, int dpi)
{
  return static_cast<int>(std::nearbyint(mm * dpi / 25.4));
}

class PrintJobElements : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    RegisterElementClasses();
    SetProcessPrinterDevice(&FDevice);
    FDoc.SetDataTable(&FTable);
  }
  void TearDown() override
  {
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  void Load(int pageTurn, const std::vector<TRecord>& records, const std::function<void(TLabelPrint&)>& addElements)
  {
    FDoc.LoadFromString(LabelFile(pageTurn, records, addElements));
    ASSERT_EQ(FTable.RecordCount(), static_cast<int>(records.size()));
    FTable.First();
  }

  void Print(int copies, int records, bool systemCopies = false)
  {
    FDoc.Print(copies, records, systemCopies, 0, QDate(2024, 3, 1), false, {});
  }

  QString PrintCount(int recNo)
  {
    FTable.SetRecNo(recNo);
    return FTable.FieldText("print_cnt");
  }

  TRecordingPrinterDevice FDevice;
  TDataTable FTable;
  TLabelPrint FDoc;
};

} // namespace

// Each record's copies come out as pages whose Code 128 and QR Code read back as that record's fields,
// at every sheet turn, at label-printer and office-printer resolutions, with the driver's copies too.
TEST_F(PrintJobElements, EveryPageReadsAsItsRecord)
{
  struct TCase {
    int Turn;
    int Dpi;
    int Copies;
    bool SystemCopies;
    size_t Pages;
  };
  const TCase cases[] = {
    {0, 300, 2, false, 4},
    {1, 203, 3, true, 2},
    {2, 600, 1, false, 2},
    {3, 300, 2, false, 4},
  };
  const std::vector<TRecord> records{{"A-1001", "Lot 7/first record"}, {"B-2002", "Lot 8/second record"}};
  struct TPage {
    QString Png;
    size_t Record;
  };
  std::vector<TPage> pages;
  for (const TCase& c : cases) {
    const QString name = QString("turn%1-%2dpi").arg(c.Turn).arg(c.Dpi);
    SCOPED_TRACE(name.toStdString());
    FDevice = TRecordingPrinterDevice();
    FDevice.Dpi = c.Dpi;
    Load(c.Turn, records, AddTextCodeAndQR);
    Print(c.Copies, 2, c.SystemCopies);
    ASSERT_EQ(FDevice.Pages.size(), c.Pages);
    EXPECT_EQ(FDevice.CopiesSet, c.SystemCopies ? c.Copies : 1);
    EXPECT_EQ(FDevice.Ended, 1);
    EXPECT_EQ(PrintCount(1), "1");
    EXPECT_EQ(PrintCount(2), "1");
    const size_t pagesPerRecord = c.Pages / records.size();
    for (size_t i = 0; i < FDevice.Pages.size(); ++i) {
      const QImage& page = FDevice.Pages[i];
      const QSize label(Dots(60, c.Dpi), Dots(40, c.Dpi));
      EXPECT_EQ(page.size(), c.Turn % 2 == 0 ? label : label.transposed()) << i;
      const QImage upright = Upright(page, c.Turn);
      ASSERT_EQ(upright.size(), label);
      EXPECT_GT(InkIn(upright, KTextArea, c.Dpi / 25.4), 0) << "text of page " << i;
      // Nothing strays outside the three elements.
      EXPECT_EQ(InkIn(upright, QRectF(0, 30, 60, 10), c.Dpi / 25.4), 0) << i;
      const QString png = QDir(FDir.path()).filePath(QString("%1-%2.png").arg(name).arg(i));
      ASSERT_TRUE(upright.save(png));
      pages.push_back({png, i / pagesPerRecord});
    }
  }
  std::vector<TProgramRun> reads;
  for (const TPage& p : pages) {
    // As for the linear element tests: ZXingReader 1.4 trips over its downscaled pass on some pictures.
    reads.emplace_back("ZXingReader", QStringList{"-noscale", "-format", "Code128", p.Png});
    reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", p.Png});
  }
  RunSideBySide(reads);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(QFileInfo(pages[i].Png).fileName().toStdString());
    const TRecord& record = records[pages[i].Record];
    EXPECT_EQ(ParseZXingOutput(reads[2 * i].Out).Bytes, record.Field1.toUtf8());
    EXPECT_EQ(ParseZXingOutput(reads[2 * i + 1].Out).Bytes, record.Field2.toUtf8());
  }
}

// A linear barcode whose record value its symbology refuses stops the job before that record prints:
// at the first record nothing reaches the printer, later the pages so far are ended.
TEST_F(PrintJobElements, ALinearBarcodeThatCannotEncodeItsRecordStopsTheJob)
{
  struct TCase {
    std::vector<TRecord> Records;
    int Begun;
    size_t Pages;
    QString PrintCounts;
  };
  const TCase cases[] = {
    {{{"590123412345", "ok"}, {"590123412346", "ok"}}, 1, 2, "1,1"},
    {{{"59012341234X", "ok"}, {"590123412346", "ok"}}, 0, 0, ","},
    {{{"", "ok"}, {"590123412346", "ok"}}, 0, 0, ","},
    {{{"590123412345", "ok"}, {"5901-2341-2346", "ok"}}, 1, 1, "1,"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.Records[0].Field1 + " " + c.Records[1].Field1).toStdString());
    FDevice = TRecordingPrinterDevice();
    Load(0, c.Records, [](TLabelPrint& doc) {
      Place(doc, std::make_unique<TLabelText>(&doc), KTextArea, "[#(field1)#]");
      Place(doc, std::make_unique<TLabelBar1D>(&doc), KCodeArea, "[#(field1)#]")->SetBarcodeType(T::bcCodeEAN13);
      Place(doc, std::make_unique<TLabelBar2D>(&doc), KQRArea, "[#(field2)#]");
    });
    const bool refused = c.Pages < 2;
    // The job's message goes on with the element and the reason.
    EXPECT_EQ(ThrownMessage([&] { Print(1, 2); }).section(" (", 0, 0), refused ? "条码内容错误" : "no error");
    EXPECT_EQ(FDevice.Begun, c.Begun);
    EXPECT_EQ(FDevice.Pages.size(), c.Pages);
    EXPECT_EQ(FDevice.Ended, c.Begun);
    EXPECT_FALSE(FDevice.Aborted);
    EXPECT_EQ(PrintCount(1) + "," + PrintCount(2), c.PrintCounts);

    // The preview of the first page refuses the same first record.
    FTable.First();
    QImage preview;
    EXPECT_EQ(ThrownMessage([&] { FDoc.Preview(1, 2, preview, 0); }), c.Begun == 0 ? "条码内容错误" : "no error");
  }
}
