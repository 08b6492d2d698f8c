/*
 * Tests how a label document is saved to XML and loaded back. The fixture registers factories for
 * two item classes and reopens the process data table before and after each test, so rows never
 * carry over between tests. Tests save a default document and check the element order. They
 * round-trip every global setting, the items and the table rows. They load hand-written XML (built
 * with Wrap) to check reader defaults, fallbacks for bad values, sorting and renaming of items,
 * and pass-through of elements this build cannot read. They also check that a failed or foreign
 * load leaves the document and its table unchanged.
 */
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HostileInputs.h"
#include "TestSupport.h"
#include "UTestItem.h"
#include "formats/UDataTable.h"
#include "model/UGSet.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

namespace {

class TLabelFileTest : public TProgramDirTest {
protected:
  // The base SetUp runs first so the program directory exists before anything is registered or
  // reopened.
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The loop variable is a copy and the lambda captures it by value, so each factory keeps its
    // own class name after the loop ends; element names other than these two load as unknown
    // items, as TLabelFoo does below.
    for (const QString name : {"TLabelText", "TLabelLine"})
      RegisterLabelItemClass(name, [name](TLabelPrint* owner) { return std::make_unique<TTestItem>(owner, name); });
    ProcessDataTable().Reopen();
  }
  void TearDown() override
  {
    // Reopening before the base TearDown keeps rows added by this test out of the next one.
    ProcessDataTable().Reopen();
    TProgramDirTest::TearDown();
  }

  // Adds rows with ids 1..count and field1 set to "值" plus the id, so a count of 3 gives 值1, 值2,
  // 值3; each row is posted before the next Append.
  static void AddRows(TDataTable& table, int count)
  {
    for (int i = 1; i <= count; ++i) {
      table.Append();
      table.SetFieldValue("id", i);
      table.SetFieldText("field1", QString::fromUtf8("值%1").arg(i));
      table.Post();
    }
  }
};

// The root is spelled "LablePrint", as the writer names it; ForeignRootChangesNothing shows that a
// document with any other root is ignored.
QString Wrap(const QString& body)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint>" + body + "</LablePrint>";
}

} // namespace

// A default document must write the Global keys and the top-level children in exactly this order,
// and stamp the program's own version.
TEST_F(TLabelFileTest, GlobalKeysAreWrittenInOrder)
{
  TLabelPrint doc;
  TXmlDocument xml("LablePrint");
  doc.SaveToXml(xml);
  QStringList keys;
  for (const TXmlNode& n : xml.Root().FindNode("Global").Children())
    keys << n.Name();
  EXPECT_EQ(keys, QStringList({"Version", "PaperIndex", "PaperWidth", "PaperHeight", "DPI", "Width", "Height",
                               "AutoWidth", "AutoHeight", "RowCount", "ColumnCount", "Left", "Top", "ColumnMargin",
                               "RowMargin", "RotateAngle", "IsDefPrinter", "PrinterName", "SaveTableName", "IsLock",
                               "IsLockRepeatCnt", "IsPrintRect", "dataPrintPos1", "dataMoveStep1", "dataPrintOnce1",
                               "dataAutoImport1", "dataImportFile1", "dataIgnoreFirsLine1", "dataLastModiDate1",
                               "dataFilterText", "AllowResetSN", "zoomRate"}));
  QStringList children;
  for (const TXmlNode& n : xml.Root().Children())
    children << n.Name();
  EXPECT_EQ(children, QStringList({"Global", "LabelScanSet", "LabelScanStrategy", "LabelSearchSet", "LabelSql",
                                   "LabelTxtData", "LabelBatchGenNoRepeat", "Paras", "SaveItems", "ExpItems",
                                   "CheckItems", "SNs", "Items", "Table1"}));
  EXPECT_EQ(xml.Root().FindNode("Global").vecGetSonValue("Version"), KProgVersion);
}

