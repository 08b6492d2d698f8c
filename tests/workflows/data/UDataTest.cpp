/*
 * Exercises the data window (TFmData) as it imports CSV, text and Excel files, clears records,
 * filters and orders its grid model, stores its settings in the label document, exports, and
 * re-imports a watched file on a timer. The first fixture wires a private TDataTable into a
 * TLabelPrint and hands that document to the window, so the window reaches the table only through
 * the document. The second fixture opens a TdmBar on a copy of a settings database, so imports and
 * clears also land in table tb1. Both fixtures replace the window's yes/no question with a lambda,
 * so no test blocks on a modal dialog unless it installs the real Excel UI.
 */
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QHeaderView>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

#include "TestSupport.h"
#include "USqlTestTable.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/UHelperPub.h"
#include "model/UKnownErrors.h"
#include "platform/UError.h"
#include "model/ULabelPrint.h"
#include "model/UdmBar.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "workflows/data/UData.h"
#include "workflows/data/UDataGridModel.h"

namespace {

class TDataWindowTest : public TProgramDirTest {
protected:
  // The table is attached to the document before the document is given to the window. FAskYesNo
  // returns FAnswer, so each test picks the reply to confirmations, and messages are dropped.
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.SetDataTable(&FTable);
    FWindow.SetLabelPrint(&FDoc);
    FWindow.FAskYesNo = [this](const QString&, const QString&) { return FAnswer; };
    FWindow.FShowMessage = [](const QString&, const QString&) {};
  }
  // The default printCnt is an empty QVariant, which the clear and locate tests treat as a record
  // never printed.
  void AddRecord(const QString& field1, const QVariant& printCnt = {})
  {
    FTable.Append();
    FTable.SetFieldText("field1", field1);
    FTable.SetFieldValue("print_cnt", printCnt);
    FTable.Post();
  }
  // Reads by index rather than through the cursor, so collecting the values does not move the
  // current record.
  QStringList Field1s() const
  {
    QStringList values;
    for (int r = 0; r < FTable.RecordCount(); ++r)
      values << FTable.Value(r, TDataTable::FieldIndex("field1")).toString();
    return values;
  }
  // The records the print job walks, as record numbers.
  QList<int> CursorWalk()
  {
    // Record numbers are 1-based, and the loop leaves the cursor at Eof. The filter and order
    // tests expect this walk to follow the grid's filter and order.
    QList<int> recs;
    for (FTable.First(); !FTable.Eof(); FTable.Next())
      recs << FTable.RecNo();
    return recs;
  }
  // RecIndex is 0-based, so 1 is added to compare with RecNo and CursorWalk.
  QList<int> GridRecords() const
  {
    QList<int> recs;
    for (int row = 0; row < FWindow.Model()->rowCount(); ++row)
      recs << FWindow.Model()->RecIndex(row) + 1;
    return recs;
  }

  TDataTable FTable;
  TLabelPrint FDoc;
  TFmData FWindow;
  // IDYES by default, so confirmations pass unless a test sets IDNO.
  int FAnswer{IDYES};
};

// Import replaces the existing "old" row. With the first line ignored, the row "a,b" is dropped
// and only "c" is kept from the second line. Column 0 shows the position 1.
TEST_F(TDataWindowTest, ImportReplacesTheRowsAndShowsPositions)
{
  AddRecord("old");
  WriteFileBytes(Path("in.csv"), "a,b\r\nc,d\r\n");
  FWindow.Check_IgnoreFirstLine1->setChecked(true);
  FWindow.ImportFile(TFmData::TImportKind::Csv, Path("in.csv"));
  EXPECT_EQ(Field1s(), QStringList({"c"}));
  EXPECT_EQ(FWindow.Edit_ImportFileName1->text(), Path("in.csv"));
  EXPECT_EQ(FWindow.Model()->rowCount(), 1);
  EXPECT_EQ(FWindow.Model()->index(0, 0).data().toInt(), 1);
}

