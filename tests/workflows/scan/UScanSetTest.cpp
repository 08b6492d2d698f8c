/*
 * Tests the scan settings dialog. SetData loads a TLabelScanSet and the document into the widgets,
 * and only Save writes them back. The fixture presets fields to values that differ from the
 * defaults so that a read-back is visible. The FSelectPara and FChooseFile hooks are replaced by
 * lambdas that answer at once. Cases cover trimming and clamping on save, Cancel, translation, and
 * a typed device path that survives a document save and load.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"
#include "workflows/scan/UScanSet.h"

namespace {

class TScanSetTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("code", "", 0));
    FSet.ParaName = "old";
    FSet.RepeatCnt = 2;
    // Port index 30 lies past the offered ports, so the combo shows no selection while the stored
    // index is kept.
    FSet.ComPort = 30;
    // Baud index 3 shows as 19200 in the combo.
    FSet.ComBaud = 3;
    FSet.Len = 8;
    FSet.BatchCnt = 3;
    FSet.FileName = "/tmp/scan.txt";
  }

  TLabelPrint FDoc;
  TLabelScanSet FSet;
};

} // namespace

TEST_F(TScanSetTest, ShowsTheSettingsAndSavesWhatWasChosenTrimmed)
{
  TFmScanSet dialog;
  // Fills the name and returns true, as an accepted parameter choice would.
  dialog.FSelectPara = [](QString& name) {
    name = "code";
    return true;
  };
  dialog.FChooseFile = [this] { return Path("log.txt"); };
  dialog.SetData(&FSet, &FDoc);
  EXPECT_EQ(dialog.txtParaName->text(), "old");
  EXPECT_EQ(dialog.cmbCom->currentIndex(), -1) << "index 30 is beyond the offered ports";
  EXPECT_EQ(dialog.cmbBaud->currentText(), "19200");
  EXPECT_EQ(dialog.Edit_Len->text(), "8");
  dialog.btSelectPara->click();
  dialog.txtPrefix->setText(" P ");
  dialog.txtSuffix->setText("S ");
  dialog.ckIsSave->setChecked(true);
  dialog.btSelectFile->click();
  // A non-numeric length saves as 0, and a batch count of 0 saves as 1.
  dialog.Edit_Len->setText("x");
  dialog.Edit_BatchCnt->setValue(0);
  dialog.btSave->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(FSet.ParaName, "code");
  EXPECT_EQ(FSet.Prefix, "P");
  EXPECT_EQ(FSet.Suffix, "S");
  EXPECT_EQ(FSet.IsSave, 1);
  EXPECT_EQ(FSet.FileName, Path("log.txt"));
  EXPECT_EQ(FSet.Len, 0);
  EXPECT_EQ(FSet.BatchCnt, 1);
  // Port and baud keep their stored indexes because neither combo was touched.
  EXPECT_EQ(FSet.ComPort, 30);
  EXPECT_EQ(FSet.ComBaud, 3);
}

TEST_F(TScanSetTest, CancelChangesNothingAndClearEmptiesTheFileName)
{
  TFmScanSet dialog;
  dialog.SetData(&FSet, &FDoc);
  // Clear empties only the field; Cancel must then leave the stored file name and prefix as they
  // were.
  dialog.btClearFile->click();
  EXPECT_TRUE(dialog.txtFileName->text().isEmpty());
  dialog.txtPrefix->setText("new");
  dialog.btCancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(FSet.FileName, "/tmp/scan.txt");
  EXPECT_TRUE(FSet.Prefix.isEmpty());
}

TEST_F(TScanSetTest, ShowsInTheLanguageOfTheLoadedFile)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmScanSet dialog;
  dialog.SetData(&FSet, &FDoc);
  EXPECT_EQ(dialog.windowTitle(), "Scan print settings");
  EXPECT_EQ(dialog.ckEnableCom->text(), "Read a serial scanner");
  Shoot(dialog, "vantrel-scan-set");
  delete gLang;
  gLang = nullptr;
}

TEST_F(TScanSetTest, ATypedDevicePathStandsForThePortAndIsShownAgain)
{
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  {
    TFmScanSet dialog;
    dialog.SetData(&FSet, &FDoc);
    EXPECT_EQ(dialog.cmbCom->lineEdit()->placeholderText(), "Choose a port, or type a device path (such as /dev/rfcomm0)");
    // The typed path is trimmed and saved as ComPath, while ComPort keeps its old index.
    dialog.cmbCom->setEditText(" /dev/rfcomm0 ");
    dialog.btSave->click();
    EXPECT_EQ(FSet.ComPath, "/dev/rfcomm0");
    EXPECT_EQ(FSet.ComPort, 30) << "the list's index stays as it was";
  }
  TLabelPrint doc;
  *doc.LabelScanSet() = FSet;
  TLabelPrint loaded;
  loaded.LoadFromString(doc.SaveToString());
  EXPECT_EQ(loaded.LabelScanSet()->ComPath, "/dev/rfcomm0");
  TFmScanSet dialog;
  dialog.SetData(&FSet, &FDoc);
  EXPECT_EQ(dialog.cmbCom->currentText(), "/dev/rfcomm0");
  Shoot(dialog, "vantrel-scan-set-device-path");
  // Choosing a port of the list again forgets the path.
  dialog.cmbCom->setCurrentIndex(2);
  dialog.btSave->click();
  EXPECT_TRUE(FSet.ComPath.isEmpty());
  EXPECT_EQ(FSet.ComPort, 2);
  delete gLang;
  gLang = nullptr;
}