// Every value set here differs from the reader defaults checked in
// OnlyEmptyGlobalGivesReaderDefaults, so a field that is not saved shows up as a mismatch.
TEST_F(TLabelFileTest, RoundTripKeepsGlobalElementsAndRows)
{
  TLabelPrint doc;
  doc.FPaperWidth = TLength::FromMM(101.5);
  doc.FDPI = 600;
  doc.FRowCount = 3;
  doc.FLeft = TLength::FromMM(1.25);
  doc.FAutoWidth = true;
  doc.FIsDefPrinter = false;
  doc.FPrinterName = QString::fromUtf8("打印机 1");
  doc.FDataMoveStep1 = 0;
  doc.FdataLastModiDate1 = 45000.5;
  doc.FdataFilterText = "field1 = 'x'";
  doc.FzoomRate = 150;
  AddAt(doc, 5_mm, 6_mm);
  AddAt(doc, 15_mm, 7_mm, 3_mm, 3_mm, "TLabelLine");
  AddRows(ProcessDataTable(), 3);
  ProcessDataTable().SetRecNo(2);
  const QString file = Path("a.mpt");
  doc.IsModified = true;
  doc.FSettingChanged = true;
  // Saving to a file is expected to clear both IsModified and FSettingChanged.
  doc.SaveToFile(file);
  EXPECT_FALSE(doc.IsModified);
  EXPECT_FALSE(doc.FSettingChanged);

  // The table is emptied before loading, so the three rows and the current record 2 seen
  // afterwards can only come from the file.
  ProcessDataTable().Reopen();
  TLabelPrint back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.FPaperWidth, TLength::FromMM(101.5));
  EXPECT_EQ(back.FDPI, 600);
  EXPECT_EQ(back.FRowCount, 3);
  EXPECT_EQ(back.FLeft, TLength::FromMM(1.25));
  EXPECT_TRUE(back.FAutoWidth);
  EXPECT_FALSE(back.FIsDefPrinter);
  EXPECT_EQ(back.FPrinterName, QString::fromUtf8("打印机 1"));
  EXPECT_EQ(back.FDataMoveStep1, 0);
  EXPECT_DOUBLE_EQ(back.FdataLastModiDate1, 45000.5);
  EXPECT_EQ(back.FdataFilterText, "field1 = 'x'");
  EXPECT_EQ(back.FzoomRate, 150);
  EXPECT_EQ(back.FVersion, KProgVersion);
  ASSERT_EQ(back.ItemCount(), 2);
  EXPECT_EQ(back.Item(0)->ClassName(), "TLabelText");
  EXPECT_EQ(back.Item(0)->Top(), 6_mm);
  EXPECT_EQ(back.Item(1)->ClassName(), "TLabelLine");
  EXPECT_EQ(back.Item(1)->Left(), 15_mm);
  EXPECT_EQ(ProcessDataTable().RecordCount(), 3);
  EXPECT_EQ(ProcessDataTable().RecNo(), 2);
  EXPECT_EQ(ProcessDataTable().FieldText("field1"), QString::fromUtf8("值2"));
  EXPECT_FALSE(back.IsModified);
  // Saving the loaded document must give the same text as the first save, so nothing is dropped or
  // reordered on the way.
  EXPECT_EQ(back.SaveToString(), doc.SaveToString());
}

// An empty Global gives the reader's defaults rather than keeping the values already there. The
// load also replaces the existing item with none, and a missing Table1 empties the table that held
// two rows.
TEST_F(TLabelFileTest, OnlyEmptyGlobalGivesReaderDefaults)
{
  AddRows(ProcessDataTable(), 2);
  TLabelPrint doc;
  AddAt(doc, 1_mm, 1_mm);
  doc.LoadFromString(Wrap("<Global/>"));
  EXPECT_EQ(doc.FPaperWidth, 60_mm);
  EXPECT_EQ(doc.FPaperHeight, 40_mm);
  EXPECT_EQ(doc.FWidth, 60_mm);
  EXPECT_EQ(doc.FHeight, 40_mm);
  EXPECT_EQ(doc.FDPI, 200);
  EXPECT_EQ(doc.FLeft, 4_mm);
  EXPECT_EQ(doc.FTop, 2_mm);
  EXPECT_EQ(doc.FColumnMargin, 2_mm);
  EXPECT_EQ(doc.FRowMargin, 2_mm);
  EXPECT_EQ(doc.FRowCount, 1);
  EXPECT_EQ(doc.FColumnCount, 1);
  EXPECT_TRUE(doc.FIsDefPrinter);
  EXPECT_TRUE(doc.FAllowResetSN);
  EXPECT_EQ(doc.FzoomRate, 0);
  EXPECT_EQ(doc.FDataMoveStep1, 1);
  EXPECT_EQ(doc.ItemCount(), 0);
  EXPECT_EQ(ProcessDataTable().RecordCount(), 0);  // no "Table1" empties the table
}

