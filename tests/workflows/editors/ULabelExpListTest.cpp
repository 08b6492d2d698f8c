/*
 * Tests the expression list dialog and its editor: name rules, refusal of expressions that reach
 * themselves through [#?name?#] references, the values shown while editing, and inserting tags
 * through the insert bar. AddRow and EditRow refuse instead of changing the list, and Refusal
 * turns that into the message, empty when accepted. The SonExps column stores every expression a
 * row depends on, yet rings are found from the current rows rather than from those stored lists.
 * Tag pickers of TTagInsertBar are static, so the test that sets one clears it again.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/ULabelExpEdit.h"
#include "workflows/editors/ULabelExpList.h"
#include "workflows/editors/UTagInsertBar.h"

namespace {

// Builds a full expression row; ParaB and ParaC stay empty so only ParaA carries references.
TListRow ExpRow(const QString& name, const QString& action, const QString& paraA)
{
  return {{"Name", name}, {"CacuAction", action}, {"ParaA", paraA}, {"ParaB", ""}, {"ParaC", ""}};
}

// A single parameter p with a 12-digit value and an empty expression list.
class TLabelExpListTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("p", "629104150021", 0));
    FList.SetLabelPrint(&FDoc);
    FList.SetList(&FDoc.ExpItems());
  }

  TLabelPrint FDoc;
  TFmLabelExpList FList;
};

} // namespace

TEST_F(TLabelExpListTest, RingsAreRefusedAsTheExpressionsAreNow)
{
  // Builds the chain A to B to C, with C ending at the parameter.
  FList.AddRow(ExpRow("A", "CheckSum_Mod10", "[#?B?#]"));
  FList.AddRow(ExpRow("B", "CheckSum_Mod10", "[#?C?#]"));
  const int c = FList.AddRow(ExpRow("C", "CheckSum_Mod10", "[#%p%#]"));
  // A was added before C existed, so its stored sons list only B.
  EXPECT_EQ(FList.Model()->Value(0, "SonExps").toString(), "B");
  // C now refers to A: the stored sons of A (only B) would not show the ring.
  EXPECT_EQ(Refusal([&] { FList.EditRow(c, ExpRow("C", "CheckSum_Mod10", "x[#?a?#]")); }), "不能回环引用");
  // D referring to itself is a ring even with blanks inside the tag.
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow("D", "", "[#? d ?#]")); }), "不能回环引用");
  // A reference to F, which is not in the list, is accepted.
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow("E", "", "[#?F?#]")); }), "");
  // B already reaches C, so pointing C back at B is refused and C keeps its old ParaA.
  EXPECT_EQ(Refusal([&] { FList.EditRow(c, ExpRow("C", "", "[#?B?#]")); }), "不能回环引用");
  EXPECT_EQ(FList.Model()->Value(c, "ParaA").toString(), "[#%p%#]");
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow("G", "", "[#?A?#][#?E?#]")); }), "");
  // G lists each referenced expression after everything it reaches: C;B;A for A, then F;E for E.
  EXPECT_EQ(FList.Model()->Value(FList.Model()->Count() - 1, "SonExps").toString(), "C;B;A;F;E");
}

TEST_F(TLabelExpListTest, NamesMustBeGivenAndUnique)
{
  FList.AddRow(ExpRow("A", "", ""));
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow("", "", "")); }), "名称不能为空");
  // The name is trimmed and matches A without regard to letter case.
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow(" a", "", "")); }), "名称已存在");
  // Editing a row may keep its own name without clashing with itself.
  EXPECT_EQ(Refusal([&] { FList.EditRow(0, ExpRow("A", "TarnEncode", "abc")); }), "");
}

TEST_F(TLabelExpListTest, ClosedEditorWritesBackAndShowsTheNewValues)
{
  // The editor shows the parameter value and the function's result 3 as soon as the action and the
  // tag are set.
  AnswerEditor<TFmLabelExpEdit>([](TFmLabelExpEdit* e) {
    e->Combo_CacuAction->setCurrentIndex(e->Combo_CacuAction->findData("CheckSum_Mod10"));
    e->TagBar->InsertTag("[#%p%#]");
    EXPECT_EQ(e->panelValue->text(), "629104150021");
    EXPECT_EQ(e->labelExpValue->text(), "3");
  }, true);
  FList.ActionAddExecute();
  ASSERT_EQ(FDoc.ExpItems().size(), 1u);
  // The default name of the first expression ends in 1.
  EXPECT_EQ(FDoc.ExpItems()[0]->Name, "表达式1");
  EXPECT_EQ(FList.Model()->Value(0, "Value").toString(), "3");
  // Cancel after add leaves no row.
  AnswerEditor<TFmLabelExpEdit>({}, false);
  FList.ActionAddExecute();
  EXPECT_EQ(FList.Model()->Count(), 1);
  // Deleting the only row leaves no current row, so Edit and Delete are disabled, and accept
  // writes an empty list back.
  FList.ActionDelExecute();
  EXPECT_FALSE(FList.ActionEdit->isEnabled());
  EXPECT_FALSE(FList.ActionDel->isEnabled());
  FList.accept();
  EXPECT_TRUE(FDoc.ExpItems().empty());
}

TEST_F(TLabelExpListTest, ARingFromAFileIsRefusedToNewUsersAndItsPreviewEnds)
{
  // A and B refer to each other and are pushed straight into the document, skipping the list's
  // checks the way data loaded from a file does.
  for (const char* n : {"A", "B"}) {
    auto exp = std::make_unique<TLabelExp>();
    exp->Name = n;
    exp->CacuAction = "CheckSum_Mod10";
    exp->ParaA = QString("[#?") + (n[0] == 'A' ? "B" : "A") + "?#]";
    FDoc.ExpItems().push_back(std::move(exp));
  }
  // SetList again so the dialog sees the two new rows.
  FList.SetList(&FDoc.ExpItems());
  EXPECT_EQ(Refusal([&] { FList.AddRow(ExpRow("G", "", "[#?A?#]")); }), "不能回环引用");
  TFmLabelExpEdit editor;
  editor.SetLabelPrint(&FDoc);
  editor.txtText->setPlainText("[#?A?#]");
  // The preview of a reference into the ring stops and shows an empty value.
  EXPECT_EQ(editor.panelValue->text(), "");
}

TEST_F(TLabelExpListTest, InsertBarPutsTheTagAtTheCaretThroughItsPicker)
{
  TFmLabelExpEdit editor;
  // With no picker registered, the Para button is disabled.
  EXPECT_FALSE(editor.TagBar->Button(TTagKind::Para)->isEnabled());
  // The picker is static, so it reaches editors built after this call; this one always answers the
  // tag [#%p%#].
  TTagInsertBar::SetPicker(TTagKind::Para, [](QWidget*, TLabelPrint*, QString& tag) {
    tag = "[#%p%#]";
    return true;
  });
  TFmLabelExpEdit withPicker;
  withPicker.txtText->setPlainText(QString("a") + QChar(0xA0) + "b");
  QTextCursor cursor = withPicker.txtText->textCursor();
  cursor.setPosition(1);
  withPicker.txtText->setTextCursor(cursor);
  withPicker.TagBar->Button(TTagKind::Para)->click();
  // RawText gives back the non-breaking space unchanged, and the caret ends at 1 + 7 = 8, just
  // after the tag.
  EXPECT_EQ(TTagInsertBar::RawText(withPicker.txtText), QString("a[#%p%#]") + QChar(0xA0) + "b");
  EXPECT_EQ(withPicker.txtText->textCursor().position(), 8);
  // Clears the static picker so later tests start without one.
  TTagInsertBar::SetPicker(TTagKind::Para, nullptr);
}

// The expression editor's two panels show values as the text they are, and the function reads the
// value itself, not what the panel shows.
TEST_F(TLabelExpListTest, TheEditorsPanelsShowTextAsText)
{
  FDoc.Paras().push_back(std::make_unique<TLabelPara>("m", "<u>z</u>&amp;<br>Q", 0));
  TFmLabelExpEdit editor;
  editor.SetLabelPrint(&FDoc);
  editor.Combo_CacuAction->setCurrentIndex(editor.Combo_CacuAction->findData("TarnCheckSum"));
  editor.txtText->setPlainText("[#%m%#]\t<b>x</b>");
  // Each panel's plain text must equal its value, so markup from the parameter and from the typed
  // text is not rendered.
  for (TValueView* panel : {editor.panelValue, editor.labelExpValue})
    EXPECT_EQ(panel->toPlainText(), panel->text()) << panel->objectName().toStdString() << " shown as typed";
  EXPECT_EQ(editor.panelValue->text(), "<u>z</u>&amp;<br>Q\t<b>x</b>");
}
