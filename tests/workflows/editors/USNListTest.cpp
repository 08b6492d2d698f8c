/*
 * Tests the serial-number list and its editors against one table of value rules, then checks how
 * rows are completed, added, edited and deleted. Each rule case changes a TSNFields that starts as
 * a new serial named S2. The same fields go through the list's AddRow and through the stand-alone
 * dialog's CheckSN, and both must refuse with the same message. The list puts a serial into the
 * document as soon as AddRow accepts a row, so the rule loop removes it again; accept writes the
 * final rows back.
 */
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "elements/ULabelText.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "workflows/editors/USNCheck.h"
#include "workflows/editors/USNEdit.h"
#include "workflows/editors/USNEditFree.h"
#include "workflows/editors/USNList.h"

namespace {

// One case of the value rules: the fields that differ from a new serial, and the refusal.
struct TRuleCase {
  // Label printed with a failure.
  const char* What;
  // Turns the fields of a new serial into this case.
  std::function<void(TSNFields&)> Change;
  // Expected message; empty means the fields are accepted.
  const char* Refusal;
};

// Custom cases set first, current and last to characters of their own alphabet. BAAB has two
// distinct characters and passes, while AA has only one and is refused. Base 34 has no letter O, a
// step of x reads as zero, and each direction rule takes the sign of the step.
const TRuleCase KRuleCases[] = {
  {"defaults pass", [](TSNFields&) {}, ""},
  {"empty name", [](TSNFields& f) { f.Name = " "; }, "名称不能为空"},
  {"empty length", [](TSNFields& f) { f.SNLen = ""; }, "长度不能为空"},
  {"empty first", [](TSNFields& f) { f.ValueFirst = ""; }, "起始值不能为空"},
  {"empty step", [](TSNFields& f) { f.ValueStep = ""; }, "增量不能为空"},
  {"empty last", [](TSNFields& f) { f.ValueLast = ""; }, "结束值不能为空"},
  {"name taken", [](TSNFields& f) { f.Name = "S1"; }, "该序号已存在"},
  {"custom empty", [](TSNFields& f) { f.Style = 4; }, "字符序列不能为空"},
  {"custom repeats count once", [](TSNFields& f) { f.Style = 4; f.CharUsed = "BAAB"; f.ValueFirst = f.ValueCur = "A"; f.ValueLast = "AAAAA"; }, ""},
  {"custom one repeated", [](TSNFields& f) { f.Style = 4; f.CharUsed = "AA"; f.ValueFirst = f.ValueCur = "A"; f.ValueLast = "A"; }, "字符序列字符数量不能小于2"},
  {"custom one", [](TSNFields& f) { f.Style = 4; f.CharUsed = "A"; f.ValueFirst = f.ValueCur = "A"; }, "字符序列字符数量不能小于2"},
  {"custom passes", [](TSNFields& f) { f.Style = 4; f.CharUsed = "QP"; f.ValueFirst = f.ValueCur = "P"; f.ValueLast = "PPPPP"; }, ""},
  {"custom mixed case", [](TSNFields& f) { f.Style = 4; f.CharUsed = "aB"; f.ValueFirst = f.ValueCur = "a"; f.ValueLast = "aB"; }, ""},
  {"hex passes", [](TSNFields& f) { f.Style = 1; f.ValueFirst = f.ValueCur = "00FF"; f.ValueLast = "FFFF"; f.SNLen = "4"; }, ""},
  {"first invalid", [](TSNFields& f) { f.Style = 1; f.ValueFirst = "00FG"; f.ValueLast = "FFFF"; f.SNLen = "4"; }, "起始值存在不合法字符"},
  {"last invalid", [](TSNFields& f) { f.ValueLast = "9999A"; }, "结束值存在不合法字符"},
  {"current invalid", [](TSNFields& f) { f.ValueCur = "-1"; }, "当前值存在不合法字符"},
  {"base 34 has no O", [](TSNFields& f) { f.Style = 3; f.ValueCur = "O"; }, "当前值存在不合法字符"},
  {"step zero", [](TSNFields& f) { f.ValueStep = "0"; }, "每次增加值不能为0"},
  {"step no number", [](TSNFields& f) { f.ValueStep = "x"; }, "每次增加值不能为0"},
  {"up: first past last", [](TSNFields& f) { f.ValueFirst = "100"; f.ValueLast = "99"; f.ValueCur = "100"; }, "当每次增加值大于0时, 起始值不能大于结束值"},
  {"down: first below last", [](TSNFields& f) { f.ValueStep = "-1"; }, "当每次增加值小于0时, 起始值不能小于结束值"},
  {"up: current past last", [](TSNFields& f) { f.ValueLast = "50"; f.ValueCur = "51"; }, "当每次增加值大于0时, 当前值不能大于结束值"},
  {"down: current below last", [](TSNFields& f) { f.ValueStep = "-1"; f.ValueFirst = "900"; f.ValueLast = "10"; f.ValueCur = "9"; }, "当每次增加值小于0时, 当前值不能小于结束值"},
  {"up: first past current", [](TSNFields& f) { f.ValueFirst = "5"; f.ValueCur = "4"; }, "当每次增加值大于0时, 起始值不能大于当前值"},
  {"down: first below current", [](TSNFields& f) { f.ValueStep = "-2"; f.ValueFirst = "50"; f.ValueLast = "1"; f.ValueCur = "51"; }, "当每次增加值小于0时, 起始值不能小于当前值"},
  {"first too long", [](TSNFields& f) { f.SNLen = "3"; f.ValueLast = "999"; f.ValueFirst = "0001"; f.ValueCur = "1"; }, "起始值长度不能大于序列号长度"},
  {"last too long", [](TSNFields& f) { f.SNLen = "3"; }, "结束值长度不能大于序列号长度"},
  {"current too long", [](TSNFields& f) { f.SNLen = "3"; f.ValueLast = "999"; f.ValueCur = "0002"; }, "当前值长度不能大于序列号长度"},
};

// Serial S1 with last value 99999, used by the tag [#&S1&#] in a text item so it cannot be
// deleted.
class TSNListTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    auto sn = std::make_unique<TLabelSN>("S1");
    sn->ValueLast = "99999";
    FDoc.SNs().push_back(std::move(sn));
    auto text = std::make_unique<TLabelText>(&FDoc);
    text->SetText("No. [#&S1&#]");
    FDoc.AddItem(std::move(text));
    FList.SetList(&FDoc.SNs(), &FDoc);
  }

  // Default fields with the name S2, which does not clash with S1.
  static TSNFields NewFields()
  {
    TSNFields f;
    f.Name = "S2";
    return f;
  }

  TLabelPrint FDoc;
  TFmSNList FList;
};

} // namespace