TEST_F(TDataWindowTest, IdColumnShowsTablePositionsUnderAFilter)
{
  for (const char* v : {"x1", "y2", "x3"})
    AddRecord(v);
  FTable.SetRecNo(1);
  // The id field of record 1 becomes 77, yet column 0 below shows 1 and 3, the table positions of
  // x1 and x3, not the id field.
  FTable.SetFieldValue("id", 77);
  FTable.Post();
  TGridFilter filter;
  filter.FField = "field1";
  filter.FOperator = TGridFilter::TOperator::BeginsWith;
  filter.FValue = "x";
  FWindow.Model()->SetFilter(filter);
  ASSERT_EQ(FWindow.Model()->rowCount(), 2);
  EXPECT_EQ(FWindow.Model()->index(0, 0).data().toInt(), 1);
  EXPECT_EQ(FWindow.Model()->index(1, 0).data().toInt(), 3);
}

// Records 1..5 are b2, a9, c1, a1 and b1. NotEquals drops record 3. The walk 1, 5, 2, 4 reads b2,
// b1, a9, a1, so passing true sorts field1 descending. An empty field name removes the order and
// leaves the filtered table order 1, 2, 4, 5.
TEST_F(TDataWindowTest, FilterAndOrderDriveThePrintWalk)
{
  for (const char* v : {"b2", "a9", "c1", "a1", "b1"})
    AddRecord(v);
  TGridFilter filter;
  filter.FField = "field1";
  filter.FOperator = TGridFilter::TOperator::NotEquals;
  filter.FValue = "c1";
  FWindow.Model()->SetFilter(filter);
  FWindow.Model()->SetOrder("field1", true);
  EXPECT_EQ(CursorWalk(), QList<int>({1, 5, 2, 4}));
  EXPECT_EQ(GridRecords(), CursorWalk());
  FWindow.Model()->SetOrder(QString());
  EXPECT_EQ(CursorWalk(), QList<int>({1, 2, 4, 5}));
  EXPECT_EQ(GridRecords(), CursorWalk());
  // Choosing a row in the grid moves the record the print job starts from.
  FWindow.Grid()->setCurrentIndex(FWindow.Model()->index(2, 1));
  // Row 2 of the unordered filtered view (records 1, 2, 4, 5) is record 4. FocusedIndex reports
  // the grid row, 2.
  EXPECT_EQ(FTable.RecNo(), 4);
  EXPECT_EQ(FTable.FocusedIndex(), 2);
}

TEST_F(TDataWindowTest, SettingsRoundTripThroughTheDocument)
{
  TGridFilter filter;
  filter.FField = "field2";
  filter.FOperator = TGridFilter::TOperator::Equals;
  filter.FValue = "中文";
  FWindow.Model()->SetFilter(filter);
  FWindow.rgPrintPos1->button(1)->setChecked(true);
  FWindow.cbPrintOnce1->setChecked(true);
  // The surrounding spaces are trimmed when the setting is written, as the FdataImportFile1 check
  // shows.
  FWindow.Edit_ImportFileName1->setText("  /tmp/x.csv ");
  FWindow.WriteSetting();
  EXPECT_TRUE(FDoc.FSettingChanged);
  EXPECT_EQ(FDoc.FDataPrintPos1, 1);
  EXPECT_EQ(FDoc.FDataPrintOnce1, 1);
  EXPECT_EQ(FDoc.FdataImportFile1, "/tmp/x.csv");
  // The filter is stored as a string of uppercase hex digit pairs.
  EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2})+$").match(FDoc.FdataFilterText).hasMatch());

  TFmData other;
  other.SetLabelPrint(&FDoc);
  other.ReadSetting();
  EXPECT_EQ(other.Model()->Filter().FValue, "中文");
  EXPECT_EQ(other.rgPrintPos1->checkedId(), 1);
  // "4G7B" is not hex because G is not a hex digit, so reading it yields an empty filter instead
  // of an error.
  FDoc.FdataFilterText = "4G7B";
  other.ReadSetting();
  EXPECT_TRUE(other.Model()->Filter().IsEmpty());
  // Valid hex of JSON naming a field the table lacks also yields an empty filter.
  FDoc.FdataFilterText = QString::fromLatin1(QByteArray("{\"field\":\"nofield\"}").toHex());
  other.ReadSetting();
  EXPECT_TRUE(other.Model()->Filter().IsEmpty());
}