// Each unparsable number takes its own fallback: RowCount 0, DPI 200, dataMoveStep1 1, PaperWidth
// a zero length. A boolean is true only for "1".
TEST_F(TLabelFileTest, BadNumbersTakeTheirFallbacks)
{
  TLabelPrint doc;
  doc.LoadFromString(Wrap("<Global><RowCount>x</RowCount><DPI>x</DPI><dataMoveStep1>x</dataMoveStep1>"
                          "<PaperWidth>wide</PaperWidth><AutoWidth>true</AutoWidth></Global>"));
  EXPECT_EQ(doc.FRowCount, 0);
  EXPECT_EQ(doc.FDPI, 200);
  EXPECT_EQ(doc.FDataMoveStep1, 1);
  EXPECT_EQ(doc.FPaperWidth, TLength());
  EXPECT_FALSE(doc.FAutoWidth);  // only "1" is true
}

// With no Global element at all, the paper width and DPI already set are kept.
TEST_F(TLabelFileTest, NoGlobalKeepsTheGeometry)
{
  TLabelPrint doc;
  doc.FPaperWidth = 77_mm;
  doc.FDPI = 300;
  doc.LoadFromString(Wrap("<Items/>"));
  EXPECT_EQ(doc.FPaperWidth, 77_mm);
  EXPECT_EQ(doc.FDPI, 300);
}

// Items are sorted by Order, and an item with no Order sorts before every ordered one. They are
// renumbered 1..5 by position. An empty name is replaced by a generated one ("Text1"), and
// CurPrintItem becomes the first selected item, A at index 1.
TEST_F(TLabelFileTest, ElementsAreSortedRenumberedAndNamed)
{
  TLabelPrint doc;
  doc.LoadFromString(Wrap("<Items>"
                          "<TLabelText><Name>C</Name><Order>3</Order></TLabelText>"
                          "<TLabelText><Name>A</Name><Order>1</Order><Selected>1</Selected></TLabelText>"
                          "<TLabelFoo><Name>F</Name></TLabelFoo>"
                          "<TLabelText><Name></Name><Order>2</Order></TLabelText>"
                          "<TLabelLine><Order>7</Order></TLabelLine>"
                          "</Items>"));
  // The element of an unknown class is kept (without an order it goes first).
  ASSERT_EQ(doc.ItemCount(), 5);
  EXPECT_EQ(doc.Item(0)->ClassName(), "TLabelFoo");
  EXPECT_EQ(doc.UnknownItemCount(), 1);
  EXPECT_EQ(doc.Item(1)->Name(), "A");
  EXPECT_EQ(doc.Item(2)->Name(), "Text1");
  EXPECT_EQ(doc.Item(3)->Name(), "C");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(doc.Item(i)->Order(), i + 1);
  EXPECT_FALSE(doc.Item(4)->Name().isEmpty());
  EXPECT_EQ(doc.CurPrintItem, doc.Item(1));
}

// The second X is renamed Text2 rather than Text1, because Text1 is already used by the third
// item. The line gets Line1. The anchor is the first selected item, even though the Text1 item is
// selected too.
TEST_F(TLabelFileTest, RepeatedNamesGetFreshOnesAndTheAnchorIsTheFirstSelected)
{
  TLabelPrint doc;
  doc.LoadFromString(Wrap("<Items>"
                          "<TLabelText><Name>X</Name><Order>1</Order></TLabelText>"
                          "<TLabelText><Name>X</Name><Order>2</Order><Selected>1</Selected></TLabelText>"
                          "<TLabelText><Name>Text1</Name><Order>3</Order><Selected>1</Selected></TLabelText>"
                          "<TLabelLine><Order>4</Order></TLabelLine>"
                          "</Items>"));
  ASSERT_EQ(doc.ItemCount(), 4);
  QStringList names;
  for (int i = 0; i < doc.ItemCount(); ++i)
    names << doc.Item(i)->Name();
  EXPECT_EQ(names, QStringList({"X", "Text2", "Text1", "Line1"}));
  EXPECT_EQ(doc.CurPrintItem, doc.Item(1));
}

