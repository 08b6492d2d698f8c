/*
 * Tests the print-record browser TFmDataBrow over its own TdmMaster store. Rows go into LabelLog
 * with chosen print times. SetList names the table and the save items that give its columns,
 * ActionSearchExecute fills viewS and lblCount for the range in dateStart and dateEnd, and
 * ActionExportExecute writes a workbook. The FChooseFile and FShowMessage hooks are replaced so no
 * dialog opens, and WorkbookRows reads the file back. Paging tests size their data from
 * TQueryRows' page constants, so the browser has to fetch beyond what it keeps at once.
 * TDataBrowProgramTest starts the whole program with a recording printer, prints, then opens the
 * browser from the main window, answering each modal window through AnswerModal.
 */
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "formats/UWorkbookReader.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "tests/model/URecordingPrinterDevice.h"
#include "workflows/UPrintCountData.h"
#include "workflows/UProgramBlock.h"
#include "workflows/data/UQueryRows.h"
#include "workflows/sources/UDataBrow.h"

namespace {

using TSaveItems = std::vector<std::unique_ptr<TLabelSaveItem>>;

// The first item takes field1 through its expression, the second stores a constant text, and the
// grid's headers show their captions.
TSaveItems SaveItems()
{
  TSaveItems items;
  items.push_back(std::make_unique<TLabelSaveItem>("SN_200", QString::fromUtf8("条码"), "[#(field1)#]"));
  items.push_back(std::make_unique<TLabelSaveItem>("FIELD_50_02", QString::fromUtf8("批次"), QString::fromUtf8("批次-中")));
  return items;
}

QString Cell(const QTableView& grid, int row, int column)
{
  return grid.model()->index(row, column).data().toString();
}

QString Header(const QTableView& grid, int column)
{
  return grid.model()->headerData(column, Qt::Horizontal).toString();
}

// Every cell of the grid's visible columns, row by row, joined by "|".
QStringList VisibleRows(const QTableView& grid)
{
  QStringList rows;
  for (int r = 0; r < grid.model()->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
      if (!grid.isColumnHidden(c))
        cells << Cell(grid, r, c);
    rows << cells.join('|');
  }
  return rows;
}

QStringList WorkbookRows(const QString& file)
{
  // Only the first sheet is read, and every used row is joined by "|", so row 0 is the header row.
  const auto book = TWorkbookReader::Open(file);
  book->SelectSheet(0);
  const TSheetRange range = book->UsedRange();
  QStringList rows;
  for (int r = 0; r < range.RowCount; ++r)
    rows << book->RowTexts(range.FirstRow + r).join('|');
  return rows;
}

// A print-record store of its own with rows printed at chosen times.
class TDataBrowTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // Each test gets a fresh data.db3 holding an empty LabelLog.
    FMaster = std::make_unique<TdmMaster>(Path("data.db3"));
    FMaster->CreateTable("LabelLog");
  }

  void AddRow(const QString& code, const QString& printTime)
  {
    QSqlQuery q(QSqlDatabase::database(FMaster->ConnectionName()));
    q.prepare("insert into LabelLog (SN_200, FIELD_50_02, LABEL_DATE, PRINT_TIME) values (?, 'b', ?, ?)");
    q.addBindValue(code);
    // LABEL_DATE is the first ten characters of the print time, its yyyy-MM-dd date, and every
    // row's FIELD_50_02 is "b".
    q.addBindValue(printTime.left(10));
    q.addBindValue(printTime);
    ASSERT_TRUE(q.exec());
  }

  QStringList Search(TFmDataBrow& browser, QDate start, QDate end)
  {
    browser.dateStart->setDate(start);
    browser.dateEnd->setDate(end);
    browser.ActionSearchExecute();
    // Column 1 holds the code, and column 0 the row's number.
    QStringList codes;
    for (int r = 0; r < browser.viewS->model()->rowCount(); ++r)
      codes << Cell(*browser.viewS, r, 1);
    return codes;
  }

  std::unique_ptr<TdmMaster> FMaster;
};