// Each case starts from the same three records: no count, count 2 and count 0. NoPrint removes the
// empty and zero counts, Print removes the printed record, and All removes everything.
TEST_F(TDataWindowTest, ClearKinds)
{
  struct TCase {
    TFmData::TClearKind Kind;
    QStringList Left;
  };
  const std::vector<TCase> cases = {{TFmData::TClearKind::NoPrint, {"printed"}},
                                    {TFmData::TClearKind::Print, {"empty", "zero"}},
                                    {TFmData::TClearKind::All, {}}};
  for (const TCase& c : cases) {
    FTable.Reopen();
    AddRecord("empty");
    AddRecord("printed", 2);
    AddRecord("zero", 0);
    // With IDNO the triggered action asks and then removes nothing, so all 3 records remain.
    FAnswer = IDNO;
    (c.Kind == TFmData::TClearKind::All ? FWindow.ActionClearAll : c.Kind == TFmData::TClearKind::Print
                                                                       ? FWindow.ActionClearPrint
                                                                       : FWindow.ActionClearNoPrint)->trigger();
    EXPECT_EQ(FTable.RecordCount(), 3);
    FAnswer = IDYES;
    // ClearRecords is called directly here, with FAnswer back at IDYES, so the question is
    // answered yes.
    FWindow.ClearRecords(c.Kind);
    EXPECT_EQ(Field1s(), c.Left);
    EXPECT_EQ(FWindow.Model()->rowCount(), c.Left.size());
  }
}

TEST_F(TDataWindowTest, LocateFirstUnprinted)
{
  AddRecord("a", 1);
  AddRecord("b", 3);
  AddRecord("c");
  AddRecord("d", 0);
  // Records a and b have counts. Record c, with no count, is the first unprinted one, so the
  // cursor lands on 3 ahead of d's zero.
  FWindow.LocateFirstNoPrint();
  EXPECT_EQ(FTable.RecNo(), 3);
  FTable.Reopen();
  AddRecord("a", 1);
  AddRecord("b", 1);
  FTable.SetRecNo(1);
  FWindow.LocateFirstNoPrint();
  // When every record has a count, the cursor here ends on record 2, the last one, rather than
  // staying on record 1.
  EXPECT_EQ(FTable.RecNo(), 2);
}

TEST_F(TDataWindowTest, ExportsFromTheWindow)
{
  AddRecord("中文", 1);
  FWindow.ExportText(Path("out.txt"));
  // The text line is field1 followed by 19 tab separators for empty columns, ending in CRLF. The
  // print count does not appear in it.
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), QStringLiteral("中文").toUtf8() + QByteArray(19, '\t') + "\r\n");
  FWindow.ExportExcel(Path("out.xlsx"));
  TDataTable back;
  // The column list maps the first sheet column to print_cnt, skips the second, and maps the third
  // to field1, which matches where the workbook export puts these fields.
  ImportExcelToDataSet(Path("out.xlsx"), back, {"print_cnt", "", "field1"}, 1, 0, false, false, FWindow.FExcelUi);
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(back.Value(0, TDataTable::FieldIndex("print_cnt")), 1);
  EXPECT_EQ(back.Value(0, TDataTable::FieldIndex("field1")), "中文");
}

