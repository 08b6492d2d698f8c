/*
 * Tests the parameter list dialog and the two parameter editors. It covers defaults for new rows,
 * naming rules, renames that rewrite tags in label items at once, refusing to delete a parameter
 * in use, reordering and write-back, and exact round trips of values. Rows live in the dialog's
 * model until accept writes them to the document's Paras in model order, with Idx numbered from 1.
 * AnswerEditor sets how the next editor opened by an action is filled and whether it is accepted,
 * so each ActionAddExecute or ActionEditExecute follows one AnswerEditor call.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "elements/ULabelText.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/UParaEdit.h"
#include "workflows/editors/UParaEditFree.h"
#include "workflows/editors/UParas.h"

namespace {

// Parameters A, B and C with values vA, vB and vC, and a text item that uses A plainly, A with one
// argument and B with two.
class TParasTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    for (const char* name : {"A", "B", "C"})
      FDoc.Paras().push_back(std::make_unique<TLabelPara>(name, QString("v") + name, 0));
    auto text = std::make_unique<TLabelText>(&FDoc);
    FText = text.get();
    FText->SetText("[#%A%#] [#%A,1%#] [#%B,0,2%#]");
    FDoc.AddItem(std::move(text));
    FList.SetList(&FDoc, &FDoc.Paras());
  }

  // Reads the NAME column of every model row in order.
  QStringList Names() const
  {
    QStringList names;
    for (const TListRow& row : FList.Model()->Rows())
      names << row.value("NAME").toString();
    return names;
  }

  TLabelPrint FDoc;
  TLabelText* FText{nullptr};
  TFmParas FList;
};

} // namespace

TEST_F(TParasTest, NewRowTakesTheNextNumberAndTheTenDigits)
{
  bool nameEnabled = false;
  // Records whether the name field is enabled while the editor is open.
  AnswerEditor<TFmParaEdit>([&](TFmParaEdit* e) { nameEnabled = e->cxDBTextEdit1->isEnabled(); }, true);
  FList.ActionAddExecute();
  EXPECT_TRUE(nameEnabled);
  ASSERT_EQ(FList.Model()->Count(), 4);
  // With three rows present, the new row is numbered 4 in both its name and IDX and gets the ten
  // digits as its value.
  EXPECT_EQ(FList.Model()->Value(3, "NAME").toString(), "参数4");
  EXPECT_EQ(FList.Model()->Value(3, "VALUE").toString(), "1234567890");
  EXPECT_EQ(FList.Model()->Value(3, "IDX").toInt(), 4);
  // Edit changes the value only; cancel leaves the table as it was.
  AnswerEditor<TFmParaEdit>([&](TFmParaEdit* e) {
    nameEnabled = e->cxDBTextEdit1->isEnabled();
    e->cxDBTextEdit2->setText("new");
  }, true);
  FList.ActionEditExecute();
  // An existing parameter's name cannot be edited.
  EXPECT_FALSE(nameEnabled);
  EXPECT_EQ(FList.Model()->Value(3, "VALUE").toString(), "new");
  AnswerEditor<TFmParaEdit>({}, false);
  FList.ActionAddExecute();
  EXPECT_EQ(FList.Model()->Count(), 4);
}

TEST_F(TParasTest, NewRowsAndRenamesKeepNamesUniqueAndTaggable)
{
  struct TCase {
    const char* Name;
    const char* Refusal;
  };
  // Each rename of A must fail with its message: blank names, A itself, a name already taken, and
  // names containing a dot, @, a comma or angle brackets.
  const TCase renames[] = {
    {"", "参数名不能为空"},      {"  ", "参数名不能为空"},   {"A", "新旧参数名相同"},
    {"B", "参数名已存在"},       {"x.y", "参数名含非法字符"}, {"x@y", "参数名含非法字符"},
    {"x,y", "参数名含非法字符"}, {"<x>", "参数名含非法字符"},
  };
  for (const TCase& c : renames)
    EXPECT_EQ(Refusal([&] { FList.RenameRow(0, c.Name); }), QString::fromUtf8(c.Refusal)) << c.Name;
  EXPECT_EQ(Refusal([&] { FList.AddRow({{"NAME", "B"}, {"VALUE", ""}}); }), "参数名已存在");
  EXPECT_EQ(Refusal([&] { FList.AddRow({{"NAME", "a#b"}, {"VALUE", ""}}); }), "参数名含非法字符");
  // An empty name in AddRow gets a message of its own, different from the one for a rename.
  EXPECT_EQ(Refusal([&] { FList.AddRow({{"NAME", ""}, {"VALUE", ""}}); }), "参数名称不能为空");
  // No refusal changed the list.
  EXPECT_EQ(Names(), QStringList({"A", "B", "C"}));
}

TEST_F(TParasTest, RenameRewritesTheTagsAtOnceAndLetterCaseCounts)
{
  // The name is trimmed to a, which counts as different from A because letter case matters; the
  // tag with an argument is rewritten too, and the tag of B is left alone.
  FList.RenameRow(0, " a ");
  EXPECT_EQ(FText->Text(), "[#%a%#] [#%a,1%#] [#%B,0,2%#]");
  EXPECT_EQ(Names(), QStringList({"a", "B", "C"}));
  FList.accept();
  EXPECT_EQ(FDoc.Paras()[0]->Name, "a");
  // After accept the text still resolves: vA for the plain tag and vB for the tag of B.
  EXPECT_EQ(FDoc.GetTextValue(FText->Text(), false), "vA A vB");
}

TEST_F(TParasTest, DeleteIsRefusedWhileATagUsesTheParameter)
{
  // A is used by the plain tag [#%A%#] in the text.
  EXPECT_EQ(Refusal([&] { FList.DeleteRow(0); }), "参数已被使用,不能删除");
  // Only the plain tag counts as a use.
  FList.DeleteRow(1);
  EXPECT_EQ(Names(), QStringList({"A", "C"}));
}

TEST_F(TParasTest, MovesKeepTheOrderOfAnyNumberOfRows)
{
  // Adds P4 to P150, making 150 rows.
  for (int i = 4; i <= 150; ++i)
    FList.AddRow({{"NAME", QString("P%1").arg(i)}, {"VALUE", QString::number(i)}});
  ASSERT_EQ(FList.Model()->Count(), 150);
  // The last row climbs to the top one step at a time, past every index a swap through 99 would break.
  for (int r = 149; r > 0; --r)
    FList.MoveRow(r, -1);
  // The moved row stays current while it climbs.
  EXPECT_EQ(FList.CurrentRow(), 0);
  EXPECT_EQ(Names().mid(0, 4), QStringList({"P150", "A", "B", "C"}));
  // Moving the top row up leaves it in place.
  FList.MoveRow(0, -1);
  EXPECT_EQ(Names().first(), "P150");
  // Two deletes leave 148 rows and N makes 149; moving N up to 147 and then moving row 147 down
  // puts N last again.
  FList.DeleteRow(2);
  FList.DeleteRow(50);
  FList.AddRow({{"NAME", "N"}, {"VALUE", ""}});
  FList.MoveRow(FList.Model()->Count() - 1, -1);
  FList.MoveRow(147, +1);
  // The model order that accept must reproduce.
  QStringList expected = Names();
  FList.accept();
  QStringList written;
  for (size_t i = 0; i < FDoc.Paras().size(); ++i) {
    written << FDoc.Paras()[i]->Name;
    // Idx is renumbered from 1 in written order.
    EXPECT_EQ(FDoc.Paras()[i]->Idx, static_cast<int>(i) + 1);
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.size(), 149);
  EXPECT_EQ(written.last(), "N");
  EXPECT_EQ(written.removeDuplicates(), 0);
}

// Values the editor does not change come back from the dialog exactly: control characters, a NUL,
// line breaks and values longer than the typed width alike. Typing stops at the width.
TEST_F(TParasTest, ValuesComeBackExactlyAndTypingStopsAtTheWidth)
{
  // fromLatin1 with an explicit length keeps the NUL inside the 8-character value; the
  // 700-character value is longer than the editor lets anyone type.
  const QString values[] = {QString::fromLatin1("a\0b\x01\r\n\tc", 8), QString(1, QChar(0)), QString(700, u'w')};
  FDoc.Paras().clear();
  for (const QString& value : values)
    FDoc.Paras().push_back(std::make_unique<TLabelPara>(QString("p%1").arg(FDoc.Paras().size()), value, 0));
  FList.SetList(&FDoc, &FDoc.Paras());
  for (int row = 0; row < 3; ++row) {
    FList.SetCurrentRow(row);
    // Opens each row in the editor and accepts it untouched.
    AnswerEditor<TFmParaEdit>({}, true);
    FList.ActionEditExecute();
  }
  FList.accept();
  ASSERT_EQ(FDoc.Paras().size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(FDoc.Paras()[i]->Value, values[i]) << i;
  AnswerEditor<TFmParaEdit>([](TFmParaEdit* e) {
    e->cxDBTextEdit2->selectAll();
    // Inserting 600 characters keeps only the 500 the editor allows.
    e->cxDBTextEdit2->insert(QString(600, u'x'));
  }, true);
  FList.ActionAddExecute();
  EXPECT_EQ(FList.Model()->Value(FList.Model()->Count() - 1, "VALUE").toString(), QString(500, u'x'));
}

TEST_F(TParasTest, StandAloneDialogChecksTheTrimmedName)
{
  TFmParaEditFree free;
  free.SetPara(&FDoc);
  const std::pair<const char*, const char*> cases[] = {
    {" ", "参数名不能为空"}, {"a.b", "参数名含非法字符"}, {"a~", "参数名含非法字符"}, {" A ", "参数名已存在"}, {" D ", ""}};
  for (const auto& [name, refusal] : cases) {
    free.cxDBTextEdit1->setText(name);
    EXPECT_EQ(Refusal([&] { free.CheckPara(); }), QString::fromUtf8(refusal)) << name;
  }
  free.cxDBTextEdit2->setText(" x ");
  // ParaName and ParaValue return the trimmed texts.
  EXPECT_EQ(free.ParaName(), "D");
  EXPECT_EQ(free.ParaValue(), "x");
}

// A new parameter starts in its name, an existing one in its value (its name cannot change); Tab
// goes on from the last field to OK.
TEST_F(TParasTest, EditorsOpenWithTheirFirstFieldFocused)
{
  const TListRow row{{"IDX", 1}, {"NAME", "A"}, {"VALUE", "v"}};
  for (bool isNew : {true, false}) {
    TFmParaEdit editor;
    editor.Open(row, isNew, {});
    editor.show();
    EXPECT_EQ(editor.focusWidget(), isNew ? editor.cxDBTextEdit1 : editor.cxDBTextEdit2) << isNew;
    // Walks the focus chain from the value field, skipping widgets that take no Tab focus, to find
    // the next tab stop.
    QWidget* next = editor.cxDBTextEdit2->nextInFocusChain();
    while (next && !(next->focusPolicy() & Qt::TabFocus))
      next = next->nextInFocusChain();
    EXPECT_EQ(next, editor.ButtonOK);
  }
  TFmParaEditFree free;
  free.SetPara(&FDoc);
  free.show();
  // The stand-alone dialog starts in the name field.
  EXPECT_EQ(free.focusWidget(), free.cxDBTextEdit1);
}