// Unknown top-level elements are written back right after the element they followed: FutureSet
// after Global, AfterItems after Items. The unknown item keeps its position among the items, its
// children, its attribute and its Order.
TEST_F(TLabelFileTest, WhatThisBuildCannotReadIsWrittenBackInItsPlace)
{
  TLabelPrint doc;
  doc.LoadFromString(Wrap("<Global><PrinterName>P</PrinterName></Global>"
                          "<FutureSet><Mode>3</Mode><Deep><X>1</X></Deep></FutureSet>"
                          "<Items><TLabelText><Name>A</Name><Order>1</Order></TLabelText>"
                          "<TLabelFuture><Name>F</Name><Order>2</Order><Shape kind=\"star\">5</Shape></TLabelFuture>"
                          "<TLabelText><Name>B</Name><Order>3</Order></TLabelText></Items>"
                          "<AfterItems>z</AfterItems>"));
  ASSERT_EQ(doc.ItemCount(), 3);
  EXPECT_EQ(doc.UnknownItemCount(), 1);
  TXmlDocument xml;
  ASSERT_TRUE(xml.LoadFromString(doc.SaveToString()));
  QStringList top;
  for (const TXmlNode& n : xml.Root().Children())
    top << n.Name();
  EXPECT_EQ(top, QStringList({"Global", "FutureSet", "LabelScanSet", "LabelScanStrategy", "LabelSearchSet", "LabelSql",
                              "LabelTxtData", "LabelBatchGenNoRepeat", "Paras", "SaveItems", "ExpItems", "CheckItems",
                              "SNs", "Items", "AfterItems", "Table1"}));
  EXPECT_EQ(xml.Root().FindNode("FutureSet").FindNode("Deep").vecGetSonValue("X"), "1");
  const QList<TXmlNode> items = xml.Root().FindNode("Items").Children();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1].Name(), "TLabelFuture");
  EXPECT_EQ(items[1].vecGetSonValue("Shape"), "5");
  EXPECT_STREQ(items[1].vecFindNode("Shape").Raw().attribute("kind").value(), "star");
  EXPECT_EQ(items[1].vecGetSonValue("Order"), "2");
}

// On save, CR is written as the character reference &#13; while LF stays raw, so both survive the
// round trip. An older file with raw CR bytes also loads them unchanged.
TEST_F(TLabelFileTest, LineEndsInsideValuesKeepTheirBytes)
{
  const QString value = "A\r\nB\rC\nD";
  TLabelPrint doc;
  doc.FPrinterName = value;
  const QString saved = doc.SaveToString();
  EXPECT_TRUE(saved.contains("A&#13;\nB&#13;C\nD"));
  TLabelPrint back;
  back.LoadFromString(saved);
  EXPECT_EQ(back.FPrinterName, value);
  // Files written before kept CR raw inside values; those bytes stay too.
  TLabelPrint older;
  older.LoadFromStream(Wrap("<Global><PrinterName>A\r\nB\rC</PrinterName></Global>").toUtf8());
  EXPECT_EQ(older.FPrinterName, "A\r\nB\rC");
}