// Escape in the sheet picker: the rows, the current record and the recorded import file stay.
TEST_F(TDataWindowTest, EscapeInTheSheetPickerChangesNothing)
{
  AddRecord("keep1");
  AddRecord("keep2");
  FTable.SetRecNo(2);
  FWindow.Edit_ImportFileName1->setText("before.csv");
  TDataTable book;
  book.Append();
  book.SetFieldText("field1", "new");
  book.Post();
  ExportDataSetToExcel(Path("in.xlsx"), QString(), book, {"field1"});
  // The real Excel UI shows the sheet picker as a modal dialog. TModalAnswers answers it by
  // pressing Escape, and Wait makes sure the handler ran.
  FWindow.FExcelUi = DefaultExcelImportUi();
  bool pickerShown = false;
  TModalAnswers answers;
  answers.Add([&](QWidget* dialog) {
    pickerShown = dialog->inherits("TFmSelectSheet");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  FWindow.ImportFile(TFmData::TImportKind::Excel, Path("in.xlsx"));
  answers.Wait();
  EXPECT_TRUE(pickerShown);
  EXPECT_EQ(Field1s(), QStringList({"keep1", "keep2"}));
  EXPECT_EQ(FTable.RecNo(), 2);
  EXPECT_EQ(FWindow.Edit_ImportFileName1->text(), "before.csv");
  EXPECT_EQ(FWindow.Model()->rowCount(), 2);
}

// An import that is refused or fails, by hand or automatic, leaves the records, their print marks and
// the current record as they were. A file over the limit is refused from its size: the sparse file
// here would take long to read.
TEST_F(TDataWindowTest, ARefusedOrFailedImportKeepsTheRecordsAndTheirPrintMarks)
{
  AddRecord("printed", 2);
  FTable.SetFieldText("print_time", "2026-12-01 10:00:00");
  FTable.Post();
  AddRecord("not printed");
  FTable.SetRecNo(2);
  const QByteArray before = FTable.SaveToStream();
  QFile huge(Path("huge.csv"));
  // The file is one byte over 2 GiB but sparse, so creating it is quick. huge.txt links to it so
  // the text import sees the same size.
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(2) << 30) + 1));
  huge.close();
  ASSERT_TRUE(QFile::link(Path("huge.csv"), Path("huge.txt")));
  WriteFileBytes(Path("bad.xlsx"), "not a workbook");
  // A directory named like a CSV file is the failing input for the fourth case.
  ASSERT_TRUE(QDir().mkpath(Path("folder.csv")));
  const struct {
    TFmData::TImportKind Kind;
    const char* File;
  } cases[] = {{TFmData::TImportKind::Csv, "huge.csv"},
               {TFmData::TImportKind::Text, "huge.txt"},
               {TFmData::TImportKind::Excel, "bad.xlsx"},
               {TFmData::TImportKind::Csv, "folder.csv"}};
  for (const auto& c : cases) {
    // Comparing whole streams checks the print counts and the print time as well as field1.
    EXPECT_THROW(FWindow.ImportFile(c.Kind, Path(c.File)), EVantrelError) << c.File;
    EXPECT_EQ(FTable.SaveToStream(), before) << c.File;
    EXPECT_EQ(FTable.RecNo(), 2) << c.File;
  }
  FWindow.Check_AutoImport1->setChecked(true);
  for (const char* file : {"huge.csv", "bad.xlsx"}) {
    FDoc.FdataImportFile1 = Path(file);
    // The timer path does not throw. It leaves the table and the current record unchanged for both
    // an oversized file and a broken file.
    FWindow.Timer1Timer();
    EXPECT_EQ(FTable.SaveToStream(), before) << file;
    EXPECT_EQ(FTable.RecNo(), 2) << file;
  }
  EXPECT_EQ(FWindow.Model()->rowCount(), 2);
}

