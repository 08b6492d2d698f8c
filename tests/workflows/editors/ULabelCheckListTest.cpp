/*
 * Tests the list dialog of data checks: the row rules of AddRow, adding through the check editor,
 * and writing rows back to the document's CheckItems on accept. The fixture loads one check named
 * K before SetList, so added rows follow it, and Refusal yields the message a call is refused
 * with, empty when it is accepted.
 */
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "model/ULabelCheck.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/ULabelCheckEdit.h"
#include "workflows/editors/ULabelCheckList.h"

namespace {

// One parameter p with a 13-digit value and one Check_Length check K on it with minimum 3.
class TLabelCheckListTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("p", "6291041500213", 0));
    auto check = std::make_unique<TLabelCheck>();
    check->Name = "K";
    check->CheckAction = "Check_Length";
    check->ParaA = "[#%p%#]";
    check->MinV = "3";
    FDoc.CheckItems().push_back(std::move(check));
    FList.SetLabelPrint(&FDoc);
    FList.SetList(&FDoc.CheckItems());
  }

  TLabelPrint FDoc;
  TFmLabelCheckList FList;
};

} // namespace

TEST_F(TLabelCheckListTest, RowsNeedANameAndAText)
{
  // The third row's name k with a trailing blank clashes with K, so names are compared trimmed and
  // without letter case; the last row shows that an empty action and a non-numeric MinV pass the
  // list's rules.
  const std::pair<TListRow, const char*> cases[] = {
    {{{"Name", ""}, {"ParaA", "x"}}, "名称不能为空"},
    {{{"Name", "N"}, {"ParaA", ""}}, "参数不能为空"},
    {{{"Name", "k "}, {"ParaA", "x"}}, "名称已存在"},
    {{{"Name", "N"}, {"ParaA", "x"}, {"CheckAction", ""}, {"MinV", "free"}}, ""},
  };
  for (const auto& [row, refusal] : cases)
    EXPECT_EQ(Refusal([&, &row = row] { FList.AddRow(row); }), QString::fromUtf8(refusal)) << refusal;
}

TEST_F(TLabelCheckListTest, EditorAddsWithThePreviewAndCloseWritesBackInOrder)
{
  // The callback runs inside the editor opened by the next ActionAddExecute; the preview resolves
  // p to its value as soon as the text is set.
  AnswerEditor<TFmLabelCheckEdit>([](TFmLabelCheckEdit* e) {
    e->Combo_CheckAction->setCurrentIndex(e->Combo_CheckAction->findData("Check_Mod10"));
    e->txtText->setPlainText("[#%p%#]");
    EXPECT_EQ(e->panelValue->text(), "6291041500213");
  }, true);
  FList.ActionAddExecute();
  // A new check without a text is refused and, cancelled, leaves no row.
  AnswerEditor<TFmLabelCheckEdit>({}, true);
  FList.ActionAddExecute();
  // K plus the one added row: the refused second add adds nothing, and the new row's default name
  // ends in 2.
  ASSERT_EQ(FList.Model()->Count(), 2);
  EXPECT_EQ(FList.Model()->Value(1, "Name").toString(), "数据校验2");
  EXPECT_EQ(FList.Model()->Value(1, "ParaA").toString(), "[#%p%#]");
  // accept writes the rows back in list order, so K stays first.
  FList.accept();
  ASSERT_EQ(FDoc.CheckItems().size(), 2u);
  EXPECT_EQ(FDoc.CheckItems()[0]->Name, "K");
  EXPECT_EQ(FDoc.CheckItems()[1]->CheckAction, "Check_Mod10");
  // Values are computed before CheckValues runs, and both checks pass on the 13 digits of p.
  FDoc.UpdateTextValue();
  QString sErr;
  EXPECT_TRUE(FDoc.CheckValues(sErr)) << sErr.toStdString();
}
