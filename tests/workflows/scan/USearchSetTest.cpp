/*
 * These tests drive the search-print settings dialog as a user would. The fixture fills a
 * TLabelSearchSet with table index 1, field CODE, two repeats, port index 30 and baud index 3,
 * then passes it with an empty label to the dialog and shows it. The tests pick a data field
 * through a modal picker, answered by a zero-delay timer that is queued before the click that
 * opens it. They check that Save writes the controls back into the set and that Cancel, in the
 * picker or the dialog, leaves the set as it was. Further tests cover the database source, whose
 * picker lists the read query's columns, and captions from a loaded language file.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "USqlTestTable.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSql.h"
#include "workflows/editors/UFieldSelect.h"
#include "workflows/editors/USqlFieldSelect.h"
#include "workflows/scan/USearchSet.h"

namespace {

// Double-clicks a row of a picker's grid as a user does.
void DoubleClickRow(TFmTagPicker& picker, int row)
{
  QTableView* grid = picker.Grid();
  const QRect cell = grid->visualRect(picker.Model()->index(row, 0));
  // A user's double click: a press and release, then the double click on the same cell.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Answers the data-field picker once it shows.
void AnswerFieldPicker(std::function<void(TFmFieldSelect&)> answer)
{
  // The timer fires only when an event loop runs, which is inside the picker's modal loop started
  // by the next button click, so each answer must be queued before that click. A failed ASSERT
  // returns from this lambda only, so the test goes on and reports the failure.
  QTimer::singleShot(0, [answer] {
    auto* picker = qobject_cast<TFmFieldSelect*>(QApplication::activeModalWidget());
    ASSERT_TRUE(picker);
    answer(*picker);
    // If the answer left the picker open, rejecting it ends the modal loop so the click that
    // opened it can return.
    if (picker->isVisible())
      picker->reject();
  });
}

// Replaces a spin box's text by typing, as a user does.
void TypeInto(QSpinBox* box, const QString& text)
{
  box->setFocus();
  // Ctrl+A selects all of the box's text, so the typed digits replace the old value instead of
  // being inserted into it.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

class TSearchSetTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FSet.TableIndex = 1;
    FSet.FieldName = "CODE";
    FSet.RepeatCnt = 2;
    FSet.ComPort = 30;
    // The first test checks that baud index 3 shows as 19200 in the baud list.
    FSet.ComBaud = 3;
    FDialog.SetData(&FSet, &FDoc);
    FDialog.show();
  }
  void TearDown() override
  {
    delete gLang;
    // The language test leaves a loaded gLang behind, so it is deleted and reset here to keep the
    // next test from seeing that language.
    gLang = nullptr;
    TProgramDirTest::TearDown();
  }

  TLabelPrint FDoc;
  TLabelSearchSet FSet;
  TFmSearchSet FDialog;
};

} // namespace

TEST_F(TSearchSetTest, ShowsTheSettingsPicksADataFieldAndSavesOnOk)
{
  EXPECT_EQ(FDialog.cbTableIndex->currentText(), "数据库表");
  EXPECT_EQ(FDialog.txtFieldName->text(), "CODE");
  EXPECT_TRUE(FDialog.txtFieldName->isReadOnly());
  EXPECT_EQ(FDialog.txtCnt->value(), 2);
  EXPECT_EQ(FDialog.cmbCom->currentIndex(), -1) << "index 30 is beyond the offered ports";
  EXPECT_EQ(FDialog.cmbBaud->currentText(), "19200");

  // Moving up from index 1 selects index 0, the data table source, whose picker lists twenty
  // fields named 字段1 to 字段20.
  QTest::keyClick(FDialog.cbTableIndex, Qt::Key_Up);
  ASSERT_EQ(FDialog.cbTableIndex->currentIndex(), 0);
  AnswerFieldPicker([](TFmFieldSelect& picker) {
    ASSERT_EQ(picker.Model()->Count(), 20);
    EXPECT_EQ(picker.Model()->Value(0, "NAME").toString(), "字段1");
    EXPECT_EQ(picker.Model()->Value(19, "NAME").toString(), "字段20");
    // Rows count from zero, so row 2 holds 字段3.
    DoubleClickRow(picker, 2);
  });
  QTest::mouseClick(FDialog.btSelectField, Qt::LeftButton);
  EXPECT_EQ(FDialog.txtFieldName->text(), "字段3");
  TypeInto(FDialog.txtCnt, "5");
  // Space toggles the check box, which Save stores as EnableCom 1.
  QTest::keyClick(FDialog.ckEnableCom, Qt::Key_Space);
  QTest::mouseClick(FDialog.btSave, Qt::LeftButton);

  EXPECT_EQ(FDialog.result(), QDialog::Accepted);
  EXPECT_EQ(FSet.TableIndex, 0);
  EXPECT_EQ(FSet.FieldName, "字段3");
  EXPECT_EQ(FSet.RepeatCnt, 5);
  EXPECT_EQ(FSet.EnableCom, 1);
  EXPECT_EQ(FSet.ComPort, 30) << "an index the list cannot show stays";
  EXPECT_EQ(FSet.ComBaud, 3);
}

TEST_F(TSearchSetTest, CancelInThePickerOrTheDialogLeavesTheSettingsAsTheyWere)
{
  // The data table source is selected so that the button opens TFmFieldSelect, the type
  // AnswerFieldPicker looks for.
  QTest::keyClick(FDialog.cbTableIndex, Qt::Key_Up);
  AnswerFieldPicker([](TFmFieldSelect& picker) {
    picker.SetCurrentRow(5);
    QTest::mouseClick(picker.btCancel, Qt::LeftButton);
  });
  QTest::mouseClick(FDialog.btSelectField, Qt::LeftButton);
  EXPECT_EQ(FDialog.txtFieldName->text(), "CODE");

  AnswerFieldPicker([](TFmFieldSelect& picker) {
    // Zero-based row 7 is 字段8.
    picker.SetCurrentRow(7);
    QTest::mouseClick(picker.btOK, Qt::LeftButton);
  });
  QTest::mouseClick(FDialog.btSelectField, Qt::LeftButton);
  EXPECT_EQ(FDialog.txtFieldName->text(), "字段8");
  TypeInto(FDialog.txtCnt, "7");
  // The new repeat count and baud exist only in the controls, so Cancel must not store either of
  // them.
  QTest::keyClick(FDialog.cmbBaud, Qt::Key_Down);
  QTest::mouseClick(FDialog.btCancel, Qt::LeftButton);

  EXPECT_EQ(FDialog.result(), QDialog::Rejected);
  EXPECT_EQ(FSet.TableIndex, 1);
  EXPECT_EQ(FSet.FieldName, "CODE");
  EXPECT_EQ(FSet.RepeatCnt, 2);
  EXPECT_EQ(FSet.ComBaud, 3);
}

TEST_F(TSearchSetTest, TheDatabaseSourcePicksAColumnOfTheReadQuery)
{
  // Unreachable: the failure is reported and the name stays.
  FDoc.LabelSql()->Server = "127.0.0.1,1";
  // TableIndex is still 1 from SetUp, so the button queries the database at this server and only
  // reports the failure, leaving no picker open.
  QTest::mouseClick(FDialog.btSelectField, Qt::LeftButton);
  EXPECT_EQ(FDialog.txtFieldName->text(), "CODE");
  EXPECT_FALSE(QApplication::activeModalWidget());

  if (!MariaDbServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("MariaDB server not started");
  TSqlTestTable table;
  TLabelSql& sql = *FDoc.LabelSql();
  ASSERT_NO_FATAL_FAILURE(table.Open(MariaDbServer(), "VS_", sql));
  // The picker runs this query and lists its columns, so the table must exist before the click; ID
  // and LOT_NO give two rows, and row 1 is LOT_NO.
  sql.SqlRead = {"select ID, LOT_NO from " + table.Name()};
  ASSERT_TRUE(table.ExecDdl("create table " + table.Name() + " (ID integer, LOT_NO varchar(20))"));
  // This picker is a TFmSqlFieldSelect, so it is answered here instead of through
  // AnswerFieldPicker.
  QTimer::singleShot(0, [] {
    auto* picker = qobject_cast<TFmSqlFieldSelect*>(QApplication::activeModalWidget());
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->Model()->Count(), 2);
    DoubleClickRow(*picker, 1);
    if (picker->isVisible())
      picker->reject();
  });
  QTest::mouseClick(FDialog.btSelectField, Qt::LeftButton);
  EXPECT_EQ(FDialog.txtFieldName->text(), "LOT_NO");
}

TEST_F(TSearchSetTest, DialogAndPickerShowInTheLanguageOfTheLoadedFile)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  // A new dialog is built after the file loads, and its captions are the ones checked here.
  TFmSearchSet dialog;
  dialog.SetData(&FSet, &FDoc);
  EXPECT_EQ(dialog.windowTitle(), "Search print settings");
  EXPECT_EQ(dialog.cbTableIndex->itemText(0), "Data table");
  EXPECT_EQ(dialog.cbTableIndex->itemText(1), "Database table");
  EXPECT_EQ(dialog.btSelectField->text(), "Choose field");
  EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>()->toPlainText().startsWith("How search print works:"));
  Shoot(dialog, "vantrel-search-set");

  TFmFieldSelect picker;
  EXPECT_EQ(picker.windowTitle(), "Choose a data field");
  EXPECT_EQ(picker.Model()->headerData(0, Qt::Horizontal).toString(), "Field name");
  EXPECT_EQ(picker.Model()->Value(11, "NAME").toString(), "Field12");
  picker.show();
  // Row 11 holds Field12; a double click accepts the picker and Result returns the chosen name.
  DoubleClickRow(picker, 11);
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.Result(), "Field12");
  Shoot(picker, "vantrel-field-select");
}