// A million records come in from a CSV file and go out and back in through the label file; one more,
// a header row above them, is refused by the CSV and the workbook import alike, naming the limit, and
// the table stays as it was.
TEST_F(TDataWindowTest, ImportsPastTheRecordLimitAreRefusedNamingIt)
{
  AddRecord("kept");
  const QByteArray before = FTable.SaveToStream();
  // million.csv holds exactly KMaxRecords lines, and header.csv holds one line more.
  const QByteArray lines = QByteArray("a\n").repeated(TDataTable::KMaxRecords);
  WriteFileBytes(Path("million.csv"), lines);
  WriteFileBytes(Path("header.csv"), "code\n" + lines);
  lxw_workbook_options options{};
  // constant_memory streams rows to disk as they are written, keeping a million-row workbook small
  // in memory. Row 0 is the header, followed by KMaxRecords numbered rows.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(QFile::encodeName(Path("header.xlsx")).constData(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  worksheet_write_string(sheet, 0, 0, "code", nullptr);
  for (lxw_row_t row = 1; row <= lxw_row_t(TDataTable::KMaxRecords); ++row)
    worksheet_write_number(sheet, row, 0, row, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  // The CSV import throws, and ThrownMessage returns the text of the exception.
  EXPECT_EQ(ThrownMessage([&] { FWindow.ImportFile(TFmData::TImportKind::Csv, Path("header.csv")); }),
            "The data table holds at most 1,000,000 records");
  EXPECT_EQ(FTable.SaveToStream(), before);
  QStringList rowErrors;
  // On a busy machine the sanitized build reads a million rows in about the CPU time a user's workbook
  // may take: the test gives it more.
  FWindow.FExcelUi.CpuSeconds = 60;
  FWindow.FExcelUi.SelectSheet = [](const QStringList&) { return 1; };
  FWindow.FExcelUi.ShowRowError = [&rowErrors](const QString& message) { rowErrors << message; };
  // The Excel import does not throw. It reports through ShowRowError, naming row 1000001, the
  // first row past the limit, and adds no rows.
  FWindow.ImportFile(TFmData::TImportKind::Excel, Path("header.xlsx"));
  EXPECT_EQ(rowErrors, QStringList("第 1000001 行数据无法导入, The data table holds at most 1,000,000 records"));
  EXPECT_EQ(FTable.SaveToStream(), before);

  // Exactly KMaxRecords rows are accepted. The table is emptied before loading, so the final count
  // comes from the saved label file.
  FWindow.ImportFile(TFmData::TImportKind::Csv, Path("million.csv"));
  ASSERT_EQ(FTable.RecordCount(), TDataTable::KMaxRecords);
  FDoc.SaveToFile(Path("million.mpt"));
  FTable.Reopen();
  FDoc.LoadFromFile(Path("million.mpt"));
  EXPECT_EQ(FTable.RecordCount(), TDataTable::KMaxRecords);
}

// The grid follows changes made elsewhere as soon as the event loop runs: a print moves the current
// record and raises print counts, rows copied in by another dialog appear.
TEST_F(TDataWindowTest, TheGridFollowsPrintsAndRowsAddedElsewhere)
{
  TRecordingPrinterDevice printer;
  // Printing goes to the recording device. The device is reset after the print so later tests do
  // not inherit it.
  SetProcessPrinterDevice(&printer);
  FDoc.FPaperWidth = FDoc.FWidth = 40_mm;
  FDoc.FPaperHeight = FDoc.FHeight = 20_mm;
  FDoc.FPrinterName = "Label300";
  // The text item references field1, so each label reads a record.
  FDoc.AddItem(std::make_unique<TLabelText>(&FDoc))->SetText("[#(field1)#]");
  FDoc.FDataMoveStep1 = 1;
  for (const char* v : {"a", "b", "c", "d"})
    AddRecord(v);
  FTable.First();
  FWindow.RefreshGrid();
  QSignalSpy repaint(FWindow.Model(), &QAbstractItemModel::dataChanged);
  // Two labels are printed from record 1, advancing one record each time. The cursor then sits on
  // record 3, and row 1, column 1 shows record 2's print count of 1.
  FDoc.Print(1, 2, false, 0, QDate::currentDate(), false);
  SetProcessPrinterDevice(nullptr);
  // The grid updates only when the event loop runs, so without this the checks below would see the
  // old state.
  QCoreApplication::processEvents();
  EXPECT_FALSE(repaint.isEmpty());
  EXPECT_EQ(FTable.RecNo(), 3);
  EXPECT_EQ(FWindow.Grid()->currentIndex().row(), 2);
  EXPECT_EQ(FWindow.Model()->index(1, 1).data().toInt(), 1);

  // Rows are appended straight into the table, bypassing the window. Afterwards the grid shows 6
  // rows, the current row is the last appended, and column 3 shows field1.
  for (const char* v : {"e", "f"}) {
    FTable.Append();
    FTable.SetFieldText("field1", v);
    FTable.Post();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(FWindow.Model()->rowCount(), 6);
  EXPECT_EQ(FWindow.Grid()->currentIndex().row(), 5);
  EXPECT_EQ(FWindow.Model()->index(5, 3).data().toString(), "f");
}

TEST_F(TDataWindowTest, AutoImportPicksUpAChangedFile)
{
  EXPECT_TRUE(FWindow.Timer1()->isActive());
  // The watch interval is 3000 ms.
  EXPECT_EQ(FWindow.Timer1()->interval(), 3000);
  const QString file = Path("watch.CSV");
  WriteFileBytes(file, "one\r\ntwo\r\n");
  FDoc.FdataImportFile1 = file;
  FWindow.Timer1Timer();
  EXPECT_TRUE(FTable.IsEmpty()) << "auto import is off";
  FWindow.Check_AutoImport1->setChecked(true);
  FWindow.Timer1Timer();
  EXPECT_EQ(Field1s(), QStringList({"one", "two"}));
  AddRecord("added");
  // The file's modification time is unchanged, so this tick imports nothing and "added" survives.
  FWindow.Timer1Timer();
  EXPECT_EQ(Field1s(), QStringList({"one", "two", "added"})) << "unchanged file time";
  WriteFileBytes(file, "three\r\n");
  QFile touched(file);
  ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
  // The time is moved 60 seconds ahead, so it differs from the stored time even if the rewrite
  // fell within the same second.
  ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  touched.close();
  FWindow.Timer1Timer();
  EXPECT_EQ(Field1s(), QStringList({"three"}));
  EXPECT_EQ(FWindow.Model()->rowCount(), 1);
}

// A pipe or a device named as the import file is skipped at once: the timer never blocks the window.
TEST_F(TDataWindowTest, AutoImportSkipsPipesAndDevices)
{
  const QString fifo = Path("pipe.csv");
  // Reading a FIFO with no writer would block, which is the case the skip must catch.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString toZero = Path("zero.txt");
  ASSERT_TRUE(QFile::link("/dev/zero", toZero));
  FWindow.Check_AutoImport1->setChecked(true);
  AddRecord("kept");
  // A FIFO, a link to a device and a device path are each skipped, leaving "kept" in place.
  for (const QString& file : {fifo, toZero, QString("/dev/urandom")}) {
    FDoc.FdataImportFile1 = file;
    FWindow.Timer1Timer();
    EXPECT_EQ(Field1s(), QStringList({"kept"})) << file.toStdString();
  }
}

TEST_F(TDataWindowTest, AutoImportOfABadFileIsNotRepeated)
{
  const QString file = Path("bad.xlsx");
  WriteFileBytes(file, "not a workbook");
  FDoc.FdataImportFile1 = file;
  FWindow.Check_AutoImport1->setChecked(true);
  FWindow.Timer1Timer();
  // The failed file's time is still recorded, so the next tick sees no change.
  EXPECT_NE(FDoc.FdataLastModiDate1, 0);
  AddRecord("kept");
  FWindow.Timer1Timer();
  EXPECT_EQ(Field1s(), QStringList({"kept"}));
}

// A table of 100,000 records built from its stream, which is quicker than appending each.
void FillLarge(TDataTable& table, int count)
{
  TDataTable one;
  one.Append();
  one.SetFieldText("field1", "line");
  one.Post();
  // The bytes of an empty table's stream are taken as the header. The rest of a one-record stream
  // is taken as one record's bytes. Concatenating them assumes a stream is a header followed by
  // its records.
  const QByteArray header = TDataTable().SaveToStream();
  const QByteArray record = one.SaveToStream().mid(header.size());
  QByteArray stream = header;
  for (int i = 0; i < count; ++i)
    stream += record;
  table.LoadFromStream(stream);
}

// Records 1 and 100000 get a two-line field2. Only rows in view are fitted, so record 100000's row
// grows only after scrolling, while row 50000 keeps the default height.
TEST_F(TDataWindowTest, LargeTableFitsOnlyRowsInView)
{
  FillLarge(FTable, 100000);
  for (int rec : {1, 100000}) {
    FTable.SetRecNo(rec);
    FTable.SetFieldText("field2", "two\nlines");
    FTable.Post();
  }
  FTable.SetRecNo(1);
  FWindow.resize(600, 400);
  FWindow.show();
  FWindow.RefreshGrid();
  QTableView* grid = FWindow.Grid();
  ASSERT_EQ(FWindow.Model()->rowCount(), 100000);
  const int standard = grid->rowHeight(1);
  EXPECT_EQ(standard, grid->verticalHeader()->defaultSectionSize());
  EXPECT_GT(grid->rowHeight(0), standard);
  EXPECT_EQ(grid->rowHeight(99999), standard);
  grid->scrollToBottom();
  EXPECT_GT(grid->rowHeight(99999), standard);
  EXPECT_EQ(grid->rowHeight(50000), standard);
  FWindow.hide();
}

// The data window on the shared rows of a real settings database: the document reads the process's
// current data set, as the main document does.
class TSharedDataWindowTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The tests write to a copy of the database, not to the one beside the binary.
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    Open(true);
  }
  void TearDown() override
  {
    // The window and the TdmBar are destroyed before the process table is emptied, so the next
    // test starts with no rows.
    FWindow.reset();
    FDm.reset();
    ProcessDataTable().Reopen();
    TProgramDirTest::TearDown();
  }
  void Open(bool shareData)
  {
    // The old window is destroyed before the old TdmBar, and both are rebuilt with the given
    // shareData.
    FWindow.reset();
    FDm.reset();
    FDm = std::make_unique<TdmBar>(shareData);
    FWindow = std::make_unique<TFmData>();
    FWindow->SetLabelPrint(&FDoc);
    FWindow->FAskYesNo = [](const QString&, const QString&) { return IDYES; };
  }
  QStringList Shown() const
  {
    QStringList values;
    for (int r = 0; r < FDm->qrData_A.RecordCount(); ++r)
      values << FDm->qrData_A.Value(r, TDataTable::FieldIndex("field1")).toString();
    return values;
  }
  // Queries tb1 directly, so it shows what the database holds, independent of qrData_A.
  QStringList Stored() const { return QueryColumn(FDm->connLite(), "select field1 from tb1"); }

  TLabelPrint FDoc;
  std::unique_ptr<TdmBar> FDm;
  std::unique_ptr<TFmData> FWindow;
};