TEST_F(TSNListTest, EveryValueRuleRefusesWithItsMessageInBothDialogs)
{
  TFmSNEditFree free;
  free.SetPara(&FDoc);
  for (const TRuleCase& c : KRuleCases) {
    TSNFields f = NewFields();
    c.Change(f);
    TListRow row;
    f.ToRow(row);
    // Length and step are set from the case's text, so empty and non-numeric entries reach AddRow
    // as the case gives them.
    row["SNLen"] = f.SNLen;
    row["ValueStep"] = f.ValueStep;
    EXPECT_EQ(Refusal([&] { FList.AddRow(row); }), QString::fromUtf8(c.Refusal)) << c.What << " (list)";
    // Drops the row and serial a passing case adds, so every case meets S1 alone.
    FList.Model()->Remove(1);
    FDoc.SNs().resize(1);
    // Loads the same fields into the stand-alone dialog.
    free.ShowFields(f);
    const QString refusal = Refusal([&] { free.CheckSN(); });
    const QString expected = QString::fromUtf8(c.Refusal);
    // The stand-alone dialog names an empty name by its own label.
    EXPECT_EQ(refusal, expected == "名称不能为空" ? "序列号名称不能为空" : expected) << c.What << " (stand-alone)";
  }
}

TEST_F(TSNListTest, ListCompletesTheRowAndAddsTheSerialAtOnce)
{
  TSNFields f = NewFields();
  f.Style = 4;
  // Blanks are dropped and the list sorts the alphabet: ZYX becomes XYZ, and an empty current
  // value takes the first value X.
  f.CharUsed = " ZYX ";
  f.ValueFirst = "X";
  f.ValueCur = "";
  f.ValueLast = "ZZ";
  TListRow row;
  f.ToRow(row);
  const int at = FList.AddRow(row);
  EXPECT_EQ(FList.Model()->Value(at, "CharUsed").toString(), "XYZ");
  EXPECT_EQ(FList.Model()->Value(at, "ValueCur").toString(), "X");
  // The serial is in the document before accept.
  ASSERT_EQ(FDoc.SNs().size(), 2u);
  EXPECT_EQ(FDoc.SNs()[1]->CharsUsed, "XYZ");
  // The next add sees the new name at once.
  EXPECT_EQ(Refusal([&] { FList.AddRow(row); }), "该序号已存在");
  // An edit is not a new name.
  row["Prefix"] = "P-";
  FList.EditRow(at, row);
  FList.accept();
  ASSERT_EQ(FDoc.SNs().size(), 2u);
  // The edited value is the prefix plus the current value padded with X, the alphabet's first
  // character, to five places.
  EXPECT_EQ(FDoc.GetSNValue("S2"), "P-XXXXX");
  // S1 keeps the decimal alphabet.
  EXPECT_EQ(FDoc.SNs()[0]->CharsUsed, "0123456789");
}