TEST_F(TDataBrowTest, TheDateRangeIsClampedBeforeItSearches)
{
  for (const char* time : {"2024-01-01 00:00:00", "2024-03-05 12:00:00", "2024-07-01 23:59:59",
                           "2024-07-02 00:00:00", "2025-02-28 08:00:00"})
    AddRow(QString("C") + time, time);
  TFmDataBrow browser(nullptr, FMaster.get());
  // Both date boxes start on today.
  EXPECT_EQ(browser.dateStart->date(), QDate::currentDate());
  EXPECT_EQ(browser.dateEnd->date(), QDate::currentDate());
  browser.SetList("LabelLog", SaveItems());

  struct TCase {
    QDate Start, End, ShownEnd;
    QStringList Codes;
  };
  // The first case clamps 2024-01-01 to 2024-07-01, and that whole day is searched, so 23:59:59 is
  // found and 07-02 is not. In the third case, 31 August plus six months falls on 28 February
  // because the month has no 31st day.
  const TCase cases[] = {
    // Six months at most: the search runs to 1 July and the end box shows it.
    {{2024, 1, 1}, {2024, 9, 30}, {2024, 7, 1},
     {"C2024-01-01 00:00:00", "C2024-03-05 12:00:00", "C2024-07-01 23:59:59"}},
    // A start after the end gives that one day.
    {{2024, 3, 5}, {2024, 3, 1}, {2024, 3, 5}, {"C2024-03-05 12:00:00"}},
    // Six months from the last of August end on the last of February.
    {{2024, 8, 31}, {2025, 6, 1}, {2025, 2, 28}, {"C2025-02-28 08:00:00"}},
    {{2024, 7, 2}, {2024, 12, 31}, {2024, 12, 31}, {"C2024-07-02 00:00:00"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Search(browser, c.Start, c.End), c.Codes) << c.Start.toString().toStdString();
    EXPECT_EQ(browser.dateEnd->date(), c.ShownEnd) << c.Start.toString().toStdString();
    // The count label shows the number of records found.
    EXPECT_EQ(browser.lblCount->text(), QString::number(c.Codes.size()));
  }
}

// More records than the browser keeps in memory at once, with records of another day between them:
// every one in range is shown in order wherever the grid scrolls, and exported whole. Records
// printed after the search join at the next search.
TEST_F(TDataBrowTest, ManyRecordsAreShownAndExportedWhole)
{
  QSqlDatabase db = QSqlDatabase::database(FMaster->ConnectionName());
  QStringList expected;
  // One transaction keeps thousands of inserts quick.
  db.transaction();
  // With M = KPageRows × KKeptPages / 2, the loop adds 3M + 10 rows. Of these, M + 3 have i % 3 ==
  // 1 and fall in February, leaving 2M + 7 in range, which is more than the pages kept at once.
  for (int i = 0; i < 3 * int(TQueryRows::KPageRows * TQueryRows::KKeptPages / 2) + 10; ++i) {
    const bool inRange = i % 3 != 1;
    AddRow(QString("C%1").arg(i, 5, 10, QChar('0')), inRange ? "2024-03-02 10:00:00" : "2024-02-01 10:00:00");
    if (inRange)
      expected << QString("C%1").arg(i, 5, 10, QChar('0'));
  }
  db.commit();
  ASSERT_GT(expected.size(), int(TQueryRows::KPageRows * TQueryRows::KKeptPages));
  TFmDataBrow browser(nullptr, FMaster.get());
  browser.SetList("LabelLog", SaveItems());
  browser.resize(900, 560);
  browser.show();

  EXPECT_EQ(Search(browser, {2024, 3, 1}, {2024, 3, 2}), expected);
  EXPECT_EQ(browser.lblCount->text(), QString::number(expected.size()));
  const int last = int(expected.size()) - 1;
  // Far-apart rows are read in jumbled order, so the grid has to fetch pages beyond one kept
  // window.
  for (int row : {last, 0, last / 2, 1})
    EXPECT_EQ(Cell(*browser.viewS, row, 1), expected[row]) << row;
  EXPECT_EQ(Cell(*browser.viewS, last, 0), QString::number(last + 1));
  browser.viewS->scrollToBottom();
  QApplication::processEvents();

  AddRow("LATE", "2024-03-02 11:00:00");
  // A record printed after the search does not change the row count until the next search.
  EXPECT_EQ(browser.viewS->model()->rowCount(), int(expected.size()));
  browser.FShowMessage = [](const QString&, const QString&) {};
  browser.FChooseFile = [this] { return Path("many.xlsx"); };
  browser.ActionExportExecute();
  const QStringList rows = WorkbookRows(Path("many.xlsx"));
  // The export holds a header plus every found record, and LATE is not among them.
  ASSERT_EQ(rows.size(), expected.size() + 1);
  for (int row : {0, last / 2, last})
    EXPECT_TRUE(rows[row + 1].startsWith(expected[row] + "|b||2024-03-02 10:00:00")) << rows[row + 1].toStdString();

  browser.ActionSearchExecute();
  // The next search finds LATE after the last earlier record.
  EXPECT_EQ(Cell(*browser.viewS, last + 1, 1), "LATE");
}

// Items that store into one column, or into the user name, do not repeat it in the export; the
// header row is the same in every language.
TEST_F(TDataBrowTest, TheExportNamesEachColumnOnceInOneLanguage)
{
  // The row is dated today, the range the browser starts with, and the export below runs without a
  // search.
  AddRow("D1", QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00");
  TSaveItems items = SaveItems();
  // "sn_200" differs from SN_200 only in case, yet the header still names the column once.
  items.push_back(std::make_unique<TLabelSaveItem>("sn_200", QString::fromUtf8("又一个"), "x"));
  items.push_back(std::make_unique<TLabelSaveItem>("USER_NAME", QString::fromUtf8("用户"), "y"));
  for (const char* code : {"ENGLISH", "GERMAN"}) {
    gLang = new TGLang;
    ASSERT_TRUE(gLang->LoadFile(BinDir() + "/Language/" + TGLang::LanguageFileName(code)));
    {
      TFmDataBrow browser(nullptr, FMaster.get());
      browser.SetList("LabelLog", items);
      browser.FShowMessage = [](const QString&, const QString&) {};
      browser.FChooseFile = [this] { return Path("once.xlsx"); };
      browser.ActionExportExecute();
    }
    delete gLang;
    gLang = nullptr;
    const QStringList rows = WorkbookRows(Path("once.xlsx"));
    ASSERT_EQ(rows.size(), 2) << code;
    // The header names the table's columns, not the items' captions, so it is the same in English
    // and German.
    EXPECT_EQ(rows[0], "SN_200|FIELD_50_02|USER_NAME|PRINT_TIME") << code;
    EXPECT_TRUE(rows[1].startsWith("D1|b||")) << rows[1].toStdString();
  }
}

// Records deleted after the search leave their page shorter: the grid and the export show every
// remaining record once, on the page where the search found it, and the deleted ones as empty rows at
// the end of that page; the count stays.
TEST_F(TDataBrowTest, RecordsDeletedAfterTheSearchShowNoRecordTwice)
{
  const int pageRows = TQueryRows::KPageRows;
  const int pages = 7;
  QSqlDatabase db = QSqlDatabase::database(FMaster->ConnectionName());
  QStringList codes;
  db.transaction();
  for (int i = 0; i < pages * pageRows; ++i) {
    codes << QString("C%1").arg(i, 5, 10, QChar('0'));
    AddRow(codes.last(), "2024-03-02 10:00:00");
  }
  db.commit();
  TFmDataBrow browser(nullptr, FMaster.get());
  browser.SetList("LabelLog", SaveItems());
  browser.dateStart->setDate({2024, 3, 1});
  browser.dateEnd->setDate({2024, 3, 2});
  browser.ActionSearchExecute();

  // The first record and ten more of a page that sizing the columns has not read yet.
  QStringList deleted = codes.mid((pages - 2) * pageRows + 5, 10);
  deleted << codes[(pages - 2) * pageRows];
  for (const QString& code : deleted)
    ASSERT_TRUE(QSqlQuery(db).exec(QString("delete from LabelLog where SN_200 = '%1'").arg(code)));
  QStringList expected;
  // For each page, the expected rows are its remaining codes followed by empty codes, up to a full
  // page of KPageRows.
  for (int page = 0; page < pages; ++page) {
    QStringList kept = codes.mid(page * pageRows, pageRows);
    for (const QString& code : deleted)
      kept.removeOne(code);
    while (kept.size() < pageRows)
      kept << QString();
    expected << kept;
  }

  QStringList shown;
  for (int r = 0; r < browser.viewS->model()->rowCount(); ++r)
    shown << Cell(*browser.viewS, r, 1);
  EXPECT_EQ(shown, expected);
  // The count stays at the total found by the search, deleted records included.
  EXPECT_EQ(browser.lblCount->text(), QString::number(codes.size()));

  browser.FShowMessage = [](const QString&, const QString&) {};
  browser.FChooseFile = [this] { return Path("deleted.xlsx"); };
  browser.ActionExportExecute();
  const QStringList rows = WorkbookRows(Path("deleted.xlsx"));
  QStringList exported;
  for (qsizetype r = 1; r < rows.size(); ++r)
    exported << rows[r].section('|', 0, 0);
  EXPECT_EQ(exported, expected);
}

TEST_F(TDataBrowTest, ATableNameIsCheckedAndANeverPrintedLabelShowsNothing)
{
  TFmDataBrow browser(nullptr, FMaster.get());
  // Names holding ";", a space or a quote are each refused, and LabelLog survives the first of
  // them.
  for (const char* name : {"LabelLog; drop table LabelLog", "a b", "x\"y"})
    EXPECT_FALSE(Refusal([&] { browser.SetList(name, SaveItems()); }).isEmpty()) << name;
  EXPECT_TRUE(FMaster->IsTableExist("LabelLog"));

  // A table never printed to shows no rows and is not created.
  browser.SetList("NeverPrinted", SaveItems());
  EXPECT_EQ(browser.viewS->model()->rowCount(), 0);
  EXPECT_FALSE(FMaster->IsTableExist("NeverPrinted")) << "browsing creates nothing";

  QStringList messages;
  bool asked = false;
  browser.FShowMessage = [&](const QString& text, const QString&) { messages << text; };
  browser.FChooseFile = [&] { asked = true; return Path("never.xlsx"); };
  browser.ActionExportExecute();
  // With no records, the export reports empty data and never asks for a file.
  EXPECT_EQ(messages, QStringList{"数据为空"}) << "nothing to export is said, not a missing field";
  EXPECT_FALSE(asked);
}

TEST_F(TDataBrowTest, ScreenshotWithTheShippedTexts)
{
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
  for (int i = 1; i <= 3; ++i)
    AddRow(QString("6901234%1").arg(i), now);
  for (const char* code : {"ENGLISH", "PORTUGAL", "KOREAN", "TRADITIONAL", "GERMAN", "CHINESE"}) {
    gLang = new TGLang;
    // Every shipped language gives a title, and only Chinese is checked word for word and
    // photographed.
    ASSERT_TRUE(gLang->LoadFile(BinDir() + "/Language/" + TGLang::LanguageFileName(code)));
    TFmDataBrow browser(nullptr, FMaster.get());
    browser.SetList("LabelLog", SaveItems());
    EXPECT_FALSE(browser.windowTitle().isEmpty()) << code;
    if (QString(code) == "CHINESE") {
      EXPECT_EQ(browser.windowTitle(), QString::fromUtf8("数据浏览"));
      EXPECT_EQ(Header(*browser.viewS, 1), QString::fromUtf8("条码"));
      Shoot(browser, "vantrel-data-brow");
    }
    delete gLang;
    gLang = nullptr;
  }
}

// Answers the next modal window once it shows.
void AnswerModal(std::function<void(QWidget*)> answer)
{
  // The timer polls every 10 ms. It is armed before the trigger because the modal window's event
  // loop blocks the caller, and it keeps running inside that loop. It stops and deletes itself
  // before answering, so it answers exactly one window.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      answer(w);
    }
  });
  timer->start();
}