// Parameter values come back exactly, also those XML cannot hold as they are (a NUL, only blanks or
// line breaks, a lone surrogate); a reader that knows only the plain key sees them as far as XML holds
// them, and a file that has only the plain key reads as before.
TEST_F(TLabelFileTest, ParameterValuesSaveAndLoadExactly)
{
  // Whole means no ValueUtf16 child is written for the value. Plain, when not null, is the
  // expected text of the plain Value child that a reader knowing only that key would see.
  struct TCase {
    QString Value;
    bool Whole; // XML holds it as it is
    QString Plain;
  };
  // For example, "a\0b" stores Plain "ab" plus a ValueUtf16 child that gives back the NUL. A value
  // of only blanks stores Plain "" plus ValueUtf16. Control characters such as \x01 are held
  // whole.
  const TCase cases[] = {
    {QString::fromLatin1("a\0b", 3), false, "ab"},
    {QString(1, QChar(0)), false, ""},
    {QString::fromLatin1("lot\0", 4), false, "lot"},
    {" ", false, ""},
    {"\t\n ", false, ""},
    {QString(1, QChar(0xD800)) + "x", false, {}},
    {"\x01\x02\x1b\x1f", true, {}},
    {"  lead and trail  ", true, {}},
    {QString(600, u'v'), true, {}},
    {QString::fromUtf8("中文\u00e9\U0001F600"), true, {}},
    {"", true, {}},
  };
  TLabelPrint doc;
  for (const TCase& c : cases)
    doc.Paras().push_back(std::make_unique<TLabelPara>(QString("p%1").arg(doc.Paras().size()), c.Value, 0));
  const QString path = Path("values.mpt");
  doc.SaveToFile(path);
  TLabelPrint back;
  back.LoadFromFile(path);
  TXmlDocument xml;
  // The saved file is opened as plain XML so the stored children of Paras can be checked directly.
  ASSERT_TRUE(xml.LoadFromFile(path, 1 << 20));
  const QList<TXmlNode> stored = xml.Root().vecFindNode("Paras").Children();
  ASSERT_EQ(back.Paras().size(), std::size(cases));
  ASSERT_EQ(stored.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.Paras()[i]->Value, cases[i].Value);
    EXPECT_EQ(stored[qsizetype(i)].vecFindNode("ValueUtf16").IsNull(), cases[i].Whole);
    if (!cases[i].Plain.isNull()) {
      EXPECT_EQ(stored[qsizetype(i)].vecGetSonValue("Value"), cases[i].Plain);
    }
  }
  // A file with only the plain Value key still loads, and the character reference &#01; comes back
  // as byte 1.
  TLabelPrint older;
  older.LoadFromStream(
    Wrap("<Paras><TLabelPara><Name>p</Name><Value>a&#01;b</Value><Idx>1</Idx></TLabelPara></Paras>").toUtf8());
  ASSERT_EQ(older.Paras().size(), 1u);
  EXPECT_EQ(older.Paras().front()->Value, "a\x01" "b");
}

// A root other than LablePrint changes nothing: the geometry, the one item and the two table rows
// all stay.
TEST_F(TLabelFileTest, ForeignRootChangesNothing)
{
  TLabelPrint doc;
  AddAt(doc, 1_mm, 1_mm);
  doc.FPaperWidth = 77_mm;
  AddRows(ProcessDataTable(), 2);
  doc.LoadFromString("<Other><Global/></Other>");
  EXPECT_EQ(doc.FPaperWidth, 77_mm);
  EXPECT_EQ(doc.ItemCount(), 1);
  EXPECT_EQ(ProcessDataTable().RecordCount(), 2);
}

// Three failures are checked: a bad RecNo, table data that cannot be decoded, and text that is not
// XML. Each must throw EVantrelError and leave the same document intact. The item keeps the name
// Text1, not N, so no partial item list is installed.
TEST_F(TLabelFileTest, FailedLoadLeavesDocumentAndTableAsTheyWere)
{
  TLabelPrint doc;
  AddAt(doc, 1_mm, 1_mm);
  doc.FPaperWidth = 77_mm;
  AddRows(ProcessDataTable(), 2);
  const QString items = "<Items><TLabelText><Name>N</Name></TLabelText></Items>";
  for (const QString& text : {Wrap("<Global/>" + items + "<Table1><RecNo>x</RecNo><Data/></Table1>"),
                              Wrap("<Global/>" + items + "<Table1><RecNo>1</RecNo><Data>@@@</Data></Table1>"),
                              QString("not xml <")}) {
    EXPECT_THROW(doc.LoadFromString(text), EVantrelError);
    EXPECT_EQ(doc.FPaperWidth, 77_mm);
    ASSERT_EQ(doc.ItemCount(), 1);
    EXPECT_EQ(doc.Item(0)->Name(), "Text1");
    EXPECT_EQ(ProcessDataTable().RecordCount(), 2);
  }
}