TEST_F(TSNListTest, DeleteIsRefusedWhileATagUsesTheSerial)
{
  // S1 is used by the text item's tag.
  EXPECT_EQ(Refusal([&] { FList.DeleteRow(0); }), "该序号已被使用,无法删除");
  // S2 is unused, so it can be deleted.
  FList.AddRow([] { TListRow r; NewFields().ToRow(r); return r; }());
  FList.DeleteRow(1);
  FList.accept();
  ASSERT_EQ(FDoc.SNs().size(), 1u);
  EXPECT_EQ(FDoc.SNs()[0]->Name, "S1");
}

TEST_F(TSNListTest, EditorAddsWithDefaultsAndKeepsTheNameOfAnEditedSerial)
{
  bool nameEnabled = false;
  AnswerEditor<TFmSNEdit>([&](TFmSNEdit* e) {
    nameEnabled = e->Edit_Name->isEnabled();
    e->Combo_Style->setCurrentIndex(2);
    e->Edit_ValueLast->setText("ZZZZZ");
  }, true);
  FList.ActionAddExecute();
  EXPECT_TRUE(nameEnabled);
  ASSERT_EQ(FList.Model()->Count(), 2);
  // The default name is numbered after S1, and style 2 shows its style text in column 10.
  EXPECT_EQ(FList.Model()->Value(1, "NAME").toString(), "序号2");
  EXPECT_EQ(FList.Model()->Value(1, "Style").toInt(), 2);
  EXPECT_EQ(FList.Model()->data(FList.Model()->index(1, 10)).toString(), "36进制(0-9,A-Z)");
  // A refused edit leaves the row as it was.
  AnswerEditor<TFmSNEdit>([&](TFmSNEdit* e) {
    nameEnabled = e->Edit_Name->isEnabled();
    e->Edit_ValueStep->setText("0");
  }, true);
  FList.ActionEditExecute();
  EXPECT_FALSE(nameEnabled);
  // The refused edit leaves the step at its old value 1.
  EXPECT_EQ(FList.Model()->Value(1, "ValueStep").toInt(), 1);
}

TEST_F(TSNListTest, StandAloneDialogBuildsTheSerialAsTyped)
{
  TFmSNEditFree free;
  free.SetPara(&FDoc);
  // The dialog proposes the next name and a last value of 99999.
  EXPECT_EQ(free.Edit_Name->text(), "序号2");
  EXPECT_EQ(free.Edit_ValueLast->text(), "99999");
  free.Combo_Style->setCurrentIndex(4);
  free.Edit_CharsUsed->setText(" QP ");
  free.Edit_ValueFirst->setText("P");
  free.Edit_ValueCur->setText("");
  free.Edit_ValueLast->setText("PPPPP");
  EXPECT_EQ(Refusal([&] { free.CheckSN(); }), "");
  TLabelSN sn;
  free.FillSNWithEdit(sn);
  // Blanks are trimmed but the typed order QP is kept, and the empty current value becomes the
  // first value P.
  EXPECT_EQ(sn.CharsUsed, "QP");
  EXPECT_EQ(sn.ValueCur, "P");
  EXPECT_EQ(sn.Name, "序号2");
}