// The program as it starts, with a label whose save strategy keeps each printed code.
class TDataBrowProgramTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The program reads kolo.db3 and the Chinese language file from its own folder.
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    QDir().mkpath(Path("Language"));
    ASSERT_TRUE(QFile::copy(BinDir() + "/Language/chinese.txt", Path("Language/chinese.txt")));
    // Printing goes to FPrinter, which records each page.
    SetProcessPrinterDevice(&FPrinter);
    TDataTable table;
    // Two records, A-1 and A-2, each print as one page showing field1. Their codes are kept in
    // LabelLog through the two save items.
    for (const char* code : {"A-1", "A-2"}) {
      table.Append();
      table.SetFieldText("field1", code);
      table.Post();
    }
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#(field1)#]");
    doc.FSaveTableName = "LabelLog";
    doc.SaveItems() = SaveItems();
    doc.SaveToFile(Path("log.mpt"));
    FProgram = std::make_unique<TProgramBlock>();
    // The program starts with log.mpt opened, and processing events lets its main window finish
    // starting.
    FProgram->StartUp({Path("log.mpt")});
    QApplication::processEvents();
  }
  void TearDown() override
  {
    // The program is destroyed first, while the recording device it was given still exists.
    FProgram.reset();
    SetProcessPrinterDevice(nullptr);
    TProgramDirTest::TearDown();
  }

  void Trigger(const char* action)
  {
    // The action is found by object name on the main window, and its window is answered by the
    // timer armed beforehand.
    FProgram->MainWindow()->findChild<QAction*>(action)->trigger();
    QApplication::processEvents();
  }

  TRecordingPrinterDevice FPrinter;
  std::unique_ptr<TProgramBlock> FProgram;
};

