/*
 * Prints labels through a CUPS test queue where each label's symbol element cannot encode the
 * second record's value, and checks that the job stops at that record. SymbolCases pairs a placing
 * function for one symbology with a good and a bad field1 value. MakeLabel builds a two-record
 * table and a 60 x 40 mm label holding a serial text and the symbol. The test prints from the
 * first record, reads the single queued page back, and checks the print counts and the serial. It
 * then prints again starting at the refused record and expects no job. The decoder runs for all
 * cases together once the loop is over.
 */
#include <QDate>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "CupsOutput.h"
#include "PlaceItem.h"
#include "TestSupport.h"
#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UQRCodeTypes.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "tests/barcode/Barcode2DDecode.h"

namespace {

using T = TfrxBarcodeType;

// A symbol of one kind over field1 of the record, a serial in a text beside it.
struct TSymbolFault {
  // Names the trace, the symbol element ("Symbol-" plus this name) and the page files read back
  // from the queue.
  const char* Name;
  // Places the symbol element in the given document and returns it; MakeLabel then names it and
  // binds its text to field1.
  std::function<TLabelItem*(TLabelPrint&)> Make;
  const char* Format; // ZXingReader's name of the symbology
  // First record's value: it must encode, print and read back.
  QString Good;
  // Second record's value: it must be refused, so its record never reaches the printer.
  QString Bad;
  // Text the thrown message must contain; the message may also start with it.
  QString Reason;
  QByteArray Read{}; // what the good record's symbol reads as, when not its value
};

// A 52 x 20 mm linear symbol at (4, 4) mm with its human-readable text off; only the
// Code128FinerThanADot case passes printBetter as false.
TLabelItem* Linear(TLabelPrint& doc, TfrxBarcodeType type, bool printBetter = true)
{
  auto* code = Place(doc, std::make_unique<TLabelBar1D>(&doc), QRectF(4, 4, 52, 20));
  code->SetBarcodeType(type);
  code->SetPrintBetter(printBetter);
  code->SetShowText(false);
  return code;
}

// Places a two-dimensional symbol over the given millimetre rectangle; options, when set, adjust
// it after the type is chosen, and an empty function skips that step.
TLabelItem* TwoD(TLabelPrint& doc, TfrxBarcode2DType type, const QRectF& mm,
                 const std::function<void(TLabelBar2D&)>& options = {})
{
  auto* code = Place(doc, std::make_unique<TLabelBar2D>(&doc), mm);
  code->SetBarcodeType(type);
  if (options)
    options(*code);
  return code;
}

// The 28 mm square at (4, 4) mm used by most two-dimensional cases.
const QRectF KSquare(4, 4, 28, 28);

// A QR symbol in the square, its encoding stored as the enum's integer value.
TLabelItem* QR(TLabelPrint& doc, TQRCodeEncoding encoding)
{
  return TwoD(doc, TfrxBarcode2DType::bcCodeQR, KSquare,
              [encoding](TLabelBar2D& c) { c.SetQREncoding(static_cast<int>(encoding)); });
}

// Every Good value must encode with the symbol as placed and every Bad value must fail for its
// Reason; Read is given where the decoder returns bytes other than Good's UTF-8.
std::vector<TSymbolFault> SymbolCases()
{
  using B = TfrxBarcode2DType;
  return {
    {"QRTooLong", [](TLabelPrint& d) { return TwoD(d, B::bcCodeQR, KSquare); }, "QRCode", "Lot 7",
     QString(3000, 'a'), "too long for a QR Code symbol"},
    {"DataMatrixTooLongForItsSize",
     [](TLabelPrint& d) {
       return TwoD(d, B::bcCodeDataMatrix, KSquare, [](TLabelBar2D& c) {
         c.SetDMSymbolSize(static_cast<int>(DatamatrixSymbolSize::Size10x10));
       });
     },
     "DataMatrix", "1234", QString(40, 'x'), "The text is too big."},
    {"PDF417TooLong", [](TLabelPrint& d) { return TwoD(d, B::bcCodePDF417, QRectF(4, 4, 52, 24)); }, "PDF417",
     "PDF-1", QString(6000, 'p'), "The text is too big."},
    {"QREmpty", [](TLabelPrint& d) { return TwoD(d, B::bcCodeQR, KSquare); }, "QRCode", "Lot 8", QString(),
     "条码内容为空"},
    {"Code128SetCOdd", [](TLabelPrint& d) { return Linear(d, T::bcCode128C); }, "Code128", "123456", "12345",
     "Invalid Barcode"},
    {"Code128NoData", [](TLabelPrint& d) { return Linear(d, T::bcCode128); }, "Code128", "AB-12", "&A;",
     "Invalid Barcode"},
    {"EAN13Letters", [](TLabelPrint& d) { return Linear(d, T::bcCodeEAN13); }, "EAN13", "590123412345", "59A",
     "内容不符合该条码类型", "5901234123457"},
    // Values the symbol would hold only as another one: cut, with another check digit, or with what a
    // code page or mode lacks replaced or dropped. Start and stop characters the value gives itself.
    {"EAN13TooLong", [](TLabelPrint& d) { return Linear(d, T::bcCodeEAN13); }, "EAN13", "5901234123457",
     "59012341234599", "Invalid Text len (EAN13)"},
    {"EAN13WrongCheckDigit", [](TLabelPrint& d) { return Linear(d, T::bcCodeEAN13); }, "EAN13", "5901234123457",
     "5901234123458", "Invalid check digit (EAN13): 8 given, 7 expected"},
    {"EAN8TooLong", [](TLabelPrint& d) { return Linear(d, T::bcCodeEAN8); }, "EAN8", "96385074", "963850745",
     "Invalid Text len (EAN8)"},
    {"UPCAWrongCheckDigit", [](TLabelPrint& d) { return Linear(d, T::bcCodeUPC_A); }, "UPCA", "036000291452",
     "036000291453", "Invalid check digit (UPC_A): 3 given, 2 expected"},
    {"UPCESixDigits", [](TLabelPrint& d) { return Linear(d, T::bcCodeUPC_E0); }, "UPCE", "123456", "1234560",
     "Invalid check digit (UPC_E0): 0 given, 5 expected", "01234565"},
    {"CodabarOwnStartStop", [](TLabelPrint& d) { return Linear(d, T::bcCodeCodabar); }, "Codabar", "A40156B",
     "A401B56B", "A, B, C and D only as both the first and the last character", "40156"},
    {"Code39OwnStartStop", [](TLabelPrint& d) { return Linear(d, T::bcCode39); }, "Code39", "*ABC-1*", "*AB*C*",
     "\"*\" only as both the first and the last character", "ABC-1R"},
    {"DataMatrixCodePage", [](TLabelPrint& d) { return TwoD(d, TfrxBarcode2DType::bcCodeDataMatrix, KSquare); },
     "DataMatrix", QString::fromUtf8("Жук-7"), QString::fromUtf8("中文123"), "Code page 1251 cannot hold",
     "\xc6\xf3\xea-7"},
    {"PDF417CodePage", [](TLabelPrint& d) { return TwoD(d, TfrxBarcode2DType::bcCodePDF417, QRectF(4, 4, 52, 24)); },
     "PDF417", "PDF-1", QString::fromUtf8("中文123"), "Code page 437 cannot hold"},
    {"QRNumeric", [](TLabelPrint& d) { return QR(d, TQRCodeEncoding::qrNumeric); }, "QRCode", "0012345", "ABC123",
     "cannot take"},
    {"QRAlphanumeric", [](TLabelPrint& d) { return QR(d, TQRCodeEncoding::qrAlphanumeric); }, "QRCode", "AB-12",
     "abc", "cannot take"},
    {"QRLatin1", [](TLabelPrint& d) { return QR(d, TQRCodeEncoding::qrISO88591); }, "QRCode",
     QString::fromUtf8("Größe"), QString::fromUtf8("中文"), "cannot take", "Gr\xf6\xdf" "e"},
    // Symbols that would print cut at the label's edge or with modules finer than the printer's dots.
    {"Code128WidenedPastTheEdge", [](TLabelPrint& d) { return Linear(d, T::bcCode128); }, "Code128", "AB-12",
     QString(60, 'X'), "条码超出标签边缘"},
    {"Code128FinerThanADot", [](TLabelPrint& d) { return Linear(d, T::bcCode128, false); }, "Code128", "AB-12",
     QString(60, 'X'), "条码的模块窄于打印机的一个点"},
    {"QRFinerThanADot", [](TLabelPrint& d) { return TwoD(d, TfrxBarcode2DType::bcCodeQR, QRectF(4, 4, 8, 8)); },
     "QRCode", "Lot 7", QString(1500, 'a'), "条码的模块窄于打印机的一个点"},
  };
}

// Skips the whole fixture when the CUPS test queue is not running; the element classes are
// registered before any label is built.
class SymbolPrint : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    if (!FCups.Started())
      VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
    RegisterElementClasses();
  }

  // Each call builds a new table and label, replacing the previous case's; the records go in as
  // Good then Bad, so record 1 prints and record 2 is the refused one.
  void MakeLabel(const TSymbolFault& c)
  {
    // Fields long enough for values no symbol can hold.
    FTable = std::make_unique<TDataTable>(10000);
    for (const QString& value : {c.Good, c.Bad}) {
      FTable->Append();
      FTable->SetFieldValue("field1", value);
      FTable->Post();
    }
    FLabel = std::make_unique<TLabelPrint>();
    TLabelPrint& doc = *FLabel;
    doc.SetDataTable(FTable.get());
    doc.FIsDefPrinter = false;
    doc.FPrinterName = FCups.Queue();
    doc.FPaperWidth = doc.FWidth = 60_mm;
    doc.FPaperHeight = doc.FHeight = 40_mm;
    doc.FDataPrintPos1 = 1;
    // The serial "No" is drawn by the text below the symbol through the [#&No&#] field, so its
    // value shows how many labels took a number.
    doc.SNs().push_back(std::make_unique<TLabelSN>("No"));
    Place(doc, std::make_unique<TLabelText>(&doc), QRectF(4, 34, 30, 5))->SetText("[#&No&#]");
    TLabelItem* code = c.Make(doc);
    code->SetName(QString("Symbol-%1").arg(c.Name));
    // Binds the symbol to field1 of the current record, which MakeLabel filled with Good and Bad.
    code->SetText("[#(field1)#]");
  }

  // Moves the table's current record to recNo before reading print_cnt, so a call changes where
  // the next print starts.
  QString PrintCount(int recNo)
  {
    FTable->SetRecNo(recNo);
    return FTable->FieldText("print_cnt");
  }

  const TCupsTestQueue FCups;
  std::unique_ptr<TDataTable> FTable;
  std::unique_ptr<TLabelPrint> FLabel;
};

} // namespace