// Typed characters are the alphabet in their order: with "BA", A is 1 and AAAAA is 31, so the range
// A to AAAAA counts up, and a first value past the last in that order is refused.
TEST_F(TSNListTest, StandAloneDialogComparesInTheTypedAlphabet)
{
  TFmSNEditFree free;
  free.SetPara(&FDoc);
  free.show();
  free.Combo_Style->setCurrentIndex(4);
  const std::pair<QLineEdit*, const char*> typed[] = {
    {free.Edit_CharsUsed, "BA"}, {free.Edit_ValueFirst, "A"}, {free.Edit_ValueCur, "A"}, {free.Edit_ValueLast, "AAAAA"}};
  for (const auto& [edit, text] : typed) {
    edit->clear();
    // keyClicks types each character, so the edits receive real key input.
    QTest::keyClicks(edit, text);
  }
  EXPECT_TRUE(free.grab().save(QDir(BinDir()).filePath("../vantrel-sn-edit-typed-alphabet.png")));
  QTest::mouseClick(free.findChild<QPushButton*>("ButtonOK"), Qt::LeftButton);
  EXPECT_EQ(free.result(), QDialog::Accepted);
  TLabelSN sn;
  free.FillSNWithEdit(sn);
  EXPECT_EQ(sn.CharsUsed, "BA");
  // B is the zero digit, so the current value A padded to five places reads BBBBA.
  EXPECT_EQ(sn.PaddedCur(), "BBBBA");

  // AAAAA is 31 and AAAB is 14 in this alphabet, so with a positive step the first value lies past
  // the last.
  free.Edit_ValueFirst->setText("AAAAA");
  free.Edit_ValueCur->setText("AAAAA");
  free.Edit_ValueLast->setText("AAAB");
  EXPECT_EQ(Refusal([&] { free.CheckSN(); }), "当每次增加值大于0时, 起始值不能大于结束值");
  // With step -1 the range counts down from 31 to A, which is 1, and is accepted.
  free.Edit_ValueStep->setText("-1");
  free.Edit_ValueLast->setText("A");
  EXPECT_EQ(Refusal([&] { free.CheckSN(); }), "");
}

// Repeated custom characters count once (sorted in the list, in typed order alone), a length past
// what a label file keeps is capped at once, and the messages come in the interface's language.
TEST_F(TSNListTest, RepeatedCharactersCountOnceAndTheLengthIsCappedOnEntry)
{
  TSNFields f = NewFields();
  f.Style = 4;
  f.CharUsed = "BAAB";
  f.ValueFirst = f.ValueCur = "A";
  f.ValueLast = "BB";
  f.SNLen = "200000";
  TListRow row;
  f.ToRow(row);
  row["SNLen"] = f.SNLen;
  // In the list BAAB becomes AB and the length 200000 is capped to 100.
  const int at = FList.AddRow(row);
  EXPECT_EQ(FList.Model()->Value(at, "CharUsed").toString(), "AB");
  EXPECT_EQ(FList.Model()->Value(at, "SNLen").toInt(), 100);
  ASSERT_EQ(FDoc.SNs().size(), 2u);
  EXPECT_EQ(FDoc.SNs()[1]->CharsUsed, "AB");
  EXPECT_EQ(FDoc.SNs()[1]->SNLen, 100);

  TFmSNEditFree free;
  free.SetPara(&FDoc);
  free.Combo_Style->setCurrentIndex(4);
  free.Edit_CharsUsed->setText("BAAB");
  free.Edit_ValueFirst->setText("A");
  free.Edit_ValueCur->setText("A");
  free.Edit_ValueLast->setText("AA");
  free.Edit_SNLen->setText("200000");
  EXPECT_EQ(Refusal([&] { free.CheckSN(); }), "");
  TLabelSN sn;
  free.FillSNWithEdit(sn);
  // The stand-alone dialog keeps each character's first occurrence in typed order, giving BA, and
  // applies the same cap.
  EXPECT_EQ(sn.CharsUsed, "BA");
  EXPECT_EQ(sn.SNLen, 100);

  // For each language the global gLang is replaced and UpdateMsg refreshes its messages; the
  // one-character alphabet must be refused with that language's sMsg3 rather than the built-in
  // text.
  for (const char* code : {"ENGLISH", "GERMAN"}) {
    gLang = new TGLang;
    ASSERT_TRUE(gLang->LoadFile(BinDir() + "/Language/" + TGLang::LanguageFileName(code)));
    gLang->UpdateMsg();
    free.Edit_CharsUsed->setText("AA");
    const QString refusal = Refusal([&] { free.CheckSN(); });
    EXPECT_EQ(refusal, gLang->sMsg3) << code;
    EXPECT_NE(refusal, QString::fromUtf8("字符序列字符数量不能小于2")) << code;
    // Deleted and cleared each round so no later test sees it.
    delete gLang;
    gLang = nullptr;
  }
}