TEST_F(TDataBrowProgramTest, TheBrowserShowsAndExportsTheRecordsAPrintJobStored)
{
  AnswerModal([](QWidget* w) {
    // The count dialog is answered with two records, which print two pages.
    auto* count = qobject_cast<TFmPrintCountData*>(w);
    ASSERT_TRUE(count);
    count->txtRecordCount->setValue(2);
    count->accept();
  });
  Trigger("ActionPrint");
  ASSERT_EQ(FPrinter.Pages.size(), 2u);

  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  QStringList shown, messages;
  // Everything is read inside the browser's modal loop, since the window is gone once it is
  // rejected.
  AnswerModal([&](QWidget* w) {
    auto* browser = qobject_cast<TFmDataBrow*>(w);
    ASSERT_TRUE(browser);
    QStringList headers;
    for (int c = 0; c < browser->viewS->model()->columnCount(); ++c)
      if (!browser->viewS->isColumnHidden(c))
        headers << Header(*browser->viewS, c);
    shown = QStringList{headers.join('|')} + VisibleRows(*browser->viewS);
    browser->FShowMessage = [&](const QString& text, const QString& caption) { messages << caption + ":" + text; };
    for (const char* name : {"export.xlsx", "export.xls"}) {
      browser->FChooseFile = [this, name] { return Path(name); };
      browser->ActionExportExecute();
    }
    browser->reject();
  });
  Trigger("ActionBrowData");

  ASSERT_EQ(shown.size(), 3);
  // The visible headers are the row number, the two captions, the label date and the print date.
  EXPECT_EQ(shown[0], QString::fromUtf8("序号|条码|批次|标签日期|打印日期"));
  for (int r = 0; r < 2; ++r) {
    const QStringList cells = shown[1 + r].split('|');
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.mid(0, 4), QStringList({QString::number(r + 1), QString("A-%1").arg(r + 1), QString::fromUtf8("批次-中"), today}));
    EXPECT_TRUE(cells[4].startsWith(today)) << cells[4].toStdString();
  }
  // Each of the two exports reports that it finished.
  EXPECT_EQ(messages, QStringList(2, QString::fromUtf8("数据导出:导出完成")));
  for (const char* name : {"export.xlsx", "export.xls"}) {
    const QStringList rows = WorkbookRows(Path(name));
    ASSERT_EQ(rows.size(), 3) << name;
    // Headers name the record table's columns, in one language whatever the window's.
    EXPECT_EQ(rows[0], "SN_200|FIELD_50_02|USER_NAME|PRINT_TIME") << name;
    for (int r = 1; r <= 2; ++r) {
      // USER_NAME is empty because the job had no user.
      EXPECT_TRUE(rows[r].startsWith(QString("A-%1|").arg(r) + QString::fromUtf8("批次-中||") + today)) << name << " "
                                                                                                         << rows[r].toStdString();
    }
  }

  // Without a save-table name there is no strategy to browse.
  FProgram->MainWindow()->aLabelPrint->FSaveTableName.clear();
  // Without a save-table name, the browse action shows an error box instead of the browser.
  QString refusal;
  AnswerModal([&refusal](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    refusal = box->windowTitle() + ":" + box->text();
    box->accept();
  });
  Trigger("ActionBrowData");
  EXPECT_EQ(refusal, QString::fromUtf8("错误:该标签未设置数据保存"));
}

} // namespace