TEST_F(TSharedDataWindowTest, ImportAddsToTheSharedRowsAndClearingDeletesThemForGood)
{
  FDm->cmdGenData("tb1", "field1", "old");
  WriteFileBytes(Path("in.csv"), "a,1\r\nb,2\r\n");
  // With shared data the import adds after "old" instead of replacing it.
  FWindow->ImportFile(TFmData::TImportKind::Csv, Path("in.csv"));
  EXPECT_EQ(Shown(), QStringList({"old", "a", "b"}));
  EXPECT_EQ(FWindow->Model()->rowCount(), 3);
  FDm->qrData_A.SetRecNo(2);
  FDm->qrData_A.SetFieldValue("print_cnt", 1);
  FDm->qrData_A.Post();

  // Reopening shows the rows and record 2's count came from the database. NoPrint then removes
  // "old" and "b", and reopening confirms they are gone from tb1.
  Open(true);
  EXPECT_EQ(Shown(), QStringList({"old", "a", "b"}));
  FWindow->ClearRecords(TFmData::TClearKind::NoPrint);
  EXPECT_EQ(Shown(), QStringList({"a"}));
  Open(true);
  EXPECT_EQ(Shown(), QStringList({"a"}));
}

TEST_F(TSharedDataWindowTest, AnImportRefusedByTheUniqueIndexKeepsTheRowsBeforeOnBothSides)
{
  ASSERT_TRUE(QSqlQuery(FDm->connLite()).exec("create unique index tb1_field1 on tb1(field1)"));
  WriteFileBytes(Path("in.txt"), "a\r\nb\r\na\r\nc\r\n");
  // The third line repeats "a" and breaks the unique index. The rows before it stay in both tb1
  // and the table, and "c" is never added.
  EXPECT_THROW(FWindow->ImportFile(TFmData::TImportKind::Text, Path("in.txt")), EDatabaseError);
  EXPECT_EQ(Stored(), QStringList({"a", "b"}));
  EXPECT_EQ(Shown(), Stored());
  EXPECT_EQ(FWindow->Model()->rowCount(), 2);
}

