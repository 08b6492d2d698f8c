/*
 * Exercises the main designer window as TProgramBlock starts it inside a temporary program
 * directory. The tests cover start-up and shutdown order, files named on the command line,
 * languages, zoom and rulers, and the questions asked before a modified label is dropped. They
 * also cover the list and strategy editors, printing to private CUPS queues, and the interplay
 * with the data window, the print service and label-file locks. The fixture copies the database
 * and language files in; Start records each start and stop step in FSteps; TearDown releases the
 * program. Dialogs are answered by TModalAnswers entries added before the action that opens them,
 * followed by Wait.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <map>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

#include "CupsOutput.h"
#include "PrintServerClient.h"
#include "PrivateCups.h"
#include "tests/barcode/Barcode2DDecode.h"
#include "TestSupport.h"
#include "UDataRows.h"
#include "designer/ULabelDesign.h"
#include "designer/UMainDesign.h"
#include "designer/UVecRuler.h"
#include "designer/UVecScrollBox.h"
#include "elements/ULabelBar2D.h"
#include "elements/ULabelText.h"
#include "formats/UAnsiCodePage.h"
#include "formats/UDataTable.h"
#include "ui/UFmLog.h"
#include "ui/ULabelFileWait.h"
#include "platform/ULockHolder.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelSearchSet.h"
#include "workflows/UPrintCountData.h"
#include "workflows/UProgramBlock.h"
#include "workflows/data/UData.h"
#include "workflows/data/UDataGridModel.h"
#include "workflows/editors/UContent.h"
#include "workflows/editors/ULabelCheckList.h"
#include "workflows/editors/UParas.h"
#include "workflows/scan/USearchSet.h"
#include "workflows/scan/USearchWork.h"
#include "workflows/service/UPrintServer.h"
#include "workflows/sources/USaveItems.h"

namespace {

class TFmMainDesignTest : public TProgramDirTest {
protected:
  // The program reads its database and language texts from the test directory, so each test gets a
  // copy of the database and of the Chinese and English files; other languages are copied only by
  // the test that needs them.
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    QDir().mkpath(Path("Language"));
    for (const char* name : {"chinese.txt", "english.txt"})
      ASSERT_TRUE(QFile::copy(BinDir() + "/Language/" + name, Path(QString("Language/") + name)));
  }
  // The program is released before the base class tears down, so it shuts down while the directory
  // it started in still exists.
  void TearDown() override
  {
    FProgram.reset();
    TProgramDirTest::TearDown();
  }

  // Each step name the program block reports is appended to FSteps, which the start-up and
  // shutdown tests compare against a fixed order. Processing events once lets work queued during
  // start-up run before the test inspects the window.
  TFmMainDesign* Start(const QStringList& args = {})
  {
    FProgram = std::make_unique<TProgramBlock>([this](const QString& step) { FSteps << step; });
    FProgram->StartUp(args);
    QApplication::processEvents();
    return FProgram->MainWindow();
  }

  // A label with nothing but its width set, saved in the test directory; the full path is
  // returned.
  QString SaveLabel(const QString& name, TLength width)
  {
    TLabelPrint doc;
    doc.FWidth = width;
    doc.SaveToFile(Path(name));
    return Path(name);
  }

  // A label whose text shows field1 of the current record, with a data table of its own rows.
  QString SaveDataLabel(const QString& name, const QStringList& field1s, const QString& autoImportFile = {})
  {
    TDataTable table;
    AppendField1Rows(table, field1s);
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.FdataAutoImport1 = !autoImportFile.isEmpty();
    doc.FdataImportFile1 = autoImportFile;
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#(field1)#]");
    doc.SaveToFile(Path(name));
    return Path(name);
  }
  // The service of the print-service window, listening on a free port.
  quint16 StartService()
  {
    // FreePort picks the port, which is put in the window's port box before the start action reads
    // it.
    const quint16 port = FreePort();
    FProgram->PrintServerWindow()->txtPort()->setValue(port);
    FProgram->PrintServerWindow()->ActStartExecute();
    return port;
  }
  // Triggering the Data and print-service actions shows both windows, and processing events lets
  // them appear before the test goes on.
  void ShowAllWindows(TFmMainDesign* w)
  {
    w->findChild<QAction*>("ActionData")->trigger();
    w->findChild<QAction*>("ActionPrintService")->trigger();
    QApplication::processEvents();
  }
  // field1 of every row the data grid shows, read as the grid paints it.
  static QStringList GridField1s(TFmData* data)
  {
    // The column is looked up by field name, so the result does not depend on where the model
    // places field1.
    const auto& columns = data->Model()->Columns();
    const auto column = std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.Field == "field1"; });
    QStringList values;
    for (int row = 0; row < data->Model()->rowCount(); ++row)
      values << data->Model()->index(row, int(column - columns.begin())).data().toString();
    // Grabbing the grid makes it paint with the rows just read, so painting them is exercised too.
    data->Grid()->grab();
    return values;
  }

  std::unique_ptr<TProgramBlock> FProgram;
  QStringList FSteps;
};

} // namespace

TEST_F(TFmMainDesignTest, StartsWithANewLabel)
{
  TFmMainDesign* w = Start();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->aLabelPrint);
  EXPECT_TRUE(w->FileName.isEmpty());
  EXPECT_FALSE(w->HasFilePara);
  EXPECT_EQ(w->aDesigner->LabelPrint(), w->aLabelPrint.get());
  EXPECT_EQ(w->pnl3->widget(), w->aDesigner);
  EXPECT_TRUE(w->aDesigner->IgnoresMouse()); // the pause after a new label
  // The exact order of the eleven start-up steps; any change to the start sequence shows up here.
  EXPECT_EQ(FSteps, QStringList({"TGVar", "TLog", "TGSET", "TGPaper", "TGLang", "HandleException", "TdmBar",
                                 "TFmMainDesign", "TdmMaster", "TFmData", "TFmPrintServer"}));
  EXPECT_EQ(FProgram->DataWindow()->LabelPrint(), w->aLabelPrint.get()) << "the data window shows the main label";
  EXPECT_FALSE(FProgram->DataWindow()->isVisible());
  EXPECT_FALSE(FProgram->PrintServerWindow()->isVisible());
  EXPECT_FALSE(FProgram->PrintServerWindow()->IsActive()) << "no auto-start in fresh settings";
  // The first size is the client area's, below the menu bar; the frame comes on top of it.
  EXPECT_EQ(w->width(), 1264);
  EXPECT_EQ(w->height() - w->menuBar()->height(), 781);
  EXPECT_GE(w->frameGeometry().height(), w->height());
}

TEST_F(TFmMainDesignTest, OpensTheLabelNamedByTheJoinedArguments)
{
  // The label's path contains a space, and Start passes it split into two arguments, Path("a") and
  // "b.mpt"; the program joins them with a space back into "a b.mpt" and opens that file.
  const QString path = SaveLabel("a b.mpt", 60_mm);
  TFmMainDesign* w = Start({Path("a"), "b.mpt"});
  EXPECT_EQ(w->FileName, path);
  EXPECT_TRUE(w->HasFilePara);
  EXPECT_EQ(w->aLabelPrint->FWidth, 60_mm);
  EXPECT_EQ(w->StatusPath->text(), path);
  // Fitted into the view: the surface shows the whole label with its margin.
  EXPECT_LE(w->aDesigner->Zoom(), 1.0);
  EXPECT_GE(w->aDesigner->width(), w->pnl3->viewport()->width());

  EXPECT_EQ(FProgram->DataWindow()->LabelPrint(), w->aLabelPrint.get());
  w->ActionNewExecute();
  EXPECT_EQ(FProgram->DataWindow()->LabelPrint(), w->aLabelPrint.get()) << "the data window follows a new label";
}

TEST_F(TFmMainDesignTest, MissingOrUnreadableFileGivesANewLabelAndAMessage)
{
  // "not xml" makes a file that exists but cannot be read as a label.
  WriteFileBytes(Path("bad.mpt"), "not xml");
  // Each path gets a fresh program; exactly one message box is answered with OK, and the program
  // falls back to a new, unnamed label.
  for (const QString& path : {Path("none.mpt"), Path("bad.mpt")}) {
    TModalAnswers answers;
    answers.Add(TModalAnswers::Click(QMessageBox::Ok));
    TFmMainDesign* w = Start({path});
    answers.Wait();
    ASSERT_TRUE(w->aLabelPrint);
    EXPECT_FALSE(w->HasFilePara);
    EXPECT_TRUE(w->FileName.isEmpty());
    ASSERT_EQ(answers.Texts.size(), 1);
    if (path.endsWith("none.mpt"))
      EXPECT_EQ(answers.Texts[0], "File " + path + " does not exist");
    else
      EXPECT_FALSE(answers.Texts[0].isEmpty());
    // Ending this program here lets the next path start another one.
    FProgram.reset();
  }
}

TEST_F(TFmMainDesignTest, LabelWithElementsThisBuildCannotShowSaysSoOnceAndKeepsThem)
{
  // Two elements of class TLabelFuture: a single message mentions their count of 2, and both
  // elements stay in the document.
  const QByteArray file = "<?xml version=\"1.0\"?><LablePrint><Items>"
                          "<TLabelFuture><Name>F1</Name><Order>1</Order></TLabelFuture>"
                          "<TLabelFuture><Name>F2</Name><Order>2</Order></TLabelFuture>"
                          "</Items></LablePrint>";
  WriteFileBytes(Path("future.mpt"), file);
  // Once through the command line at start and once through OpenFile on a running program; both
  // ways must give the same single message.
  for (bool atStart : {true, false}) {
    TModalAnswers answers;
    answers.Add(TModalAnswers::Click(QMessageBox::Ok));
    TFmMainDesign* w = Start(atStart ? QStringList{Path("future.mpt")} : QStringList{});
    if (!atStart)
      w->OpenFile(Path("future.mpt"));
    answers.Wait();
    QApplication::processEvents();
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains('2')) << answers.Texts[0].toStdString();
    EXPECT_EQ(w->aLabelPrint->ItemCount(), 2);
    FProgram.reset();
  }
}

TEST_F(TFmMainDesignTest, LanguageSwitchChangesCaptions)
{
  TFmMainDesign* w = Start();
  w->SetLanguage("CHINESE");
  w->SetLanguage("ENGLISH");
  const QString english = w->windowTitle();
  EXPECT_TRUE(english.startsWith("Vantrel"));
  // 1033 and 1031 are the Windows locale ids of US English and German.
  EXPECT_EQ(gLang->langID, 1033u);
  w->SetLanguage("CHINESE");
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Vantrel条码打印软件 V2.0"));
  EXPECT_NE(english, w->windowTitle());
  EXPECT_EQ(w->findChild<QAction*>("ActionNew")->text(), QString::fromUtf8("新建"));
  EXPECT_TRUE(w->findChild<QAction*>("ActionChinese")->isChecked());
  w->SetLanguage("ENGLISH");
  const QString englishNew = w->findChild<QAction*>("ActionNew")->text();
  EXPECT_NE(englishNew, QString::fromUtf8("新建"));
  // No "German.txt": the previous texts stay, message boxes take the German id.
  w->SetLanguage("GERMAN");
  EXPECT_EQ(w->findChild<QAction*>("ActionNew")->text(), englishNew);
  EXPECT_EQ(gLang->langID, 1031u);
  // The chosen language is written to Setting.ini even when its text file is missing.
  EXPECT_TRUE(ReadFileBytes(Path("Setting.ini")).contains("GERMAN"));
}

// Each shipped language renames the menus; the German and Korean main windows are kept as pictures.
TEST_F(TFmMainDesignTest, EveryShippedLanguageRenamesTheMenus)
{
  // Each pair is a language code and the caption expected for the first menu.
  const std::pair<const char*, const char*> languages[] = {
    {"CHINESE", "文件"},      {"ENGLISH", "File"},     {"PORTUGAL", "Ficheiro"},
    {"KOREAN", "파일"},       {"TRADITIONAL", "檔案"}, {"GERMAN", "Datei"}};
  for (const auto& [code, file] : languages)
    QFile::copy(BinDir() + "/Language/" + TGLang::LanguageFileName(code), Path("Language/" + TGLang::LanguageFileName(code)));
  TFmMainDesign* w = Start();
  QSet<QString> menuTexts;
  for (const auto& [code, file] : languages) {
    w->SetLanguage(code);
    QApplication::processEvents();
    QStringList titles;
    for (QAction* menu : w->menuBar()->actions())
      titles << menu->text();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles[0], QString::fromUtf8(file)) << code;
    EXPECT_EQ(gLang->langID, TGLang::LanguageId(code));
    // Text files without a mark read in the language's Windows code page where the locale names none.
    const std::map<QString, int> codePages = {{"CHINESE", 936}, {"ENGLISH", 1252}, {"PORTUGAL", 1252},
                                              {"KOREAN", 949},  {"TRADITIONAL", 950}, {"GERMAN", 1252}};
    EXPECT_EQ(InterfaceAnsiCodePage(), codePages.at(code)) << code;
    menuTexts << titles.join('|');
    if (QString(code) == "GERMAN" || QString(code) == "KOREAN") {
      const QString png = QDir(BinDir()).filePath(QString("../vantrel-main-%1.png").arg(QString(code).toLower()));
      EXPECT_TRUE(w->grab().save(png));
    }
  }
  // Six distinct joined title strings show that no two languages share the same menu texts.
  EXPECT_EQ(menuTexts.size(), 6) << "every language has menu texts of its own";
}

TEST_F(TFmMainDesignTest, FitZoomOfTheParts)
{
  EXPECT_NEAR(TFmMainDesign::FitZoom(QSize(730, 610), 500000, 240000, 300), 0.8386, 1e-4);
  // A label that already fits at full size is not enlarged beyond 1.0.
  EXPECT_DOUBLE_EQ(TFmMainDesign::FitZoom(QSize(2000, 2000), 100000, 100000, 300), 1.0);
  // A view of zero size gives no usable fit and falls back to the smallest zoom.
  EXPECT_DOUBLE_EQ(TFmMainDesign::FitZoom(QSize(0, 0), 500000, 240000, 300), TFmMainDesign::KMinZoom);
}

TEST_F(TFmMainDesignTest, ZoomStepsPresetsAndLimits)
{
  TFmMainDesign* w = Start();
  // ApplyZoomPercent sets the designer's zoom, stores the percentage in the label, shows it in the
  // status label and scales the horizontal ruler to match.
  w->ApplyZoomPercent(150);
  EXPECT_DOUBLE_EQ(w->aDesigner->Zoom(), 1.5);
  EXPECT_EQ(w->aLabelPrint->FzoomRate, 150);
  EXPECT_EQ(w->Label1->text().right(4), "150%");
  EXPECT_DOUBLE_EQ(w->vcrlr1->Scale(), 1.5);
  // From 7.995, one step up reaches 8.005 and a second step leaves it there; from 0.205, one step
  // down reaches 0.195 and a second leaves it. Each step is 0.01, and none is taken once the zoom
  // has passed its limit.
  w->SetZoom(7.995);
  w->ActionLargerExecute();
  EXPECT_NEAR(w->aDesigner->Zoom(), 8.005, 1e-9);
  w->ActionLargerExecute();
  EXPECT_NEAR(w->aDesigner->Zoom(), 8.005, 1e-9);
  w->SetZoom(0.205);
  w->ActionSmallExecute();
  EXPECT_NEAR(w->aDesigner->Zoom(), 0.195, 1e-9);
  w->ActionSmallExecute();
  EXPECT_NEAR(w->aDesigner->Zoom(), 0.195, 1e-9);
  // A zoom of 0 is raised to KMinZoom.
  w->SetZoom(0);
  EXPECT_DOUBLE_EQ(w->aDesigner->Zoom(), TFmMainDesign::KMinZoom);
  // The surface is as large as the zoomed label plus its margin.
  w->ApplyZoomPercent(400);
  // Pixels per millimetre at 400% and 300 dots per inch: 4 × 300 / 25.4 ≈ 47.244. The 70 mm by 44
  // mm of label plus margin therefore come to 3307 by 2079 pixels after rounding.
  const double p = 4.0 * 300 / 25.4;
  EXPECT_EQ(w->aDesigner->width(), static_cast<int>(std::nearbyint(70 * p)));
  EXPECT_EQ(w->aDesigner->height(), static_cast<int>(std::nearbyint(44 * p)));
  // WM_ZOOM_FIT is sent as a message through Perform; fitting the default label into the view
  // needs no enlargement.
  w->Perform(WM_ZOOM_FIT);
  EXPECT_LE(w->aDesigner->Zoom(), 1.0);
}

TEST_F(TFmMainDesignTest, ScrollingMovesTheRulers)
{
  TFmMainDesign* w = Start();
  // A 200 mm square label at 100% is far wider and taller than the view, so both scroll positions
  // can move.
  w->aLabelPrint->FWidth = 200_mm;
  w->aLabelPrint->FHeight = 200_mm;
  w->ApplyZoomPercent(100);
  w->pnl3->SetHorzPosition(0);
  w->pnl3->SetVertPosition(0);
  const double x0 = w->vcrlr1->Start();
  const double y0 = w->vcrlr2->Start();
  // At the leftmost scroll position the ruler starts at minus the margin, so its zero falls on the
  // label's edge.
  EXPECT_NEAR(x0, -w->aDesigner->MarginX().ToMM(), 1e-9);
  w->pnl3->SetHorzPosition(100);
  // At 100% and 300 dpi one pixel is 25.4 / 300 ≈ 0.08467 mm, so scrolling 100 pixels moves the
  // ruler's start by 8.4667 mm and 50 pixels moves it by 4.2333 mm.
  EXPECT_NEAR(w->vcrlr1->Start() - x0, 8.4667, 1e-4);
  w->pnl3->SetVertPosition(50);
  EXPECT_NEAR(w->vcrlr2->Start() - y0, 4.2333, 1e-4);
  // The ruler's zero stays on the cell's left edge as seen in the view.
  EXPECT_EQ(w->vcrlr1->PosOf(0), w->aDesigner->mapTo(w->pnl3->viewport(), QPoint(0, 0)).x() +
                                     static_cast<int>(std::nearbyint(w->aDesigner->MarginX().ToMM() * w->aDesigner->PixelsPerMM())));
}

TEST_F(TFmMainDesignTest, ClosingAModifiedLabelAsksAndNeverLosesIt)
{
  TFmMainDesign* w = Start();
  w->aLabelPrint->IsModified = true;
  {
    TModalAnswers answers;
    answers.Add(TModalAnswers::Click(QMessageBox::Cancel));
    // Cancel refuses the close, and the only question shown is sMsgModified.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(answers.Texts, QStringList{w->sMsgModified});
  }
  {
    // Yes, then the save dialog cancelled: the window stays with the label unsaved.
    TModalAnswers answers;
    answers.Add(TModalAnswers::Click(QMessageBox::Yes));
    answers.Add(TModalAnswers::Reject());
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->aLabelPrint->IsModified);
  }
  // With a file name set, Yes saves without a save dialog, so the close goes through and the file
  // appears on disk.
  w->FileName = Path("kept.mpt");
  {
    TModalAnswers answers;
    answers.Add(TModalAnswers::Click(QMessageBox::Yes));
    EXPECT_TRUE(w->close());
  }
  EXPECT_TRUE(QFile::exists(Path("kept.mpt")));
}

TEST_F(TFmMainDesignTest, ClosingAnUnmodifiedLabelAsksNothing)
{
  TFmMainDesign* w = Start();
  EXPECT_TRUE(w->close());
}

TEST_F(TFmMainDesignTest, RecentFilesListedAndMissingOnesDisabled)
{
  // The "&" in the name checks that the menu shows it literally: a single "&" would be taken as a
  // mnemonic mark, hence the doubled form expected.
  const QString kept = SaveLabel("kept & sound.mpt", 50_mm);
  // LastFiles.ini holds one path per CRLF-ended line; the second names a file that was never
  // written.
  WriteFileBytes(Path("LastFiles.ini"), (kept + "\r\n" + Path("gone.mpt") + "\r\n").toUtf8());
  TFmMainDesign* w = Start();
  const QList<QAction*> entries = w->MNReopen->actions();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0]->text(), QString(kept).replace("&", "&&")) << "the path shows, no mnemonic";
  EXPECT_TRUE(entries[0]->isEnabled());
  EXPECT_FALSE(entries[1]->isEnabled());
  // Triggering the enabled entry opens that file.
  entries[0]->trigger();
  EXPECT_EQ(w->FileName, kept);
}

TEST_F(TFmMainDesignTest, ShutdownOrder)
{
  Start();
  // The start-up steps are cleared so that only the stop steps are compared.
  FSteps.clear();
  FProgram->ShutDown();
  // Stopping runs in its own order, print server first and TGVar last, and leaves the global
  // settings and language pointers null.
  EXPECT_EQ(FSteps, QStringList({"TFmPrintServer", "TGSET", "TGPaper", "TGLang", "TLog", "TdmBar", "TGVar"}));
  EXPECT_EQ(gSet, nullptr);
  EXPECT_EQ(gLang, nullptr);
}

TEST_F(TFmMainDesignTest, ListCommandsEditTheMainLabelAndReevaluateIt)
{
  TFmMainDesign* w = Start();
  TModalAnswers answers;
  // The parameter dialog is answered by adding a parameter lot = 12 and accepting.
  answers.Add([](QWidget* dialog) {
    auto* paras = qobject_cast<TFmParas*>(dialog);
    ASSERT_TRUE(paras);
    paras->AddRow({{"NAME", "lot"}, {"VALUE", "12"}});
    paras->accept();
  });
  w->findChild<QAction*>("ActionParas")->trigger();
  answers.Wait();
  ASSERT_EQ(w->aLabelPrint->Paras().size(), 1u);
  EXPECT_TRUE(w->aLabelPrint->IsModified);
  // The check list dialog is rejected, yet the row added in it stays in the label: one check item
  // afterwards.
  answers.Add([](QWidget* dialog) {
    auto* checks = qobject_cast<TFmLabelCheckList*>(dialog);
    ASSERT_TRUE(checks);
    checks->AddRow({{"Name", "len"}, {"CheckAction", "Check_Length"}, {"ParaA", "[#%lot%#]"}, {"MinV", "3"}});
    checks->reject();
  });
  w->findChild<QAction*>("ActionCheck")->trigger();
  answers.Wait();
  ASSERT_EQ(w->aLabelPrint->CheckItems().size(), 1u);
  // The check evaluates [#%lot%#] to "12", two characters against MinV 3, so the status panel
  // reports "len Fail".
  EXPECT_EQ(w->Panel_CheckResult->text(), "len Fail");
}

TEST_F(TFmMainDesignTest, SaveStrategyCommandEditsTheMainLabelAndReevaluatesIt)
{
  TFmMainDesign* w = Start();
  QAction* action = w->findChild<QAction*>("ActionSaveItem");
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->isVisible());
  // lot = A7 is added directly to the label, so the strategy text can refer to it.
  w->aLabelPrint->Paras().push_back(std::make_unique<TLabelPara>("lot", "A7", 0));
  TModalAnswers answers;
  answers.Add([](QWidget* dialog) {
    auto* items = qobject_cast<TFmSaveItems*>(dialog);
    ASSERT_TRUE(items);
    items->Edit_SaveTableName->setText(" Shipped ");
    items->AddRow({{"FieldName", "SN_200"}, {"Caption", "Code"}, {"Text", "L-[#%lot%#]"}});
    items->accept();
  });
  action->trigger();
  answers.Wait();
  // The table name is trimmed of its spaces, and the item's text "L-[#%lot%#]" evaluates to
  // "L-A7".
  EXPECT_EQ(w->aLabelPrint->FSaveTableName, "Shipped");
  ASSERT_EQ(w->aLabelPrint->SaveItems().size(), 1u);
  EXPECT_EQ(w->aLabelPrint->SaveItems()[0]->Value, "L-A7");
  EXPECT_TRUE(w->aLabelPrint->IsModified) << "closing the program asks before dropping the change";
}

TEST_F(TFmMainDesignTest, DoubleClickOnATextOpensTheContentEditor)
{
  TFmMainDesign* w = Start();
  auto text = std::make_unique<TLabelText>(w->aLabelPrint.get());
  TLabelText* item = text.get();
  item->SetText("old");
  w->aLabelPrint->AddItem(std::move(text));
  // The double-click edits the current item, so the new text is made the current item first.
  w->aLabelPrint->CurPrintItem = item;
  w->aDesigner->IsSizing = false;
  TModalAnswers answers;
  answers.Add([](QWidget* dialog) {
    auto* editor = qobject_cast<TFmContent*>(dialog);
    ASSERT_TRUE(editor);
    editor->txtText->setPlainText("new\tline");
    editor->btOKClick();
  });
  const QPointF at(5, 5);
  QMouseEvent click(QEvent::MouseButtonDblClick, at, w->aDesigner->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w->aDesigner, &click);
  answers.Wait();
  // The editor stores a tab as [#{9}#], 9 being the tab's character code.
  EXPECT_EQ(item->Text(), "new[#{9}#]line");
  EXPECT_TRUE(w->aLabelPrint->IsModified);
}

// The three windows open and closed in several orders, the main window shown or hidden in the
// notification area while the service runs: the program ends exactly when the main window closes,
// the other windows go with it, and closing them afterwards touches nothing freed.
TEST_F(TFmMainDesignTest, SearchPrintSettingsSaveTheLabelSilentlyOnOkAndNotOnCancel)
{
  // The label needs a file for the silent save. Removing that file inside the search window lets
  // its existence after each round show whether the round saved.
  const QString file = SaveLabel("search.mpt", 40_mm);
  TFmMainDesign* w = Start({file});
  TModalAnswers answers;
  answers.Add([file](QWidget* window) {
    auto* work = qobject_cast<TFmSearchWork*>(window);
    ASSERT_TRUE(work);
    ASSERT_TRUE(work->btSetting->isVisible());
    QFile::remove(file);
    // First Cancel with 9 typed, then Save with 4: only the second round writes the file, and no
    // question is asked (answers.Texts stays empty).
    for (bool ok : {false, true}) {
      QTimer::singleShot(0, [ok] {
        auto* settings = qobject_cast<TFmSearchSet*>(QApplication::activeModalWidget());
        ASSERT_TRUE(settings);
        // Ctrl+A selects the box's text, so the typed digit replaces it.
        settings->txtCnt->setFocus();
        QTest::keyClick(settings->txtCnt, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(settings->txtCnt, ok ? "4" : "9");
        QTest::mouseClick(ok ? settings->btSave : settings->btCancel, Qt::LeftButton);
      });
      QTest::mouseClick(work->btSetting, Qt::LeftButton);
      EXPECT_EQ(QFile::exists(file), ok) << "saved on OK only, without asking";
    }
    QTest::mouseClick(work->btExit, Qt::LeftButton);
  });
  w->findChild<QAction*>("ActionSearchWork")->trigger();
  answers.Wait();
  EXPECT_TRUE(answers.Texts.isEmpty());
  // The 4 from the Save round is in both the window's label and the file.
  EXPECT_EQ(w->aLabelPrint->LabelSearchSet()->RepeatCnt, 4);
  TLabelPrint onDisk;
  onDisk.LoadFromFile(file);
  EXPECT_EQ(onDisk.LabelSearchSet()->RepeatCnt, 4);
}

TEST_F(TFmMainDesignTest, ClosingTheMainWindowEndsTheProgramWhateverIsOpen)
{
  enum TWindow { Main, Data, Server };
  struct TCase {
    std::vector<TWindow> Order;
    bool MainHidden;
  };
  // Each case gives the order in which windows close; windows listed after the main one are closed
  // only once the event loop has ended. The last case hides the main window before anything
  // closes.
  const TCase cases[] = {
    {{Main, Data, Server}, false},
    {{Data, Main, Server}, false},
    {{Server, Main, Data}, false},
    {{Data, Server, Main}, true},
  };
  for (const TCase& c : cases) {
    TFmMainDesign* w = Start();
    const QPointer<TFmMainDesign> main(w);
    TFmData* data = FProgram->DataWindow();
    TFmPrintServer* server = FProgram->PrintServerWindow();
    const quint16 port = StartService();
    ShowAllWindows(w);
    if (c.MainHidden)
      w->hide();
    QWidget* windows[] = {w, data, server};
    const auto mainAt = std::find(c.Order.begin(), c.Order.end(), Main);
    int delay = 0;
    // Windows up to and including the main one close on timers 20 ms apart (20, 40 and 60 ms for
    // three). Each timer has its window as context, so Qt drops it if the window is destroyed
    // first.
    for (auto it = c.Order.begin(); it <= mainAt; ++it)
      QTimer::singleShot(delay += 20, windows[*it], [window = windows[*it]] {
        // The main window closes through ActionExit, the others through close().
        if (auto* mw = qobject_cast<TFmMainDesign*>(window))
          mw->findChild<QAction*>("ActionExit")->trigger();
        else
          window->close();
      });
    // After 20 s the loop is ended with exit code 1, so a loop that never ends fails the Exec
    // check instead of hanging the test.
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(20000);
    EXPECT_EQ(FProgram->Exec(), 0) << "the loop ended with the main window";
    // main is a QPointer and becomes null once the window is deleted; if the window still exists,
    // its label must be gone.
    EXPECT_TRUE(!main || !main->aLabelPrint) << "the main window closed, not the loop before it";
    EXPECT_FALSE(data->isVisible());
    EXPECT_FALSE(server->isVisible());
    EXPECT_EQ(data->LabelPrint(), nullptr) << "the data window let go of the freed document";
    // The service is still listening here; it stops only in ShutDown, whose step list begins with
    // TFmPrintServer.
    EXPECT_TRUE(server->IsActive()) << "the service stops in the shutdown order";
    // The windows listed after the main one are shown and closed now, with the main window's label
    // already freed.
    for (auto it = mainAt + 1; it != c.Order.end(); ++it) {
      windows[*it]->show();
      windows[*it]->close();
    }
    // The data window's timer handler runs once more after the label was freed.
    data->Timer1Timer();
    FSteps.clear();
    FProgram->ShutDown();
    EXPECT_EQ(FSteps, QStringList({"TFmPrintServer", "TGSET", "TGPaper", "TGLang", "TLog", "TdmBar", "TGVar"}));
    // After shutdown nothing listens on the port any more.
    EXPECT_EQ(AskService(port, {"{}"}), "connect failed");
    FProgram.reset();
  }
}

TEST_F(TFmMainDesignTest, NewAndOpenWithTheDataWindowOpenShowTheNewTable)
{
  const QString other = SaveDataLabel("other.mpt", {"o1", "o2", "o3"});
  // Two CSV lines give two records, with field1 set to a and b.
  WriteFileBytes(Path("rows.csv"), "a\r\nb\r\n");
  TFmMainDesign* w = Start();
  TFmData* data = FProgram->DataWindow();
  ShowAllWindows(w);
  data->ImportFile(TFmData::TImportKind::Csv, Path("rows.csv"));
  EXPECT_EQ(GridField1s(data), QStringList({"a", "b"}));
  // The import is the label's: a new label asks before dropping it.
  EXPECT_TRUE(w->aLabelPrint->IsModified);
  {
    TModalAnswers answers;
    // No drops the import, and the new label comes without saving.
    answers.Add(TModalAnswers::Click(QMessageBox::No));
    w->findChild<QAction*>("ActionNew")->trigger();
    answers.Wait();
    EXPECT_EQ(answers.Texts, QStringList{w->sMsgModified});
  }
  QApplication::processEvents();
  // The data window is handed the new label, and its grid model drops every row of the old table.
  EXPECT_EQ(data->LabelPrint(), w->aLabelPrint.get());
  EXPECT_EQ(data->Model()->rowCount(), 0) << "no row of the emptied table is left in the grid";
  EXPECT_EQ(GridField1s(data), QStringList());
  // Opening another label replaces the table again, this time with that label's three stored rows.
  w->OpenFile(other);
  QApplication::processEvents();
  EXPECT_EQ(data->LabelPrint(), w->aLabelPrint.get());
  EXPECT_EQ(GridField1s(data), QStringList({"o1", "o2", "o3"}));
}

// The data window reads the label's settings at start-up, so the watched file of a label named on
// the command line is imported while the window stays hidden; the label shows the first record.
TEST_F(TFmMainDesignTest, CommandLineLabelImportsAutomaticallyWithTheDataWindowHidden)
{
  WriteFileBytes(Path("rows.csv"), "first,1\r\nsecond,2\r\n");
  // The label stores one row, "stored", and names rows.csv for automatic import; the import
  // replaces that row with two new ones.
  TFmMainDesign* w = Start({SaveDataLabel("auto.mpt", {"stored"}, Path("rows.csv"))});
  TFmData* data = FProgram->DataWindow();
  EXPECT_TRUE(data->Check_AutoImport1->isChecked());
  QElapsedTimer waited;
  waited.start();
  // The import completes after Start returns, so the test keeps processing events, for up to 10 s,
  // until the table holds two records.
  while (w->aLabelPrint->DataTable().RecordCount() != 2 && waited.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(data->isVisible());
  EXPECT_EQ(GridField1s(data), QStringList({"first", "second"}));
  EXPECT_EQ(w->aLabelPrint->Item(0)->TextValue(), "first");
}

TEST_F(TFmMainDesignTest, ImportByHandShowsTheFirstRecordOnTheLabel)
{
  WriteFileBytes(Path("rows.csv"), "first\r\nsecond\r\n");
  TFmMainDesign* w = Start({SaveDataLabel("label.mpt", {"stored"})});
  // Before the import the text shows the row stored in the label; right after ImportFile it shows
  // the first imported row, with no event processing in between.
  EXPECT_EQ(w->aLabelPrint->Item(0)->TextValue(), "stored");
  FProgram->DataWindow()->ImportFile(TFmData::TImportKind::Csv, Path("rows.csv"));
  EXPECT_EQ(w->aLabelPrint->Item(0)->TextValue(), "first");
}

TEST_F(TFmMainDesignTest, LanguageSwitchReachesEveryOpenWindowAndTheService)
{
  TFmMainDesign* w = Start();
  const quint16 port = StartService();
  ShowAllWindows(w);
  TFmData* data = FProgram->DataWindow();
  TFmPrintServer* server = FProgram->PrintServerWindow();
  WriteFileBytes(Path("rows.csv"), "a\r\nb\r\n");
  // The import gives the grid rows to hold a current record in.
  data->ImportFile(TFmData::TImportKind::Csv, Path("rows.csv"));
  // A first start outside a Chinese locale is in English.
  w->SetLanguage("CHINESE");
  EXPECT_EQ(data->windowTitle(), QString::fromUtf8("数据"));
  EXPECT_EQ(server->windowTitle(), QString::fromUtf8("打印服务器"));
  // The service answers a malformed request in the current language: the Chinese error text here,
  // the English one after the next switch.
  EXPECT_EQ(QString::fromUtf8(AskAndWait(port, "{bad}")), QString::fromUtf8("NG,数据格式不正确"));
  // SetRecNo counts from 1, while grid rows count from 0, so record 2 is grid row 1.
  w->aLabelPrint->DataSet().SetRecNo(2);
  w->SetLanguage("ENGLISH");
  EXPECT_EQ(data->windowTitle(), "Data");
  EXPECT_EQ(server->windowTitle(), "Print server");
  EXPECT_EQ(AskAndWait(port, "{bad}"), "NG,The data format is not correct");
  EXPECT_EQ(data->Grid()->currentIndex().row(), 1) << "the grid keeps showing the current record";
}

// A modified label is never dropped: New, Open, Reopen and closing ask first; Yes saves and goes on,
// No goes on without saving, Cancel keeps everything as it was.
TEST_F(TFmMainDesignTest, ModifiedLabelAsksBeforeNewOpenReopenAndClose)
{
  enum TCommand { New, Open, Reopen, Close };
  const QString other = SaveLabel("other.mpt", 55_mm);
  // Four commands times three answers make twelve runs, each with a fresh program and freshly
  // written files.
  for (TCommand command : {New, Open, Reopen, Close})
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
      SCOPED_TRACE(QString("command %1 answer %2").arg(command).arg(answer).toStdString());
      const QString current = SaveLabel("current.mpt", 40_mm);
      // The recent list holds only other.mpt, so Reopen's first entry opens it.
      WriteFileBytes(Path("LastFiles.ini"), (other + "\r\n").toUtf8());
      TFmMainDesign* w = Start({current});
      // The width of 77 mm shows in the file whether the label was saved: 77 mm after Yes, 40 mm
      // otherwise.
      w->aLabelPrint->FWidth = 77_mm;
      w->aLabelPrint->IsModified = true;
      TLabelPrint* before = w->aLabelPrint.get();
      TModalAnswers answers;
      // For Open, the file choice is queued ahead of the answer to the modified-label question.
      if (command == Open)
        answers.Add(TModalAnswers::ChooseFile(other));
      answers.Add(TModalAnswers::Click(answer));
      switch (command) {
      case New: w->findChild<QAction*>("ActionNew")->trigger(); break;
      case Open: w->findChild<QAction*>("ActionOpen")->trigger(); break;
      case Reopen: w->MNReopen->actions().at(0)->trigger(); break;
      case Close: w->close(); break;
      }
      answers.Wait();
      EXPECT_EQ(answers.Texts, QStringList{w->sMsgModified});
      TLabelPrint saved;
      saved.LoadFromFile(current);
      EXPECT_EQ(saved.FWidth, answer == QMessageBox::Yes ? 77_mm : 40_mm);
      // Cancel keeps the very same document, still modified and still named as before. Any other
      // answer goes on: Close leaves no label, New leaves an unnamed one and Open or Reopen a
      // label named after other.mpt.
      if (answer == QMessageBox::Cancel) {
        EXPECT_EQ(w->aLabelPrint.get(), before);
        EXPECT_TRUE(w->aLabelPrint->IsModified);
        EXPECT_EQ(w->FileName, current);
      } else if (command == Close) {
        EXPECT_FALSE(w->aLabelPrint);
      } else {
        EXPECT_EQ(w->FileName, command == New ? QString() : other);
      }
      FProgram.reset();
    }
}

TEST_F(TFmMainDesignTest, SaveAsOntoAnExistingFileAsks)
{
  const QString existing = SaveLabel("existing.mpt", 55_mm);
  // No first, then Yes. After No the existing file keeps 55 mm and the window keeps its old name;
  // after Yes the file takes the 40 mm label and the window takes the file's name.
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    TFmMainDesign* w = Start({SaveLabel("current.mpt", 40_mm)});
    TModalAnswers answers;
    answers.Add(TModalAnswers::ChooseFile(existing));
    answers.Add(TModalAnswers::Click(answer));
    w->findChild<QAction*>("ActionSaveAs")->trigger();
    answers.Wait();
    ASSERT_EQ(answers.Texts.size(), 1);
    // The only question shown is sMsgFileAlreadyExist.
    EXPECT_EQ(answers.Texts[0], gLang->sMsgFileAlreadyExist);
    TLabelPrint onDisk;
    onDisk.LoadFromFile(existing);
    EXPECT_EQ(onDisk.FWidth, answer == QMessageBox::Yes ? 40_mm : 55_mm);
    EXPECT_EQ(w->FileName, answer == QMessageBox::Yes ? existing : Path("current.mpt"));
    FProgram.reset();
  }
}

TEST_F(TFmMainDesignTest, PrintSavesAfterAFailedJobAndNotAfterACancelledName)
{
  TFmMainDesign* w = Start();
  int asked = 0;
  // Counts how often the print quantity is asked for, and always answers yes.
  w->OnAskPrintCount = [&asked](TPrintCount&) { return ++asked > 0; };
  // Unnamed and modified: the save dialog is cancelled, so nothing prints.
  w->aLabelPrint->IsModified = true;
  {
    TModalAnswers answers;
    // Rejecting the save dialog of the unnamed, modified label stops the print before the quantity
    // is asked.
    answers.Add(TModalAnswers::Reject());
    w->findChild<QAction*>("ActionPrint")->trigger();
    answers.Wait();
  }
  EXPECT_EQ(asked, 0);
  // A printer that does not exist fails the job; the label is saved all the same.
  w->FileName = Path("failing.mpt");
  w->aLabelPrint->FIsDefPrinter = false;
  w->aLabelPrint->FPrinterName = "No such printer";
  w->aLabelPrint->IsModified = false;
  // The print throws, yet the label is saved: the printer name is read back from the file.
  EXPECT_THROW(w->ActionPrintExecute(), std::exception);
  EXPECT_EQ(asked, 1);
  TLabelPrint saved;
  saved.LoadFromFile(Path("failing.mpt"));
  EXPECT_EQ(saved.FPrinterName, "No such printer");
}

// A label file that cannot take the serials of a job (a full disk) sends no label: the message says the
// label could not be saved and that none went out, and the serial stays where it was in the file and
// in the window, so that nothing printed is ever numbered again.
TEST_F(TFmMainDesignTest, ALabelFileThatCannotTakeTheSerialsSendsNoLabelAndSaysSo)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString path = Path("serials.mpt");
  {
    TLabelPrint doc;
    doc.FIsDefPrinter = false;
    doc.FPrinterName = cups.Queue();
    // One serial, No, with four places, current value 100 and last value 9999; the text element
    // prints it.
    auto sn = std::make_unique<TLabelSN>("No");
    sn->SNLen = 4;
    sn->ValueCur = "100";
    sn->ValueLast = "9999";
    doc.SNs().push_back(std::move(sn));
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText("[#&No&#]");
    // Far larger than the job's spool, so that only the label's save hits the limit.
    doc.Paras().push_back(std::make_unique<TLabelPara>("notes", QString(400 * 1024, u'x'), 0));
    doc.SaveToFile(path);
  }
  TFmMainDesign* w = Start({path});
  // The disk fills once the label was saved before the job.
  std::optional<TFileSizeLimit> full;
  // The 200 KiB limit starts inside the quantity answer, that is after the save that comes before
  // the question. The label carries a 400 KiB parameter, so the save that would store the new
  // serials exceeds it.
  w->OnAskPrintCount = [&full](TPrintCount& count) {
    count.Records = 3;
    full.emplace(200 * 1024);
    return true;
  };
  const int jobs = QueueJobCount(cups.Queue());
  const QString message = ThrownMessage([w] { w->ActionPrintExecute(); });
  // Dropping the limit restores normal writing before the file is read back.
  full.reset();
  // The message starts with the not-saved text followed by the file error, and reports 0 labels
  // sent.
  EXPECT_TRUE(message.startsWith(gLang->sMsgLabelNotSaved + "Cannot create file \"" + path + "\"."))
    << message.toStdString();
  EXPECT_TRUE(message.contains("\n" + gLang->sMsgLabelsSent + "0\n")) << message.toStdString();
  // The serial stays at 100 in the window, and no job joined the queue.
  EXPECT_EQ(w->aLabelPrint->SNs().front()->ValueCur, "100");
  EXPECT_EQ(QueueJobCount(cups.Queue()), jobs);
  {
    TModalAnswers answers;
    answers.Add([](QWidget* box) {
      EXPECT_TRUE(box->grab().save(QDir(BinDir()).filePath("../vantrel-print-unsaved.png")));
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    // The message is passed once through the global exception handler to capture the box the user
    // would see.
    gSet->HandleException(EVantrelError(message));
    EXPECT_EQ(answers.Texts, QStringList{message});
  }
  TLabelPrint onDisk;
  onDisk.LoadFromFile(path);
  EXPECT_EQ(onDisk.SNs().front()->ValueCur, "100");
}

// The designer and the print service on one label file: the service prints and moves the serial on;
// the designer, which has the file open, neither saves over it nor prints from its old serial without
// asking. Cancel writes nothing; Reload takes the file's serial, so that no serial reaches the queue
// twice. An import into the label's table marks it modified, so that closing asks before dropping it.
TEST_F(TFmMainDesignTest, TheDesignerAsksBeforeWritingOverOrPrintingFromSerialsTheServiceMovedOn)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  const QString path = Path("shared.mpt");
  {
    TLabelPrint doc;
    doc.FIsDefPrinter = false;
    doc.FPrinterName = cups.Queue();
    doc.FPaperWidth = doc.FWidth = 40_mm;
    doc.FPaperHeight = doc.FHeight = 40_mm;
    auto sn = std::make_unique<TLabelSN>("No");
    sn->SNLen = 4;
    sn->ValueCur = "312";
    sn->ValueLast = "9999";
    doc.SNs().push_back(std::move(sn));
    auto code = std::make_unique<TLabelBar2D>(&doc);
    code->SetLeft(4_mm);
    code->SetTop(4_mm);
    code->SetRight(34_mm);
    code->SetBottom(34_mm);
    doc.AddItem(std::move(code))->SetText("[#&No&#]");
    doc.SaveToFile(path);
  }
  // Reads the serial stored in the file through a separate document with its own table, leaving
  // the designer's label untouched.
  const auto savedSerial = [&path] {
    TDataTable table;
    TLabelPrint doc;
    doc.SetDataTable(&table);
    doc.LoadFromFile(path);
    return doc.SNs().front()->ValueCur;
  };
  // Waits for the queue's output, splits it into page images named after stem, decodes each page's
  // QR code with ZXingReader in parallel, and removes the output so the next print is read on its
  // own. An empty list means no output came.
  const auto printedCodes = [&](const QString& stem) {
    QStringList codes;
    if (!AwaitCupsOutput(cups.Queue(), cups.Output()))
      return codes;
    std::vector<TProgramRun> reads;
    for (const TCupsPage& page : ReadCupsPages(cups.Output(), FDir.path(), stem))
      reads.emplace_back("ZXingReader", QStringList{"-format", "QRCode", page.Png});
    RunSideBySide(reads);
    for (const TProgramRun& read : reads)
      codes << QString::fromUtf8(ParseZXingOutput(read.Out).Bytes);
    QFile::remove(cups.Output());
    return codes;
  };
  // Builds a dialog answer that checks the box is the disk-change question, saves its picture when
  // a name is given, and presses the named button.
  const auto click = [](const char* button, const QString& shot = {}) {
    return [button, shot](QWidget* box) {
      ASSERT_EQ(box->objectName(), "DiskChangeQuestion");
      if (!shot.isEmpty()) {
        EXPECT_TRUE(box->grab().save(QDir(BinDir()).filePath(shot)));
      }
      box->findChild<QPushButton*>(button)->click();
    };
  };
  TFmMainDesign* w = Start({path});
  const quint16 port = StartService();
  // The service prints two labels with serials 312 and 313, and stores 314 in the file.
  EXPECT_TRUE(AskAndWait(port, QString(R"({"FILE_NAME":"%1","PRINT_COUNT":"2"})").arg(path).toUtf8()).startsWith("OK,"));
  QStringList codes = printedCodes("service");
  EXPECT_EQ(savedSerial(), "314");

  // An element moved in the designer: its save asks, and Cancel writes nothing.
  w->aLabelPrint->IsModified = true;
  {
    TModalAnswers answers;
    answers.Add(click("Cancel", "../vantrel-label-changed-on-disk.png"));
    // SaveMute returns false after Cancel, and the file keeps 314.
    EXPECT_FALSE(w->SaveMute());
    answers.Wait();
    EXPECT_EQ(answers.Texts, QStringList{w->sMsgFileChanged.arg(path)});
  }
  EXPECT_EQ(savedSerial(), "314");

  // A print asks as well; Reload prints from the serial the service left.
  w->OnAskPrintCount = [](TPrintCount& count) {
    count.Records = 1;
    return true;
  };
  {
    TModalAnswers answers;
    answers.Add(click("Reload"));
    // Reload takes 314 from the file, prints it and stores 315, so the three printed codes are
    // 0312 to 0314, padded to four places, each printed once.
    w->ActionPrintExecute();
    answers.Wait();
  }
  codes << printedCodes("designer");
  EXPECT_EQ(codes, QStringList({"0312", "0313", "0314"}));
  EXPECT_EQ(savedSerial(), "315");
  EXPECT_FALSE(w->aLabelPrint->IsModified);

  // The service again, then Overwrite, as the user chose it: the designer's label is written.
  EXPECT_TRUE(AskAndWait(port, QString(R"({"FILE_NAME":"%1"})").arg(path).toUtf8()).startsWith("OK,"));
  // One more service label moves the file on to 316.
  EXPECT_EQ(savedSerial(), "316");
  w->aLabelPrint->IsModified = true;
  {
    TModalAnswers answers;
    answers.Add(click("Overwrite"));
    // Overwrite writes the designer's label, whose serial is 315, over the service's 316.
    EXPECT_TRUE(w->SaveMute());
    answers.Wait();
  }
  EXPECT_EQ(savedSerial(), "315");

  // An import into the label's table marks it modified.
  const QString rows = Path("rows.txt");
  WriteFileBytes(rows, "a\nb\n");
  ShowAllWindows(w);
  // The import goes through the data window, which shows the main label's table.
  FProgram->DataWindow()->ImportFile(TFmData::TImportKind::Text, rows);
  EXPECT_TRUE(w->aLabelPrint->IsModified);
}

// A print from a label file that a program of another computer holds waits with the windows alive: a
// window names the file and its holder, a print-service request that comes meanwhile waits for the
// wait's end and is then answered, and "stop waiting" refuses the print, naming the holder, with
// nothing printed or saved.
TEST_F(TFmMainDesignTest, APrintWaitingForALabelFileKeepsTheWindowsAliveAndCanBeStopped)
{
  InstallLabelFileWait();
  const QString path = SaveLabel("held.mpt", 40_mm);
  const QByteArray before = ReadFileBytes(path);
  TFmMainDesign* w = Start({path});
  const quint16 port = StartService();
  w->OnAskPrintCount = [](TPrintCount& count) {
    count.Records = 1;
    return true;
  };
  // The holder record describes this process but with another host and boot, so the lock looks
  // held by a program on another computer.
  TLockHolder holder = TLockHolder::ThisProcess();
  holder.Host = "press-room-2";
  holder.BootId = "0e8a3f6c-another-boot";
  // Writing that record to the lock file that belongs to the label makes the label look held.
  const QByteArray place = QFile::encodeName(TLabelFileLock::LockFileName(path));
  WriteFileBytes(QFile::decodeName(place), holder.Text());
  std::future<QByteArray> reply;
  bool answeredMeanwhile = true;
  int renewals = 0;
  QTimer renewal;
  // Every 50 ms the lock file's times are set to now, keeping the lock fresh. On the second tick a
  // service request is sent without waiting for it. On the thirtieth, about 1.5 s in, the test
  // notes whether that request was answered, then clicks stop in the visible wait window.
  QObject::connect(&renewal, &QTimer::timeout, [&] {
    ::utimensat(AT_FDCWD, place.constData(), nullptr, 0);
    if (++renewals == 2)
      reply = AskServiceAsync(port, {R"({"FILE_NAME":""})"}, 0, true);
    if (renewals < 30)
      return;
    renewal.stop();
    // A zero wait only checks whether the reply is ready.
    answeredMeanwhile = reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* wait = qobject_cast<TFmLabelFileWait*>(window); wait && wait->isVisible()) {
        EXPECT_TRUE(wait->Text()->text().contains(holder.Host));
        EXPECT_TRUE(wait->grab().save(QDir(BinDir()).filePath("../vantrel-label-file-wait.png")));
        QTest::mouseClick(wait->StopButton(), Qt::LeftButton);
      }
  });
  renewal.start(50);
  QElapsedTimer clock;
  clock.start();
  const QString message = ThrownMessage([w] { w->ActionPrintExecute(); });
  // A duration below the lock wait limit shows that the stop button, not a timeout, ended the
  // wait.
  EXPECT_LT(clock.elapsed(), KLabelFileLockWaitMs) << "stopped by the user";
  EXPECT_EQ(message, gLang->sMsgLabelFileBusy + path + '\n' +
                       gLang->sMsgLabelFileHolder.arg(holder.Program).arg(holder.Pid).arg(holder.Host));
  EXPECT_EQ(renewals, 30);
  // The service request got no answer during the wait but does get one after it.
  EXPECT_FALSE(answeredMeanwhile);
  EXPECT_TRUE(AwaitWithEvents(reply).startsWith("OK,"));
  // The label file is byte for byte what it was before.
  EXPECT_EQ(ReadFileBytes(path), before);
}

// The print-quantity dialog's values drive a real print of a two-record label to the CUPS queue.
TEST_F(TFmMainDesignTest, PrintsTheQuantityDialogsRecordsToTheCupsQueue)
{
  const TCupsTestQueue cups;
  if (!cups.Started())
    VANTREL_SKIP_WITHOUT_SERVICE("CUPS not started");
  TFmMainDesign* w = Start({SaveDataLabel("two.mpt", {"1", "2"})});
  w->aLabelPrint->FIsDefPrinter = false;
  w->aLabelPrint->FPrinterName = cups.Queue();
  TModalAnswers answers;
  answers.Add([](QWidget* dialog) {
    auto* count = qobject_cast<TFmPrintCountData*>(dialog);
    ASSERT_TRUE(count);
    // Two records are asked for through the dialog itself.
    count->txtRecordCount->setValue(2);
    count->accept();
  });
  w->findChild<QAction*>("ActionPrint")->trigger();
  answers.Wait();
  ASSERT_TRUE(AwaitCupsOutput(cups.Queue(), cups.Output()));
  const QString pdf = Path("queue.pdf");
  // ps2pdf converts the queue output so its pages can be counted, one per record.
  QProcess::execute("ps2pdf", {cups.Output(), pdf});
  EXPECT_EQ(PdfPages(pdf), 2);
}

// More records asked than the data table holds: the records there print, and the window says that
// the records ran out and how many labels went out.
TEST_F(TFmMainDesignTest, FewerLabelsThanAskedAreTold)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Started());
  TFmMainDesign* w = Start({SaveDataLabel("two.mpt", {"1", "2"})});
  w->aLabelPrint->FIsDefPrinter = false;
  w->aLabelPrint->FPrinterName = cups.Queue();
  // 5 records of 2 copies each asks for 10 labels; the table holds 2 records, so 2 × 2 = 4 go out.
  w->OnAskPrintCount = [](TPrintCount& count) {
    count.Records = 5;
    count.Copies = 2;
    return true;
  };
  TModalAnswers answers;
  answers.Add([](QWidget* box) {
    EXPECT_TRUE(box->grab().save(QDir(BinDir()).filePath("../vantrel-print-fewer-labels.png")));
    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  w->findChild<QAction*>("ActionPrint")->trigger();
  answers.Wait();
  // The message joins the fewer-labels text, filled with 10, and the sent count, 4.
  EXPECT_EQ(answers.Texts, QStringList{gLang->sMsgFewerLabels.arg(10) + "\n" + gLang->sMsgLabelsSent + "4"});
  ASSERT_TRUE(AwaitCupsOutput(cups.Queue(), cups.Output()));
  EXPECT_EQ(ReadCupsPages(cups.Output(), FDir.path(), "fewer").size(), size_t(4));
  // All that was asked went out: nothing to tell.
  w->OnAskPrintCount = [](TPrintCount& count) {
    count.Records = 2;
    return true;
  };
  w->ActionPrintExecute();
  // A print that sends everything it was asked for leaves no note.
  EXPECT_EQ(w->aLabelPrint->LabelsSent, 2u);
  EXPECT_TRUE(w->aLabelPrint->FewerLabelsNote().isEmpty());
}

namespace {

// Three elements side by side: two texts and a shape, 10 mm wide, 5 mm apart.
std::vector<TLabelItem*> AddThreeElements(TLabelPrint& doc)
{
  std::vector<TLabelItem*> items;
  // Left and top start at 2 mm and grow by 15 mm, so the boxes sit at 2, 17 and 32 mm, each 10 mm
  // wide and 5 mm high, stepping down as well as across.
  int left = 2;
  for (const char* className : {"TLabelText", "TLabelText", "TLabelRect"}) {
    TLabelItem* it = doc.AddItem(CreateLabelItem(className, &doc));
    it->SetLeft(TLength::FromMM(left));
    it->SetRight(TLength::FromMM(left + 10));
    it->SetTop(TLength::FromMM(left));
    it->SetBottom(TLength::FromMM(left + 5));
    items.push_back(it);
    left += 15;
  }
  return items;
}

// Selects as the design surface does: the commands follow once the surface updates its editor.
void Select(TFmMainDesign* w, const std::vector<TLabelItem*>& items, std::initializer_list<int> selected, int anchor)
{
  for (TLabelItem* it : items)
    it->SetSelected(false);
  for (int i : selected)
    items[size_t(i)]->SetSelected(true);
  // An anchor of -1 leaves no current item.
  w->aLabelPrint->CurPrintItem = anchor < 0 ? nullptr : items[size_t(anchor)];
  w->aDesigner->UpdateEditor();
}

} // namespace

// The commands follow the selection as soon as the anchor changes: arrangement needs two elements,
// the same font a text anchor, z-order and delete an anchor, centring on the label any selection.
TEST_F(TFmMainDesignTest, CommandsAreEnabledByTheSelection)
{
  struct TCase {
    std::initializer_list<int> Selected;
    int Anchor;
    bool Align, SameFont, Anchored, Middle;
  };
  // In the fourth case the anchor is the rectangle, so same-font is off although a text is also
  // selected.
  const TCase cases[] = {
    {{}, -1, false, false, false, false},
    {{0}, 0, false, false, true, true},
    {{0, 1}, 1, true, true, true, true},
    {{1, 2}, 2, true, false, true, true},
  };
  TFmMainDesign* w = Start();
  const auto items = AddThreeElements(*w->aLabelPrint);
  const auto enabled = [w](const char* name) { return w->findChild<QAction*>(name)->isEnabled(); };
  for (const TCase& c : cases) {
    Select(w, items, c.Selected, c.Anchor);
    SCOPED_TRACE(c.Anchor);
    for (const char* name : {"ActionAlignLeft", "ActionAlignCenterV", "ActionSameWidth", "ActionSameHeight"})
      EXPECT_EQ(enabled(name), c.Align) << name;
    EXPECT_EQ(enabled("ActionSameFont"), c.SameFont);
    for (const char* name : {"ActionTop", "ActionBottom", "ActionDelete"})
      EXPECT_EQ(enabled(name), c.Anchored) << name;
    EXPECT_EQ(enabled("ActionMiddleH"), c.Middle);
  }
}

// Arrangement leaves locked elements in place, the layout lock stops arranging, adding and deleting,
// and the quarter-millimetre steps move an unlocked anchor under the layout lock but never a locked one.
TEST_F(TFmMainDesignTest, LocksHoldAgainstTheEditCommands)
{
  TFmMainDesign* w = Start();
  TLabelPrint& doc = *w->aLabelPrint;
  const auto items = AddThreeElements(doc);
  const auto trigger = [w](const char* name) { w->findChild<QAction*>(name)->trigger(); };
  Select(w, items, {0, 1, 2}, 0);
  items[1]->SetIsLock(true);
  // Aligning tops to the anchor moves the rectangle from 32 mm to 2 mm but leaves the locked text
  // at 17 mm.
  trigger("ActionAlignTop");
  EXPECT_EQ(items[2]->Top(), items[0]->Top());
  EXPECT_EQ(items[1]->Top(), 17_mm) << "a locked element is not aligned";
  // ActionRight moves the anchor by a quarter millimetre, from 2 mm to 2.25 mm.
  trigger("ActionRight");
  EXPECT_EQ(items[0]->Left(), TLength::FromMM(2.25));
  Select(w, items, {1}, 1);
  trigger("ActionDown");
  EXPECT_EQ(items[1]->Top(), 17_mm) << "a locked anchor does not move";

  // FIsLock is the label's layout lock.
  doc.FIsLock = true;
  Select(w, items, {0, 2}, 0);
  trigger("ActionAlignLeft");
  EXPECT_EQ(items[2]->Left(), 32_mm);
  trigger("ActionDelete");
  trigger("ActionAddText");
  // Under the layout lock, delete and add leave three elements, and aligning left leaves the
  // rectangle at 32 mm.
  EXPECT_EQ(doc.ItemCount(), 3);
  // ActionUp still moves the unlocked anchor, from 2 mm to 1.75 mm.
  trigger("ActionUp");
  EXPECT_EQ(items[0]->Top(), TLength::FromMM(1.75)) << "the fine step works under the layout lock";
}

TEST_F(TFmMainDesignTest, DeleteRemovesTheAnchorAloneAndAnchorsTheLastElement)
{
  TFmMainDesign* w = Start();
  TLabelPrint& doc = *w->aLabelPrint;
  const auto items = AddThreeElements(doc);
  // All three are selected with the middle one as anchor: only the anchor is removed, and the last
  // element becomes the anchor and stays selected.
  Select(w, items, {0, 1, 2}, 1);
  w->findChild<QAction*>("ActionDelete")->trigger();
  ASSERT_EQ(doc.ItemCount(), 2);
  EXPECT_EQ(doc.Item(0), items[0]);
  EXPECT_EQ(doc.CurPrintItem, items[2]);
  EXPECT_TRUE(items[2]->Selected());
  // A new bar code element is added and becomes the anchor.
  w->findChild<QAction*>("ActionAddBar")->trigger();
  ASSERT_EQ(doc.ItemCount(), 3);
  EXPECT_EQ(doc.CurPrintItem->ClassName(), "TLabelBar1D");
}

TEST_F(TFmMainDesignTest, NewKeepsTheSheetAndEmptiesTheData)
{
  TFmMainDesign* w = Start({SaveDataLabel("data.mpt", {"a", "b"})});
  TLabelPrint& old = *w->aLabelPrint;
  // The sheet settings are changed on the open label; New must carry over paper width, label size,
  // columns and row margin, but no elements and no data records.
  old.FPaperWidth = 120_mm;
  old.FWidth = 50_mm;
  old.FHeight = 30_mm;
  old.FColumnCount = 2;
  old.FRowMargin = 3_mm;
  old.FzoomRate = 150;
  w->findChild<QAction*>("ActionNew")->trigger();
  const TLabelPrint& doc = *w->aLabelPrint;
  EXPECT_NE(&doc, &old);
  EXPECT_EQ(doc.FPaperWidth, 120_mm);
  EXPECT_EQ(doc.FWidth, 50_mm);
  EXPECT_EQ(doc.FHeight, 30_mm);
  EXPECT_EQ(doc.FColumnCount, 2);
  EXPECT_EQ(doc.FRowMargin, 3_mm);
  EXPECT_EQ(doc.ItemCount(), 0);
  EXPECT_EQ(doc.DataTable().RecordCount(), 0);
}

// The preview gets the dialog's quantities, the copies locked when the label locks them; a preview
// that printed saves the label, one that did not leaves the file alone.
TEST_F(TFmMainDesignTest, PreviewSavesOnlyWhenItPrinted)
{
  const QString path = SaveLabel("preview.mpt", 40_mm);
  TFmMainDesign* w = Start({path});
  ASSERT_TRUE(w->findChild<QAction*>("ActionPreview")->isVisible());
  // Locking the repeat count makes the quantity request arrive with LockCopies set.
  w->aLabelPrint->FIsLockRepeatCnt = true;
  bool lockedCopies = false;
  w->OnAskPrintCount = [&lockedCopies](TPrintCount& count) {
    lockedCopies = count.LockCopies;
    count.Records = 3;
    return true;
  };
  for (bool printed : {false, true}) {
    int records = 0;
    // The preview hook receives the dialog's records and reports whether it printed.
    w->OnShowPreview = [&records, printed](TLabelPrint&, const TPrintCount& count) {
      records = count.Records;
      return printed;
    };
    // The width differs between rounds and reaches the file only when the preview printed: 60 mm
    // is not saved, 70 mm is.
    w->aLabelPrint->FWidth = printed ? 70_mm : 60_mm;
    w->findChild<QAction*>("ActionPreview")->trigger();
    EXPECT_TRUE(lockedCopies);
    EXPECT_EQ(records, 3);
    TLabelPrint saved;
    saved.LoadFromFile(path);
    EXPECT_EQ(saved.FWidth, printed ? 70_mm : 40_mm);
  }
}

// The hidden test commands: the log window, and the label's or the anchor's printer commands in it.
TEST_F(TFmMainDesignTest, TestMenuShowsPrinterCommandsInTheLogWindow)
{
  TFmMainDesign* w = Start();
  // A text element is added, so there is an anchor for the single-element command.
  w->findChild<QAction*>("ActionAddText")->trigger();
  w->findChild<QAction*>("ActionLog")->trigger();
  auto* log = w->findChild<TFmLog*>();
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->isVisible());
  w->findChild<QAction*>("ActionConvertToCmd")->trigger();
  const QString label = log->Memo()->toPlainText();
  // The label's commands begin with "! 0 " and include PRINT; the anchor's commands on their own
  // have no PRINT.
  EXPECT_TRUE(label.startsWith("! 0 ")) << label.toStdString();
  EXPECT_TRUE(label.contains("PRINT"));
  // Clearing the log lets the second output be read on its own.
  log->ActionClear();
  w->findChild<QAction*>("ActionConvertToCmdOne")->trigger();
  const QString one = log->Memo()->toPlainText();
  EXPECT_FALSE(one.isEmpty());
  EXPECT_FALSE(one.contains("PRINT")) << "the anchor alone, without the label's frame";
}

namespace {

// Notes the thread on which each refresh message reaches a window.
class TRefreshSpy : public QObject {
public:
  // Records the thread of each WM_REFRESH_VALUES event and returns false, so the window still
  // handles the event.
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == static_cast<QEvent::Type>(WM_REFRESH_VALUES))
      Threads << QThread::currentThread();
    return false;
  }
  QList<QThread*> Threads;
};

} // namespace

// A record move made on another thread, and a message performed from there, refresh the label on the
// window's own thread while the other thread waits for it.
TEST_F(TFmMainDesignTest, RefreshRequestsOfOtherThreadsRunOnTheWindowsThread)
{
  TFmMainDesign* w = Start({SaveDataLabel("rows.mpt", {"a", "b", "c"})});
  w->aLabelPrint->DataSet().First();
  ASSERT_EQ(w->aLabelPrint->Item(0)->TextValue(), "a");
  TRefreshSpy spy;
  w->installEventFilter(&spy);
  std::atomic<bool> done{false};
  QString seenAfterMove;
  // The worker moves to the next record and reads the text straight away; reading "b" shows that
  // the move waited for the refresh to finish on the window's thread.
  std::thread worker([&] {
    w->aLabelPrint->DataSet().Next();
    seenAfterMove = w->aLabelPrint->Item(0)->TextValue();
    w->Perform(WM_REFRESH_VALUES);
    done = true;
  });
  QElapsedTimer waited;
  waited.start();
  // The main thread keeps processing events, for up to 20 s, so the window can serve the worker's
  // requests.
  while (!done && waited.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  EXPECT_EQ(seenAfterMove, "b") << "the moving thread waited for the refresh";
  // Two refreshes, one from the record move and one from Perform, both on the window's thread.
  EXPECT_EQ(spy.Threads, QList<QThread*>({w->thread(), w->thread()}));
}
