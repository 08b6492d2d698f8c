/*
 * Tests the print-count dialog. The fixture builds a TGSET on the folder's Setting.ini and
 * LastFiles.ini as gSet before each test and deletes it after. Each test fills the record and copy
 * edits, closes the dialog by key or by reject(), then checks the result and the counts it read
 * back: the copies are held to 1 .. 9999 and the records have no upper limit. The last test shows
 * that hiding the copies edit reaches the settings file even when the dialog is cancelled.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UGSet.h"
#include "workflows/UPrintCountData.h"

namespace {

class TPrintCountDataTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The dialog reads its starting state from gSet, as the last test's cbPrintAll check shows, so
    // gSet must exist before any dialog is built.
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
  }
  void TearDown() override
  {
    delete gSet;
    // Clearing the pointer leaves no later code holding the deleted object.
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }
};

// The event goes straight to target, whatever holds the focus; text carries the key's character,
// "\r" for Enter or "\x1b" for Escape.
void PressKey(QWidget* target, int key, const QString& text)
{
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
}

} // namespace

// The counts are read however the dialog closes, copies limited to 1 .. 9999; Enter is OK and
// Escape is Cancel, also from inside an edit.
TEST_F(TPrintCountDataTest, ClosingReadsTheCountsWithTheCopiesLimited)
{
  struct TCase {
    const char* Records;
    const char* Copies;
    int Key;
    const char* KeyText;
    int Result;
    int RecordCnt;
    int RepeatCnt;
  };
  // Copies "0" comes back as 1, the lower limit; records "100000" are kept whole.
  const TCase cases[] = {
    {"7", "3", Qt::Key_Return, "\r", QDialog::Accepted, 7, 3},
    {"7", "0", Qt::Key_Return, "\r", QDialog::Accepted, 7, 1},
    {"100000", "9999", Qt::Key_Return, "\r", QDialog::Accepted, 100000, 9999},
    {"5", "2", Qt::Key_Escape, "\x1b", QDialog::Rejected, 5, 2},
  };
  for (const TCase& c : cases) {
    TFmPrintCountData dialog;
    dialog.show();
    // The text goes straight into the spin box's inner line edit, so the counts must come from the
    // edit's text when the dialog closes.
    dialog.txtRecordCount->findChild<QLineEdit*>()->setText(c.Records);
    dialog.txtRepeatCount->findChild<QLineEdit*>()->setText(c.Copies);
    dialog.txtRepeatCount->setFocus();
    PressKey(dialog.txtRepeatCount, c.Key, QString::fromLatin1(c.KeyText));
    EXPECT_FALSE(dialog.isVisible()) << c.Copies;
    EXPECT_EQ(dialog.result(), c.Result) << c.Copies;
    EXPECT_EQ(dialog.FRecordCnt, c.RecordCnt) << c.Records;
    EXPECT_EQ(dialog.FRepeatCnt, c.RepeatCnt) << c.Copies;
  }
}

// Typed key by key: a fifth digit of copies is taken and limited, records go past 100000.
TEST_F(TPrintCountDataTest, TypedCountsBeyondTheLimitsAreTaken)
{
  TFmPrintCountData dialog;
  dialog.show();
  for (QSpinBox* edit : {dialog.txtRecordCount, dialog.txtRepeatCount}) {
    edit->setFocus();
    edit->selectAll();
    // selectAll first, so the typed digits replace the edit's current value.
    QTest::keyClicks(edit, edit == dialog.txtRecordCount ? "250000" : "12000");
  }
  EXPECT_EQ(dialog.txtRepeatCount->cleanText(), "12000");
  EXPECT_EQ(dialog.txtRecordCount->cleanText(), "250000");
  QTest::keyClick(dialog.txtRepeatCount, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The typed 12000 is kept in the edit but read as 9999.
  EXPECT_EQ(dialog.FRepeatCnt, 9999);
  EXPECT_EQ(dialog.FRecordCnt, 250000);
}

TEST_F(TPrintCountDataTest, HideCopiesPersistsEvenWhenCancelled)
{
  {
    TFmPrintCountData dialog;
    EXPECT_FALSE(dialog.txtRepeatCount->isHidden());
    dialog.ckHideRepeatCnt->click();
    EXPECT_TRUE(dialog.txtRepeatCount->isHidden());
    dialog.reject();
    EXPECT_EQ(dialog.FRepeatCnt, 1) << "a hidden edit still gives its value";
  }
  // A fresh TGSET reads the file itself, so this shows HideRepeatCnt was written to disk and not
  // only held in memory.
  EXPECT_TRUE(TGSET(Path("Setting.ini"), Path("LastFiles.ini")).HideRepeatCnt);
  gSet->IsPrintAll = true;
  TFmPrintCountData again;
  EXPECT_TRUE(again.ckHideRepeatCnt->isChecked());
  EXPECT_TRUE(again.txtRepeatCount->isHidden());
  EXPECT_TRUE(again.cbPrintAll->isChecked());
}
