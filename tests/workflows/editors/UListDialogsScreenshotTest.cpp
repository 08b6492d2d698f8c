/*
 * Builds a document with three of each list kind, shows every list dialog and every single-item
 * editor on it, and saves an image of each. The fixture links the lists: each expression reads a
 * parameter and each data check reads an expression. UpdateTextValue computes their values before
 * any dialog opens. The second test replaces the global gLang with one loaded from the English
 * language file, checks that titles, default names and values follow it, and deletes it at the
 * end.
 */
#include <QDir>
#include <QImage>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include <QLabel>
#include <QLineEdit>

#include "model/UGLang.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "workflows/editors/ULabelCheckEdit.h"
#include "workflows/editors/ULabelCheckList.h"
#include "workflows/editors/ULabelExpEdit.h"
#include "workflows/editors/ULabelExpList.h"
#include "workflows/editors/UParaEditFree.h"
#include "workflows/editors/UParaRename.h"
#include "workflows/editors/UParas.h"
#include "workflows/editors/USNEditFree.h"
#include "workflows/editors/USNList.h"

namespace {

class TListDialogsScreenshotTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    for (int i = 1; i <= 3; ++i) {
      const QString n = QString::number(i);
      FDoc.Paras().push_back(std::make_unique<TLabelPara>("批号" + n, "A00" + n, i));
      auto sn = std::make_unique<TLabelSN>("序号" + n);
      // Style cycles through 1, 2 and 0 across the three serials.
      sn->Style = i % 3;
      sn->Prefix = "SN-";
      FDoc.SNs().push_back(std::move(sn));
      auto exp = std::make_unique<TLabelExp>();
      exp->Name = "表达式" + n;
      exp->CacuAction = "CheckSum_Mod10";
      exp->ParaA = "[#%批号" + n + "%#]";
      FDoc.ExpItems().push_back(std::move(exp));
      auto check = std::make_unique<TLabelCheck>();
      check->Name = "数据校验" + n;
      check->CheckAction = "Check_Length";
      // Each check reads the expression of the same number, which in turn reads the parameter of
      // that number.
      check->ParaA = "[#?表达式" + n + "?#]";
      check->MinV = n;
      FDoc.CheckItems().push_back(std::move(check));
    }
    FDoc.UpdateTextValue();
  }

  TLabelPrint FDoc;
};

} // namespace

TEST_F(TListDialogsScreenshotTest, EachListDialogWithThreeRows)
{
  TFmParas paras;
  paras.SetList(&FDoc, &FDoc.Paras());
  Shoot(paras, "vantrel-para-list");
  TFmSNList sns;
  sns.SetList(&FDoc.SNs(), &FDoc);
  Shoot(sns, "vantrel-sn-list");
  TFmLabelExpList exps;
  exps.SetLabelPrint(&FDoc);
  exps.SetList(&FDoc.ExpItems());
  Shoot(exps, "vantrel-exp-list");
  TFmLabelCheckList checks;
  checks.SetLabelPrint(&FDoc);
  checks.SetList(&FDoc.CheckItems());
  Shoot(checks, "vantrel-check-list");
  // Four lists of three rows each make 12.
  EXPECT_EQ(paras.Model()->Count() + sns.Model()->Count() + exps.Model()->Count() + checks.Model()->Count(), 12);
}

TEST_F(TListDialogsScreenshotTest, EditorsShowInTheLanguageOfTheLoadedFile)
{
  // gLang is global, so it is set before any dialog below is built and cleared at the end.
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmParaEditFree para;
  para.SetPara(&FDoc);
  Shoot(para, "vantrel-para-edit");
  TFmParaRename rename;
  rename.SetPara("批号1", {});
  Shoot(rename, "vantrel-para-rename");
  TFmSNEditFree sn;
  sn.SetPara(&FDoc);
  // Three serials exist, so the default name is the fourth, spelled in the loaded language.
  EXPECT_EQ(sn.Edit_Name->text(), "SN4");
  Shoot(sn, "vantrel-sn-edit");
  TFmLabelExpEdit exp;
  exp.SetLabelPrint(&FDoc);
  // Open fills the editor from a row; false marks it as an existing item, and its value 7 is
  // computed from the first parameter.
  exp.Open({{"Name", "表达式1"}, {"CacuAction", "CheckSum_Mod10"}, {"ParaA", "[#%批号1%#]"}}, false, {});
  EXPECT_EQ(exp.labelExpValue->text(), "7");
  Shoot(exp, "vantrel-exp-edit");
  TFmLabelCheckEdit check;
  check.SetLabelPrint(&FDoc);
  check.Open({{"Name", "数据校验1"}, {"CheckAction", "Check_Length"}, {"ParaA", "[#?表达式1?#]"}, {"MinV", "1"}}, false, {});
  EXPECT_EQ(check.windowTitle(), "Data check");
  Shoot(check, "vantrel-check-edit");
  TFmSNList list;
  EXPECT_EQ(list.windowTitle(), "Serial numbers");
  // Deleted and cleared so no pointer to it reaches later tests.
  delete gLang;
  gLang = nullptr;
}