// The sheet picker and the row error run their own event loops, where the print service may write
// print counts: the import's transaction must not be open while they are shown.
TEST_F(TSharedDataWindowTest, AnExcelImportShowsItsDialogsOutsideItsTransaction)
{
  ASSERT_TRUE(QSqlQuery(FDm->connLite()).exec("create unique index tb1_field1 on tb1(field1)"));
  TDataTable book;
  for (const char* v : {"a", "b", "a", "c"}) {
    book.Append();
    book.SetFieldText("field1", v);
    book.Post();
  }
  ExportDataSetToExcel(Path("in.xlsx"), QString(), book, {"field1"});
  FWindow->Check_IgnoreFirstLine1->setChecked(true);
  // A connection inside a transaction cannot begin another.
  const auto printCountWritten = [this] {
    QSqlDatabase db = FDm->connLite();
    const bool free = db.transaction();
    if (free) {
      EXPECT_TRUE(QSqlQuery(db).exec("update tb1 set print_cnt = 7 where field1 = 'a'"));
      EXPECT_TRUE(db.commit());
    }
    return free;
  };
  bool freeAtPicker = false;
  bool freeAtError = false;
  QString rowError;
  FWindow->FExcelUi.SelectSheet = [&](const QStringList&) {
    freeAtPicker = printCountWritten();
    return 1;
  };
  FWindow->FExcelUi.ShowRowError = [&](const QString& message) {
    rowError = message;
    freeAtError = printCountWritten();
  };
  FWindow->ImportFile(TFmData::TImportKind::Excel, Path("in.xlsx"));
  EXPECT_TRUE(freeAtPicker);
  EXPECT_TRUE(freeAtError);
  // With the header skipped, sheet row 4 is the duplicate "a". The rows before it stay, and "c" is
  // not imported.
  EXPECT_TRUE(rowError.startsWith(QStringLiteral("第 4 行数据无法导入, "))) << rowError.toStdString();
  EXPECT_EQ(Stored(), QStringList({"a", "b"}));
  EXPECT_EQ(Shown(), Stored());
  Open(true);
  // Record 0 is "a". The count written during a dialog survived the import.
  EXPECT_EQ(FDm->qrData_A.Value(0, TDataTable::FieldIndex("print_cnt")).toInt(), 7);
}

TEST_F(TSharedDataWindowTest, WithSharedDataOffNothingReachesTheSettingsDatabase)
{
  // With shared data off, the import fills the process table. The Print clear removes nothing
  // because no record has been printed, and neither tb1 nor qrData_A receives rows.
  Open(false);
  WriteFileBytes(Path("in.csv"), "a\r\nb\r\n");
  FWindow->ImportFile(TFmData::TImportKind::Csv, Path("in.csv"));
  FWindow->ClearRecords(TFmData::TClearKind::Print);
  EXPECT_EQ(ProcessDataTable().RecordCount(), 2);
  EXPECT_TRUE(Stored().isEmpty());
  EXPECT_TRUE(Shown().isEmpty());
}

} // namespace
