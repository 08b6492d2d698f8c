#include <QDate>
#include <QImage>
#include <QJsonValue>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "model/UDataTable.h"
#include "model/UError.h"
#include "model/ULabelPrint.h"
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

QString Message(const std::function<void()>& action)
{
  try {
    action();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  return "no error";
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
    EXPECT_EQ(Message([&] { Print(1, 2); }), refused ? "条码内容错误" : "no error");
    EXPECT_EQ(FDevice.Begun, c.Begun);
    EXPECT_EQ(FDevice.Pages.size(), c.Pages);
    EXPECT_EQ(FDevice.Ended, c.Begun);
    EXPECT_FALSE(FDevice.Aborted);
    EXPECT_EQ(PrintCount(1) + "," + PrintCount(2), c.PrintCounts);

    // The preview of the first page refuses the same first record.
    FTable.First();
    QImage preview;
    EXPECT_EQ(Message([&] { FDoc.Preview(1, 2, preview, 0); }), c.Begun == 0 ? "条码内容错误" : "no error");
  }
}