// A record whose symbol cannot be made stops the job before any of its labels: the record before it
// prints and reads back, the refused one reaches no printer, is not marked and takes no serial, and the
// message names the element and the reason. Started at the refused record, nothing reaches the queue.
TEST_F(SymbolPrint, ASymbolThatCannotBeMadeIsAPrintErrorAndNothingOfItsRecordPrints)
{
  std::vector<TProgramRun> reads;
  std::vector<QByteArray> expected;
  for (const TSymbolFault& c : SymbolCases()) {
    SCOPED_TRACE(c.Name);
    MakeLabel(c);
    // Removes the previous case's output so that AwaitCupsOutput waits for this job's file rather
    // than an old one.
    QFile::remove(FCups.Output());
    // The first print starts at the good record.
    FTable->First();
    const QString message = ThrownMessage([&] { FLabel->Print(1, 2, true, 0, QDate(2024, 3, 1), false, {}); });
    // The message either opens with a general prefix or with the reason itself; both forms must
    // still name the element and the reason.
    EXPECT_TRUE(message.startsWith("条码内容错误") || message.startsWith(c.Reason)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString("Symbol-%1").arg(c.Name))) << message.toStdString();
    EXPECT_TRUE(message.contains(c.Reason)) << message.toStdString();
    ASSERT_TRUE(AwaitCupsOutput(FCups.Queue(), FCups.Output()));
    const std::vector<TCupsPage> pages = ReadCupsPages(FCups.Output(), FDir.path(), c.Name);
    // Only the good record's page may reach the queue; the refused record prints nothing.
    ASSERT_EQ(pages.size(), 1u) << "the good record's page only";
    reads.emplace_back("ZXingReader", QStringList{"-format", c.Format, pages[0].Png});
    // The expected decoded bytes: the case's Read when given, otherwise the good value in UTF-8.
    expected.push_back(c.Read.isEmpty() ? c.Good.toUtf8() : c.Read);
    // The good record is marked printed once; the refused one is not, and the serial stands where
    // one printed label leaves it.
    EXPECT_EQ(PrintCount(1), "1");
    EXPECT_NE(PrintCount(2), "1");
    EXPECT_EQ(FLabel->SNs().front()->ValueCur, "2");

    // Now at the refused record: no job at all.
    const int jobs = QueueJobCount(FCups.Queue());
    // The second print starts directly at the refused record, which must be refused before any job
    // is created.
    FTable->SetRecNo(2);
    EXPECT_TRUE(ThrownMessage([&] { FLabel->Print(3, 1, true, 0, QDate(2024, 3, 1), false, {}); })
                  .contains(c.Reason));
    // The queue holds as many jobs as before this print, so nothing at all was sent.
    EXPECT_EQ(QueueJobCount(FCups.Queue()), jobs);
    EXPECT_NE(PrintCount(2), "1");
    EXPECT_EQ(FLabel->SNs().front()->ValueCur, "2");
  }
  // All decoder runs go together, one per case, after every label has printed.
  RunSideBySide(reads);
  // Each page is compared by its decoded bytes; the message names the page's PNG, the last
  // argument of its run.
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(ParseZXingOutput(reads[i].Out).Bytes, expected[i]) << reads[i].Args.last().toStdString();
}
