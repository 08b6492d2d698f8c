/*
 * Tests the paper setup dialog and the preset-name dialog against a TLabelPrint owned by the
 * fixture. Each test gets fresh global settings and a fresh paper store, read from files in the
 * test's program directory; they are created in SetUp and deleted in TearDown, so stored user
 * presets never leak between tests. The tests cover keeping a matching preset, built-in names by
 * language, storing and deleting user presets, the checks and caps applied on OK, switching to the
 * tape printer's table, the drawn preview, and screenshots. Modal message boxes are answered
 * through QTimer::singleShot or TModalAnswers, so the calls that open them return.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "designer/UPaperName.h"
#include "designer/UPaperProperty.h"
#include "model/UGPaper.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"

namespace {

class TPaperPropertyTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The dialog reads the gSet and gPaper globals. Chinese is the language here, so the messages
    // checked below come in Chinese.
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
    gSet->Language = "CHINESE";
    gPaper = new TGPaper(Path("Paper.ini"));
  }
  void TearDown() override
  {
    // Each global is set back to null, so no later code sees a deleted object.
    delete gPaper;
    gPaper = nullptr;
    delete gSet;
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }

  // The label laid out as a built-in row of the general table.
  void LayAs(const TPaperItem& p)
  {
    // Copies every layout field, so that SetLabel can compare the label with that preset row.
    doc.FPaperWidth = p.PaperWidth;
    doc.FPaperHeight = p.PaperHeight;
    doc.FWidth = p.Width;
    doc.FHeight = p.Height;
    doc.FLeft = p.Left;
    doc.FTop = p.Top;
    doc.FColumnCount = p.ColumnCount;
    doc.FRowCount = p.RowCount;
    doc.FColumnMargin = p.ColumnMargin;
    doc.FRowMargin = p.RowMargin;
    doc.FAutoWidth = p.AutoWidth;
    doc.FAutoHeight = p.AutoHeight;
  }

  TLabelPrint doc;
};

// Tape picks the tape printer's table. Row is the preset index, Change an optional alteration of
// the label after laying it out, and Kept whether the dialog should still select Row.
struct TMatchCase {
  const char* Name;
  bool Tape;
  int Row;
  std::function<void(TLabelPrint&)> Change;
  bool Kept;
};

} // namespace

TEST_F(TPaperPropertyTest, StoredPresetIsKeptOnlyWhileTheLabelMatchesIt)
{
  const TMatchCase cases[] = {
    {"roll 60*40", false, 7, nullptr, true},
    {"left margin changed", false, 7, [](TLabelPrint& d) { d.FLeft = 3_mm; }, false},
    {"automatic height set", false, 7, [](TLabelPrint& d) { d.FAutoHeight = true; }, false},
    {"tape 6 mm", true, 0, nullptr, true},
    {"tape 6 mm without automatic width", true, 0, [](TLabelPrint& d) { d.FAutoWidth = false; }, false},
  };
  for (const TMatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // at() throws on a row outside the table, failing the case rather than reading past it.
    LayAs(TFmPaperProperty::BuiltInPapers(c.Tape, true).at(static_cast<size_t>(c.Row)));
    if (c.Change)
      c.Change(doc);
    // The printer decides which table SetLabel loads: the tape printer gives 12 rows, the default
    // printer 26.
    doc.FIsDefPrinter = !c.Tape;
    doc.FPrinterName = c.Tape ? TFmPaperProperty::KTapePrinter : QString();
    doc.FPaperIndex = c.Row;
    TFmPaperProperty dialog;
    dialog.SetLabel(&doc);
    EXPECT_EQ(dialog.ComboPaper->count(), c.Tape ? 12 : 26);
    // A mismatch falls back to the last row. For example, "left margin changed" moves FLeft to 3
    // mm, so row 7 no longer matches and index 25 is selected.
    EXPECT_EQ(dialog.ComboPaper->currentIndex(), c.Kept ? c.Row : dialog.ComboPaper->count() - 1);
  }
}

TEST_F(TPaperPropertyTest, BuiltInNamesFollowTheLanguage)
{
  EXPECT_EQ(TFmPaperProperty::BuiltInPapers(false, true).front().Name, QString::fromUtf8("卷筒标签 - 23*16 4列"));
  // The second argument chooses Chinese or English names; the dialog itself follows
  // gSet->Language, as row 14 below shows.
  EXPECT_EQ(TFmPaperProperty::BuiltInPapers(false, false).front().Name, "Roll label - 23*16 4");
  EXPECT_EQ(TFmPaperProperty::BuiltInPapers(false, false).back().Name, "Custom");
  EXPECT_EQ(TFmPaperProperty::BuiltInPapers(true, false).at(9).Name, "Die cut 25.4 * 57.1 mm");
  gSet->Language = "ENGLISH";
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  EXPECT_EQ(dialog.ComboPaper->itemText(14), "A4 1*1 - 210*297");
}

TEST_F(TPaperPropertyTest, StoringUnderAnExistingNameReplacesThePreset)
{
  // Mine (width 40), then Other (30), then Mine again. The third store replaces the first instead
  // of adding one, so two presets remain, and the replaced one ends up last.
  for (const char* name : {"Mine", "Other", "Mine"}) {
    TFmPaperProperty dialog;
    dialog.SetLabel(&doc);
    dialog.AskPaperName = [name](QString& n) {
      n = name;
      return true;
    };
    dialog.Edit_Width->setText(QString(name) == "Other" ? "30" : "40");
    dialog.ActionAdd2UserPaperExecute();
    EXPECT_EQ(dialog.ComboPaper->itemText(dialog.ComboPaper->currentIndex()), name);
  }
  ASSERT_EQ(gPaper->PaperItems.size(), 2u);
  EXPECT_EQ(gPaper->PaperItems[0]->Name, "Other");
  EXPECT_EQ(gPaper->PaperItems[1]->Name, "Mine");
  // A fresh store read from Paper.ini shows the replacement was written to the file, not only kept
  // in memory.
  TGPaper reread(Path("Paper.ini"));
  reread.ReadSetting();
  ASSERT_EQ(reread.PaperItems.size(), 2u);
  EXPECT_EQ(reread.PaperItems[1]->Width, 40_mm);
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  // 26 built-in rows plus 2 user presets. Deleting at index 0 removes a user preset, so user
  // presets are listed before the built-ins.
  EXPECT_EQ(dialog.ComboPaper->count(), 28);
  dialog.ComboPaper->setCurrentIndex(0);
  dialog.ActionDeleteUserPaperExecute();
  EXPECT_EQ(gPaper->PaperItems.size(), 1u);
}

TEST_F(TPaperPropertyTest, OkFloorsResolutionAndCountsAndKeepsAVanishedPrinter)
{
  // A printer name that no installed queue has; the dialog still shows it, with a state message.
  doc.FIsDefPrinter = false;
  doc.FPrinterName = "GoneQueue";
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  EXPECT_TRUE(dialog.ComboPrinter->currentText().startsWith("GoneQueue"));
  EXPECT_FALSE(dialog.Label_PrinterState->text().isEmpty());
  // The bad values: DPI 0, zero rows and an empty column count; the floors that OK applies are
  // checked below.
  dialog.Edit_DPI->setText("0");
  dialog.Edit_RowCount->setText("0");
  dialog.Edit_ColumnCount->setText("");
  dialog.Edit_Width->setText("33.5");
  dialog.ActionOKExecute();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // A DPI of 0 is raised to 48, and 0 or empty counts to 1. The width of 33.5 mm is taken as
  // typed.
  EXPECT_EQ(doc.FDPI, 48);
  EXPECT_EQ(doc.FRowCount, 1);
  EXPECT_EQ(doc.FColumnCount, 1);
  EXPECT_EQ(doc.FWidth, TLength::FromMM(33.5));
  EXPECT_FALSE(doc.FIsDefPrinter);
  EXPECT_EQ(doc.FPrinterName, "GoneQueue");
  TFmPaperProperty again;
  again.SetLabel(&doc);
  // An empty resolution falls back to 200, not to the floor of 48.
  again.Edit_DPI->setText("");
  again.ActionOKExecute();
  EXPECT_EQ(doc.FDPI, 200);
}

TEST_F(TPaperPropertyTest, TapePrinterSwitchesThePresetTable)
{
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  // Appends the tape printer and selects it. The handler is called directly to load that printer's
  // table.
  dialog.ComboPrinter->addItem(TFmPaperProperty::KTapePrinter, TFmPaperProperty::KTapePrinter);
  dialog.ComboPrinter->setCurrentIndex(dialog.ComboPrinter->count() - 1);
  dialog.ComboPrinterChange();
  EXPECT_EQ(dialog.ComboPaper->count(), 12);
  // The tape table sets a 6 mm paper height with automatic width.
  EXPECT_EQ(dialog.Edit_PaperHeight->text(), "6");
  EXPECT_TRUE(dialog.Check_AutoWidth->isChecked());
  dialog.ComboPrinter->setCurrentIndex(0);
  dialog.ComboPrinterChange();
  // Back on the first printer the general table returns, laid out as its first preset with 4
  // columns.
  EXPECT_EQ(dialog.ComboPaper->count(), 26);
  EXPECT_EQ(dialog.Edit_PaperWidth->text(), "102");
  EXPECT_EQ(dialog.Edit_ColumnCount->text(), "4");
}

// The A4 sheet of 36 labels: white cells in 4 columns by 9 rows on the silver page.
TEST_F(TPaperPropertyTest, PreviewDrawsEveryCell)
{
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  // Index 24 is the A4 sheet that the comment above describes.
  dialog.ComboPaper->setCurrentIndex(24);
  dialog.ComboPaperChange();
  const QImage image = dialog.Image1->pixmap().toImage();
  ASSERT_FALSE(image.isNull());
  // Millimetres to preview pixels, with the page fitted into 260 pixels. A4's height limits it, so
  // k = 260/297 ≈ 0.875.
  const double k = std::min(260 / 210.0, 260 / 297.0);
  const QRgb white = qRgb(255, 255, 255);
  const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
  int whiteCells = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 4; ++c) {
      // Cell centres: a 2 mm left margin and a 52 mm column pitch (50 mm label plus 2 mm gap).
      // Column 1 is sampled at (2+52+25)·k ≈ 69 px.
      const double x = (2 + c * 52 + 25) * k;
      // Rows start at 5.5 mm with a 32 mm pitch (30 mm label plus 2 mm gap). Row 0 is sampled at
      // 20.5·k ≈ 17 px.
      const double y = (5.5 + r * 32 + 15) * k;
      whiteCells += image.pixel(static_cast<int>(x), static_cast<int>(y)) == white;
    }
  EXPECT_EQ(whiteCells, 36);
  // 2.5 mm lies above the first row at 5.5 mm. The last row ends at 5.5+8·32+30 = 291.5 mm, so 294
  // mm lies below it.
  EXPECT_EQ(image.pixel(static_cast<int>(100 * k), static_cast<int>(2.5 * k)), silver) << "top margin";
  EXPECT_EQ(image.pixel(static_cast<int>(100 * k), static_cast<int>(294 * k)), silver) << "below the last row";
  EXPECT_EQ(dialog.Edit_LabelSize->text(), "50.00 mm x 30.00 mm");
}

TEST_F(TPaperPropertyTest, NameDialogRefusesAnEmptyName)
{
  TFmPaperName dialog;
  // A name of spaces only, to check that the name dialog trims it before testing for empty.
  dialog.Edit_Name->setText("   ");
  QString shown;
  // The zero timer fires inside the message box's own event loop. It reads the text and accepts
  // the box, so ActionOKExecute can return.
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  dialog.ActionOKExecute();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(shown, QString::fromUtf8("参数名不能为空"));
  // Surrounding spaces around a real name are accepted.
  dialog.Edit_Name->setText(" Mine ");
  dialog.ActionOKExecute();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// OK with a paper or label length below a millimetre says why and keeps the dialog open and the label
// as it was.
TEST_F(TPaperPropertyTest, OkRefusesLengthsBelowAMillimetre)
{
  // Captured so that each refused OK can be shown to leave the label untouched.
  const TLength width = doc.FWidth;
  const TLength paperHeight = doc.FPaperHeight;
  const int dpi = doc.FDPI;
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  dialog.show();
  QLineEdit* const edits[] = {dialog.Edit_Width, dialog.Edit_Height, dialog.Edit_PaperWidth, dialog.Edit_PaperHeight};
  for (QLineEdit* edit : edits)
    for (const char* text : {"0", "-50", "0.9"}) {
      SCOPED_TRACE(edit->objectName().toStdString() + " " + text);
      const QString was = edit->text();
      edit->setText(text);
      // A valid resolution is typed each time, to show that a refused OK applies none of the
      // edits, not even the valid ones.
      dialog.Edit_DPI->setText("600");
      TModalAnswers answers;
      answers.Add(TModalAnswers::Click(QMessageBox::Ok));
      dialog.ActionOKExecute();
      answers.Wait();
      EXPECT_EQ(answers.Texts, QStringList({"标签和纸张的宽度、高度不能小于1毫米"}));
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(doc.FWidth, width);
      EXPECT_EQ(doc.FPaperHeight, paperHeight);
      EXPECT_EQ(doc.FDPI, dpi);
      // Restores the edit so that the next value is tested alone.
      edit->setText(was);
    }
  // Exactly 1 mm passes.
  dialog.Edit_Width->setText("1");
  dialog.ActionOKExecute();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(doc.FWidth, 1_mm);
}

// OK on labels wider or taller than their paper with the gaps between them says so and keeps the dialog
// open and the label as it was; every built-in preset fits its paper.
TEST_F(TPaperPropertyTest, OkRefusesLabelsLargerThanTheirPaper)
{
  struct TCase {
    const char* PaperWidth;
    const char* PaperHeight;
    const char* Width;
    const char* Height;
    const char* Columns;
    const char* Rows;
    const char* Gap;
    const char* Message;
  };
  // Totals: 1 column by 2 rows of 30 mm gives 60 x 60; 3 columns of 30 mm with two 2 mm gaps gives
  // 94 mm across.
  const TCase cases[] = {
    {"60", "40", "60", "30", "1", "2", "0", "标签连同行列间距共60 x 60毫米, 大于60 x 40毫米的纸张"},
    {"60", "40", "80", "40", "1", "1", "0", "标签连同行列间距共80 x 40毫米, 大于60 x 40毫米的纸张"},
    {"90", "20", "30", "20", "3", "1", "2", "标签连同行列间距共94 x 20毫米, 大于90 x 20毫米的纸张"},
  };
  const QString before = doc.SaveToString();
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  dialog.show();
  bool shot = false;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    dialog.Edit_PaperWidth->setText(c.PaperWidth);
    dialog.Edit_PaperHeight->setText(c.PaperHeight);
    dialog.Edit_Width->setText(c.Width);
    dialog.Edit_Height->setText(c.Height);
    dialog.Edit_ColumnCount->setText(c.Columns);
    dialog.Edit_RowCount->setText(c.Rows);
    dialog.Edit_ColumnMargin->setText(c.Gap);
    dialog.DrawPaper();
    TModalAnswers answers;
    // The first answer saves screenshots of the dialog and the box before pressing OK. shot is
    // true only if both saves succeed.
    answers.Add([&shot, &dialog](QWidget* box) {
      if (!shot)
        shot = dialog.grab().save(QDir(BinDir()).filePath("../vantrel-paper-setup-too-large.png")) &&
               box->grab().save(QDir(BinDir()).filePath("../vantrel-paper-setup-too-large-message.png"));
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    dialog.ActionOKExecute();
    answers.Wait();
    EXPECT_EQ(answers.Texts, QStringList({c.Message}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(doc.SaveToString(), before);
  }
  EXPECT_TRUE(shot);
  // SheetOverPaper returns an empty text for each preset that fits its paper, in both tables.
  for (bool tape : {false, true})
    for (const TPaperItem& p : TFmPaperProperty::BuiltInPapers(tape, true))
      EXPECT_EQ(SheetOverPaper(p), "") << p.Name.toStdString();
  // At 94 mm the three-column case from above fits exactly and is accepted.
  dialog.Edit_PaperWidth->setText("94");
  dialog.ActionOKExecute();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(doc.FColumnCount, 3);
}

TEST_F(TPaperPropertyTest, ScreenshotsOfBothTabs)
{
  // Row 16 of the Chinese general table; its index is kept so the combo should select it.
  LayAs(TFmPaperProperty::BuiltInPapers(false, true).at(16));
  doc.FPaperIndex = 16;
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  dialog.show();
  for (int tab = 0; tab < 2; ++tab) {
    dialog.PageControl->setCurrentIndex(tab);
    // Lets the tab switch paint before grabbing.
    QApplication::processEvents();
    const QString png = QDir(BinDir()).filePath(QStringLiteral("../vantrel-paper-setup-%1.png").arg(tab));
    EXPECT_TRUE(dialog.grab().toImage().save(png)) << png.toStdString();
  }
  EXPECT_EQ(dialog.ComboPaper->currentIndex(), 16);
}

// Counts are capped where a label file caps them, so a typed 99999 neither loops over 10^10 cells in
// the preview nor reopens as something else; the resolution likewise. A sheet of more cells than a
// page may hold is refused, saying so, and the label keeps its counts.
TEST_F(TPaperPropertyTest, OkCapsCountsAndResolutionAsAFileDoes)
{
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  dialog.show();
  // A thousand rows and columns of labels a millimetre square fit their paper.
  dialog.Edit_PaperWidth->setText("1000");
  dialog.Edit_PaperHeight->setText("1000");
  dialog.Edit_Width->setText("1");
  dialog.Edit_Height->setText("1");
  // With counts this large a million cells would be asked for, above the 65536 limit of one page,
  // so OK refuses.
  dialog.Edit_RowCount->setText("99999");
  dialog.Edit_ColumnCount->setText("99999");
  dialog.Edit_DPI->setText("99999");
  dialog.DrawPaper();
  // Taken after the preview redraw, to show that the refusal keeps the label's rows.
  const int rows = doc.FRowCount;
  TModalAnswers answers;
  answers.Add(TModalAnswers::Click(QMessageBox::Ok));
  dialog.ActionOKExecute();
  answers.Wait();
  EXPECT_EQ(answers.Texts, QStringList({"一张纸最多65536个标签"}));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(doc.FRowCount, rows);
  // 1000 rows by 65 columns is 65000 cells, under 65536, so OK applies them; the 99999 resolution
  // is capped to 2400.
  dialog.Edit_ColumnCount->setText("65");
  dialog.ActionOKExecute();
  EXPECT_EQ(doc.FRowCount, 1000);
  EXPECT_EQ(doc.FColumnCount, 65);
  EXPECT_EQ(doc.FDPI, 2400);
}

// Enter in an edit only redraws the preview: no button is pressed (the "⟳" beside the resolution
// would put the printer's back), and the dialog stays open.
TEST_F(TPaperPropertyTest, EnterInAnEditPressesNoButton)
{
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  dialog.show();
  QApplication::processEvents();
  dialog.Edit_DPI->setFocus();
  dialog.Edit_DPI->setText("203");
  // Press and release go straight to the edit, the way a real Enter key arrives.
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(dialog.Edit_DPI, &key);
  }
  QApplication::processEvents();
  EXPECT_EQ(dialog.Edit_DPI->text(), "203");
  EXPECT_TRUE(dialog.isVisible());
  // No button may be default or autoDefault, otherwise Enter in a QDialog would press it.
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("ActionAdd2UserPaper")->toolTip().isEmpty());
  EXPECT_FALSE(dialog.findChild<QPushButton*>("ActionDeleteUserPaper")->toolTip().isEmpty());
}

// A label that fills the paper: its right and bottom edges are drawn on the preview's last pixels,
// not covered by the white of the cell.
TEST_F(TPaperPropertyTest, PreviewDrawsTheEdgesOfCellsAtItsBorder)
{
  // One label exactly the size of its paper, so the cell's edges fall on the preview's border.
  TPaperItem p;
  p.PaperWidth = p.Width = 100_mm;
  p.PaperHeight = p.Height = 50_mm;
  p.ColumnCount = p.RowCount = 1;
  LayAs(p);
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  const QImage image = dialog.Image1->pixmap().toImage();
  ASSERT_FALSE(image.isNull());
  const QRgb black = qRgb(0, 0, 0);
  // The last pixel column and row must be the black edge.
  EXPECT_EQ(image.pixel(image.width() - 1, image.height() / 2), black) << "right edge";
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 1), black) << "bottom edge";
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
  EXPECT_TRUE(image.save(QDir(BinDir()).filePath("../vantrel-paper-preview-edges.png")));
}

// "Printer properties" opens the queue's page settings (paper, orientation), not a print dialog.
TEST_F(TPaperPropertyTest, PrinterPropertiesOpensThePageSettings)
{
  TFmPaperProperty dialog;
  dialog.SetLabel(&doc);
  QString opened;
  TModalAnswers answers;
  // The first modal widget is recorded and rejected, so the call returns; its class name tells
  // which dialog opened.
  answers.Add([&opened](QWidget* w) {
    opened = QString::fromLatin1(w->metaObject()->className());
    qobject_cast<QDialog*>(w)->reject();
  });
  dialog.ActionPrinterPropertyExecute();
  answers.Wait();
  EXPECT_TRUE(opened.contains("PageSetup")) << opened.toStdString();
}
