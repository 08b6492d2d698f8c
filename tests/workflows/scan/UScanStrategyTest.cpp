/*
 * Tests the scan strategy dialog, which edits a TLabelScanStrategy as a grid. Column 0 holds a row
 * number, column 1 a length, and column 2 a combo of the document's parameter names. SetData fills
 * the grid and the divide settings, and Add and Delete change rows. Save writes the rows back
 * numbered from 1 in grid order, while Cancel leaves the strategy untouched. The fixture holds one
 * item that names an existing parameter and one that names a parameter the document lacks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanStrategy.h"
#include "model/ULabelScanStrategyItem.h"
#include "workflows/scan/UScanStrategy.h"

namespace {

class TScanStrategyTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("lot", "", 0));
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("part", "", 1));
    FStrategy.DivideStyle = 1;
    FStrategy.DivideSeparator = 2;
    // Save replaces the first argument with the row's position, while the length 6 survives the
    // save.
    FStrategy.StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(4, 6, "part"));
    // gone is not a parameter of FDoc, yet the dialog must still show it.
    FStrategy.StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(7, 3, "gone"));
  }

  QString ParaName(const TFmScanStrategy& dialog, int row) const
  {
    // Column 2 holds a combo widget rather than an item, so the name is read from the combo's
    // current text.
    return static_cast<QComboBox*>(dialog.Grid->cellWidget(row, 2))->currentText();
  }

  TLabelPrint FDoc;
  TLabelScanStrategy FStrategy;
};

} // namespace

TEST_F(TScanStrategyTest, RowsAddDeleteAndSaveNumberedInTableOrder)
{
  TFmScanStrategy dialog;
  dialog.SetData(&FStrategy, &FDoc);
  ASSERT_EQ(dialog.Grid->rowCount(), 2);
  EXPECT_EQ(ParaName(dialog, 0), "part");
  EXPECT_EQ(ParaName(dialog, 1), "gone") << "a name the label lost stays shown";
  EXPECT_EQ(static_cast<QComboBox*>(dialog.Grid->cellWidget(0, 2))->itemText(1), "lot");
  EXPECT_EQ(dialog.Combo_DivideSeparator->currentText(), "分号(;)");
  dialog.btAdd->click();
  // A new row is numbered one past the last row's 7.
  EXPECT_EQ(dialog.Grid->item(2, 0)->text(), "8");
  EXPECT_EQ(dialog.Grid->item(2, 1)->text(), "10");
  EXPECT_TRUE(ParaName(dialog, 2).isEmpty());
  dialog.Grid->setCurrentCell(1, 0);
  // Deleting row 1 (gone) moves the added row up to row 1, which the next lines then edit.
  dialog.btDelete->click();
  static_cast<QComboBox*>(dialog.Grid->cellWidget(1, 2))->setCurrentText("lot");
  // A non-numeric length saves as 0, and a divide count of 0 saves as 1.
  dialog.Grid->item(1, 1)->setText("x");
  dialog.Check_Enable->setChecked(true);
  dialog.Edit_DivideCnt->setValue(0);
  dialog.btSave->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(FStrategy.Enable);
  EXPECT_EQ(FStrategy.DivideCnt, 1);
  ASSERT_EQ(FStrategy.StrategyItems.size(), 2u);
  EXPECT_EQ(FStrategy.StrategyItems[0]->Idx, 1);
  EXPECT_EQ(FStrategy.StrategyItems[0]->Len, 6);
  EXPECT_EQ(FStrategy.StrategyItems[1]->Idx, 2);
  EXPECT_EQ(FStrategy.StrategyItems[1]->Len, 0);
  EXPECT_EQ(FStrategy.StrategyItems[1]->ParaName, "lot");
}

TEST_F(TScanStrategyTest, CancelKeepsTheStrategyAndTheFirstRowIsNumberedOne)
{
  FStrategy.StrategyItems.clear();
  TFmScanStrategy dialog;
  dialog.SetData(&FStrategy, &FDoc);
  // Delete on an empty grid does nothing, and the first row added after it is numbered 1.
  dialog.btDelete->click();
  dialog.btAdd->click();
  EXPECT_EQ(dialog.Grid->item(0, 0)->text(), "1");
  dialog.btCancel->click();
  EXPECT_TRUE(FStrategy.StrategyItems.empty());
}

TEST_F(TScanStrategyTest, ShowsInTheLanguageOfTheLoadedFile)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmScanStrategy dialog;
  dialog.SetData(&FStrategy, &FDoc);
  EXPECT_EQ(dialog.windowTitle(), "Scan strategy");
  EXPECT_EQ(dialog.Combo_DivideStyle->currentText(), "By lengths");
  Shoot(dialog, "vantrel-scan-strategy");
  delete gLang;
  gLang = nullptr;
}