// A missing file, and a pipe or device given as the label (a pipe would block the open for ever),
// raise at once.
TEST_F(TLabelFileTest, MissingOrSpecialFileRaises)
{
  // mkfifo returns 0 on success; the pipe lives in the test's own directory.
  const QString fifo = Path("pipe.mpt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct {
    QString File;
    QString Message;
  } cases[] = {
    {Path("none.mpt"), QString("Cannot open file \"%1\"").arg(Path("none.mpt"))},
    {fifo, QString("\"%1\" is not a plain file").arg(fifo)},
    {"/dev/zero", "\"/dev/zero\" is not a plain file"},
  };
  // Each case must throw with exactly this message; if the load returns instead, ADD_FAILURE
  // records the file name.
  for (const auto& c : cases) {
    TLabelPrint doc;
    try {
      doc.LoadFromFile(c.File);
      ADD_FAILURE() << c.File.toStdString();
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

// A 1.5 KB label whose table declares 999,999 records of one null field is refused before any record
// is kept; a table that our own writer stored with as many records as the bytes allow still loads.
TEST_F(TLabelFileTest, TableRecordsMustBeHeldByTheirBytes)
{
  // Two rows are added first, so each refused load can be seen to leave the process table
  // untouched.
  AddRows(ProcessDataTable(), 2);
  for (const auto& [name, stream] : hostile::ImplausibleDataTableStreams()) {
    const QString label = hostile::WithTable(Wrap("<Global/>"), stream);
    TLabelPrint doc;
    EXPECT_THROW(doc.LoadFromString(label), EVantrelError) << name;
    EXPECT_EQ(ProcessDataTable().RecordCount(), 2) << name;
  }
  // Confirms that the hostile label stays below 2000 characters while declaring a huge table.
  EXPECT_LT(hostile::WithTable(Wrap("<Global/>"), hostile::ImplausibleDataTableStreams().back().second).size(), 2000);
  TDataTable big;
  // 150,000 empty records saved by the table's own writer are held by their bytes, so this label
  // must load in full.
  for (int i = 0; i < 150000; ++i) {
    big.Append();
    big.Post();
  }
  TLabelPrint doc;
  doc.LoadFromString(hostile::WithTable(Wrap("<Global/>"), big.SaveToStream()));
  EXPECT_EQ(ProcessDataTable().RecordCount(), 150000);
}

// A document whose table has no rows still writes RecNo "0" and a Data stream.
TEST_F(TLabelFileTest, EmptyTableStillStoresItsFields)
{
  TLabelPrint doc;
  TXmlDocument xml("LablePrint");
  doc.SaveToXml(xml);
  const TXmlNode table = xml.Root().FindNode("Table1");
  EXPECT_EQ(table.vecGetSonValue("RecNo"), "0");
  TDataTable t;
  // The table gets one row first, so loading the Data must really empty it; the result must equal
  // a fresh table's stream.
  AddRows(t, 1);
  t.LoadFromText(table.vecGetSonValue("Data"));
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_EQ(t.SaveToStream(), TDataTable().SaveToStream());
}

// SetDataTable points the document at its own table. Saving and loading then use that table only,
// restoring its 5 rows, while the process table keeps its 2.
TEST_F(TLabelFileTest, PrivateTableKeepsTheProcessTable)
{
  AddRows(ProcessDataTable(), 2);
  TDataTable own;
  TLabelPrint doc;
  doc.SetDataTable(&own);
  EXPECT_EQ(&doc.DataSet(), &own);
  AddRows(own, 5);
  const QString text = doc.SaveToString();
  own.Reopen();
  doc.LoadFromString(text);
  EXPECT_EQ(own.RecordCount(), 5);
  EXPECT_EQ(ProcessDataTable().RecordCount(), 2);
}
