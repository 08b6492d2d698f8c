/*
 * Tests the tag-picker dialogs that build placeholder tags for label content. Most tests pick a
 * row with SetCurrentRow, or set a picker's input widgets, and compare Result() with the exact tag
 * text. Others check three things: the GS1 identifier table, adding a parameter or serial from
 * inside a picker, and SQL column listing. Further tests cover translated captions and column
 * widths after a language file loads. Tests that load a language create the global gLang and
 * delete it at the end, and the test that registers pickers on the tag bar sets them back to null.
 */
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "USqlTestTable.h"
#include "model/UDateFormat.h"
#include "model/UGLang.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "workflows/editors/UAddAI.h"
#include "workflows/editors/UAddDateTime.h"
#include "workflows/editors/UAddSysVar.h"
#include "workflows/editors/UContent.h"
#include "workflows/editors/UControlCharSelect.h"
#include "workflows/editors/ULabelExpSelect.h"
#include "workflows/editors/UParaEditFree.h"
#include "workflows/editors/UParaSelect.h"
#include "workflows/editors/UParas.h"
#include "workflows/editors/USNEditFree.h"
#include "workflows/editors/USNList.h"
#include "workflows/editors/USNSelect.h"
#include "workflows/editors/USqlFieldSelect.h"
#include "workflows/editors/UTableFieldSelect.h"
#include "workflows/editors/UTagInsertBar.h"
#include "workflows/editors/UTagPickers.h"
#include "workflows/editors/UTxtFieldSelect.h"

namespace {

// Fixture document with parameters lot=A1 and line=7 (third argument 1 and 2), one serial box and
// one expression check. The pickers show them in the order they were pushed, so row 0 is lot and
// row 1 is line.
class TTagPickersTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The third constructor argument is the parameter's Idx; the add test expects the next
    // parameter it adds to get Idx 3.
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("lot", "A1", 1));
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("line", "7", 2));
    FDoc.SNs().push_back(std::make_unique<TLabelSN>("box"));
    // The expression has only its Name set, and that name alone ends up in its tag: [#?check?#].
    auto exp = std::make_unique<TLabelExp>();
    exp->Name = "check";
    FDoc.ExpItems().push_back(std::move(exp));
  }

  TLabelPrint FDoc;
};

// The picker's result for its row.
QString ResultAt(TFmTagPicker& picker, int row)
{
  // The row is chosen first because Result is built from the picker's current row; the case table
  // below pairs each row with its tag.
  picker.SetCurrentRow(row);
  return picker.Result();
}

} // namespace

TEST_F(TTagPickersTest, EachPickerBuildsItsTagFromTheChosenRow)
{
  TFmControlCharSelect control;
  TFmAddDateTime date;
  TFmAddSysVar sysVar;
  // The boolean selects the output form: false wraps the name as a [#%name%#] tag and true gives
  // the bare name. Row 1 gives [#%line%#] and row 0 gives lot.
  TFmParaSelect paraTag(&FDoc, false);
  TFmParaSelect paraName(&FDoc, true);
  TFmSNSelect sn(&FDoc);
  TFmLabelExpSelect exp(&FDoc);
  TFmAddAI ai;
  struct TCase {
    TFmTagPicker* Picker;
    int Row;
    QString Result;
  };
  // Control rows 0, 13 and 29 give their own number, but row 32 gives 127 (hex 7F, checked below).
  // For GS1 rows the tag is followed by the row's sample data. Row 3 (AI 10, which carries FUC1 in
  // the table test) ends with [#<FUC1>#]; rows 0 and 1 do not.
  const TCase cases[] = {
    {&control, 0, "[#{0}#]"},          {&control, 13, "[#{13}#]"},      {&control, 29, "[#{29}#]"},
    {&control, 32, "[#{127}#]"},       {&date, 0, "[#@yyyymmdd@#]"},    {&date, 14, "[#@week@#]"},
    {&date, 25, "[#@m_AL@#]"},         {&sysVar, 0, "[#<DataCnt>#]"},   {&sysVar, 5, "[#<GUID>#]"},
    {&sysVar, 6, "[#<FUC1>#]"},        {&paraTag, 1, "[#%line%#]"},     {&paraName, 0, "lot"},
    {&sn, 0, "[#&box&#]"},             {&exp, 0, "[#?check?#]"},
    {&ai, 1, "[#A01A#]00000123000017"}, {&ai, 3, "[#A10A#]ABC123[#<FUC1>#]"},
    {&ai, 0, "[#A00A#]123456789012345678"},
  };
  // Several pickers share one table, so the window title and row are streamed with any failure to
  // name the case.
  for (const TCase& c : cases)
    EXPECT_EQ(ResultAt(*c.Picker, c.Row), c.Result) << c.Picker->windowTitle().toStdString() << " row " << c.Row;
  EXPECT_EQ(control.Model()->Value(32, "VALUE_HEX").toString(), "7F");
  EXPECT_EQ(control.Model()->Value(13, "NAME").toString(), "CR  (Enter)");
  EXPECT_EQ(date.Model()->Count(), 26);
  // The date sample is compared with FormatDateCode applied to the current time, not with a fixed
  // string, so the check does not depend on the day it runs.
  EXPECT_EQ(date.Model()->Value(14, "VALUE").toString(), FormatDateCode("week", NowDateTime()));
  EXPECT_EQ(sysVar.Model()->Value(6, "REMARK").toString(), "GS1-128的功能符");
  // An empty list still gives its tag, with an empty name.
  TLabelPrint empty;
  // With no expressions there is no row to choose, yet Result still returns the tag with an empty
  // name between the markers.
  TFmLabelExpSelect none(&empty);
  EXPECT_EQ(none.Result(), "[#??#]");
}

TEST_F(TTagPickersTest, FieldPickersCountFromTheFirstAndReadPieces)
{
  TFmTxtFieldSelect txt;
  // The text-field picker numbers fields from 0, so combo index 19 gives T19.
  EXPECT_EQ(txt.Result(), "[#T0T#]");
  txt.cbFieldName->setCurrentIndex(19);
  EXPECT_EQ(txt.Result(), "[#T19T#]");
  TFmTableFieldSelect field;
  // The table-field picker offers Field1 to Field20, so combo index n names Field(n+1); case index
  // 4 therefore gives Field5.
  EXPECT_EQ(field.cbFieldName->count(), 20);
  struct TCase {
    int Field;
    bool Part;
    bool Back;
    const char* Pos;
    const char* Len;
    const char* Result;
  };
  // With part read off, position and length are ignored, so the second case is plain Field5.
  // From-back adds B. The position follows, and the length is appended only when filled. Position
  // 0 is accepted. An empty position with part read on is refused with a message instead of a tag.
  const TCase cases[] = {
    {0, false, false, "", "", "[#(Field1)#]"},         {4, false, true, "3", "", "[#(Field5)#]"},
    {0, true, true, "3", "", "[#(Field1,B,3)#]"},      {0, true, true, "3", "2", "[#(Field1,B,3,2)#]"},
    {1, true, false, "0", "", "[#(Field2,0)#]"},       {1, true, false, "1", "4", "[#(Field2,1,4)#]"},
    {0, true, false, "", "4", "请输入读取位置"},
  };
  for (const TCase& c : cases) {
    field.cbFieldName->setCurrentIndex(c.Field);
    field.ckPartRead->setChecked(c.Part);
    field.ckFromBack->setChecked(c.Back);
    field.txtPos1->setText(c.Pos);
    field.txtLen1->setText(c.Len);
    QString result;
    // Refusal runs the call and returns the message it raised, or an empty string if none. The
    // test compares the result when there is no message and the message otherwise, so one table
    // covers both outcomes.
    const QString refusal = Refusal([&] { result = field.Result(); });
    EXPECT_EQ(refusal.isEmpty() ? result : refusal, QString::fromUtf8(c.Result));
  }
}

TEST_F(TTagPickersTest, Gs1RowsAreTheListOfIdentifiers)
{
  // Expected identifiers in table order: fixed codes here, then ranges appended by run, with the n
  // suffix only on the 31x to 39x ranges.
  QStringList expected{"00", "01", "02", "10", "11", "12", "13", "15", "16", "17", "20", "21", "22", "23",
                       "240", "241", "242", "243", "250", "251", "253", "254", "255", "30"};
  // Appends each number from first to last inclusive with the suffix; for example run(310, 316,
  // "n") adds 310n through 316n, seven entries.
  const auto run = [&](int first, int last, const char* suffix) {
    for (int ai = first; ai <= last; ++ai)
      expected << QString::number(ai) + suffix;
  };
  run(310, 316, "n");
  run(320, 329, "n");
  run(330, 337, "n");
  run(340, 349, "n");
  run(350, 357, "n");
  run(360, 369, "n");
  expected << "37";
  run(390, 394, "n");
  run(400, 403, "");
  run(410, 415, "");
  run(420, 427, "");
  run(7001, 7010, "");
  run(7030, 7039, "");
  run(710, 713, "");
  run(8001, 8008, "");
  expected << "8010" << "8011" << "8012" << "8017" << "8018" << "8019" << "8020" << "8100" << "8101" << "8102"
           << "8110" << "8111" << "8200" << "90" << "9012K" << "9012Q";
  run(91, 99, "");
  // Identifiers whose row carries FUC1. The loops below add 420 to 426 but not 427, plus 7030 to
  // 7039, 8001 to 8008 and 91 to 99. Both lists are sorted before comparison because this list is
  // not in table order.
  QStringList fnc1{"10", "21", "22", "240", "241", "242", "243", "250", "251", "253", "254", "255", "30", "37",
                   "390n", "391n", "392n", "393n", "400", "401", "402", "403", "7001", "7002", "7003",
                   "8018", "8020", "8100", "8101", "8102", "8110", "90"};
  for (int ai = 420; ai <= 426; ++ai)
    fnc1 << QString::number(ai);
  for (int ai = 7030; ai <= 7039; ++ai)
    fnc1 << QString::number(ai);
  for (int ai = 8001; ai <= 8008; ++ai)
    fnc1 << QString::number(ai);
  for (int ai = 91; ai <= 99; ++ai)
    fnc1 << QString::number(ai);
  QStringList ais;
  QStringList withFnc1;
  for (const TAiRow& row : TFmAddAI::Rows()) {
    ais << row.AI;
    if (row.FUC1 == "FUC1")
      withFnc1 << row.AI;
    EXPECT_FALSE(row.DEMO.isEmpty()) << row.AI.toStdString();
  }
  // 158 is the total of the fixed codes and all ranges above; the next line also checks their
  // order.
  EXPECT_EQ(ais.size(), 158);
  EXPECT_EQ(ais, expected);
  withFnc1.sort();
  fnc1.sort();
  EXPECT_EQ(withFnc1, fnc1);
  // Returns FMT and DEMO joined by a space, or an empty string for an unknown AI. AI 427 has an
  // empty FMT, so its result begins with the space.
  const auto demo = [](const QString& ai) {
    for (const TAiRow& row : TFmAddAI::Rows())
      if (row.AI == ai)
        return row.FMT + " " + row.DEMO;
    return QString();
  };
  EXPECT_EQ(demo("11"), "n2 + n6 250207");
  EXPECT_EQ(demo("310n"), "n4 + n6 123456");
  EXPECT_EQ(demo("391n"), "n4 + n3 + n..15 123456789012345678");
  EXPECT_EQ(demo("426"), "n3 + n3 840");
  EXPECT_EQ(demo("427"), " WA");
  EXPECT_EQ(demo("90"), "n2 + an..30 123456789012345678901234567890");
}

TEST_F(TTagPickersTest, AddingFromAPickerChangesTheDocumentAtOnce)
{
  TFmParaSelect paras(&FDoc, false);
  // Prepares the reply for the next TFmParaEditFree that opens; the callback fills its fields
  // before it is answered.
  AnswerEditor<TFmParaEditFree>([](TFmParaEditFree* e) {
    // Padded name and value check that both are trimmed before the parameter is stored.
    e->cxDBTextEdit1->setText(" shift ");
    e->cxDBTextEdit2->setText(" B ");
  }, true);
  paras.ActionAddExecute();
  ASSERT_EQ(FDoc.Paras().size(), 3u);
  EXPECT_EQ(FDoc.Paras()[2]->Name, "shift");
  EXPECT_EQ(FDoc.Paras()[2]->Value, "B");
  EXPECT_EQ(FDoc.Paras()[2]->Idx, 3);
  // The picker's result is the new parameter's tag, so the added row is also the chosen one.
  EXPECT_EQ(paras.Result(), "[#%shift%#]");
  // A taken name keeps the stand-alone dialog open; cancelled, nothing is added.
  AnswerEditor<TFmParaEditFree>([](TFmParaEditFree* e) { e->cxDBTextEdit1->setText("lot"); }, true);
  paras.ActionAddExecute();
  EXPECT_EQ(FDoc.Paras().size(), 3u);
  TFmSNSelect sns(&FDoc);
  // Only a prefix is given. The serial gets a generated name, and its first value is that prefix
  // followed by 00001.
  AnswerEditor<TFmSNEditFree>([](TFmSNEditFree* e) { e->Edit_Prefix->setText("P"); }, true);
  sns.ActionAddExecute();
  ASSERT_EQ(FDoc.SNs().size(), 2u);
  EXPECT_EQ(FDoc.SNs()[1]->Name, "序号2");
  EXPECT_EQ(sns.Result(), "[#&序号2&#]");
  EXPECT_EQ(FDoc.GetSNValue("序号2"), "P00001");
}

TEST_F(TTagPickersTest, SqlPickerReportsAFailedConnectionWithoutThePassword)
{
  TLabelSql sql;
  sql.DriverID = TLabelSql::MySQL;
  // Port 1 on the loopback address gives a connection that fails without a real server.
  sql.Server = "127.0.0.1:1";
  sql.Database = "labels";
  sql.UserName = "u";
  sql.Password = "Secret-pw-42";
  sql.SqlRead = {"select 1"};
  bool cancelled = false;
  QString result = "x";
  // On failure SelectSqlFieldTag raises a message, sets cancelled and empties result. Result
  // starts as x so that emptying it is visible.
  const QString refusal = Refusal([&] { SelectSqlFieldTag(&sql, cancelled, result); });
  EXPECT_TRUE(refusal.startsWith("无法和数据库建立连接")) << refusal.toStdString();
  EXPECT_FALSE(refusal.contains("Secret-pw-42"));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(result.isEmpty());
  // The process-wide connection is closed so that later tests start without it.
  ProcessSqlConnection().Disconnect();
}

TEST_F(TTagPickersTest, SqlPickerListsTheColumnsOfARealTable)
{
  if (!MariaDbServer().Started())
    VANTREL_SKIP_WITHOUT_SERVICE("MariaDB server not started");
  TSqlTestTable table;
  TLabelSql sql;
  ASSERT_NO_FATAL_FAILURE(table.Open(MariaDbServer(), "VP_", sql));
  sql.SqlRead = {"select * from " + table.Name()};
  ASSERT_TRUE(table.ExecDdl("create table " + table.Name() + " (ID integer, PART_NO varchar(20), 数量 integer)"));
  // The connection used for the DDL is closed before the picker loads its columns from sql.
  ProcessSqlConnection().Disconnect();
  TFmSqlFieldSelect picker(false);
  picker.SetSql(sql);
  QStringList names;
  for (const TListRow& row : picker.Model()->Rows())
    names << row.value("NAME").toString();
  // Column names come back in table order, including a non-ASCII name.
  EXPECT_EQ(names, QStringList({"ID", "PART_NO", "数量"}));
  picker.SetCurrentRow(1);
  EXPECT_EQ(picker.Result(), "[#$PART_NO$#]");
}

TEST_F(TTagPickersTest, PickersAndTheContentEditorShowInTheLoadedLanguage)
{
  // gLang is global, so it is replaced here and deleted at the end; later tests then run without a
  // loaded language.
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmAddDateTime date;
  EXPECT_EQ(date.windowTitle(), "Add date and time");
  EXPECT_EQ(date.Model()->Value(14, "REMARK").toString(), "Week of the year");
  Shoot(date, "vantrel-pick-date");
  TFmAddSysVar sysVar;
  EXPECT_EQ(sysVar.Model()->Value(5, "REMARK").toString(), "Random unique code");
  Shoot(sysVar, "vantrel-pick-sysvar");
  TFmControlCharSelect control;
  Shoot(control, "vantrel-pick-control");
  TFmParaSelect paras(&FDoc, false);
  Shoot(paras, "vantrel-pick-para");
  TFmSNSelect sns(&FDoc);
  Shoot(sns, "vantrel-pick-sn");
  TFmLabelExpSelect exps(&FDoc);
  Shoot(exps, "vantrel-pick-exp");
  TFmTableFieldSelect field;
  EXPECT_EQ(field.cbFieldName->itemText(0), "Field1");
  Shoot(field, "vantrel-pick-field");
  TFmTxtFieldSelect txt;
  Shoot(txt, "vantrel-pick-txt");
  TFmSqlFieldSelect sql(false);
  Shoot(sql, "vantrel-pick-sql");
  TFmAddAI ai;
  Shoot(ai, "vantrel-pick-gs1");
  // Installs the pickers on the tag insert bar, which the content editor's buttons use; the loop
  // below resets each kind up to ControlChar to null.
  RegisterTagPickers();
  TFmContent content;
  EXPECT_EQ(content.windowTitle(), "Content");
  EXPECT_TRUE(content.TagBar->Button(TTagKind::Gs1Tag)->isEnabled());
  EXPECT_EQ(content.TagBar->Button(TTagKind::ControlChar)->text(), "Control character");
  Shoot(content, "vantrel-content");
  for (int kind = 0; kind <= static_cast<int>(TTagKind::ControlChar); ++kind)
    TTagInsertBar::SetPicker(static_cast<TTagKind>(kind), nullptr);
  delete gLang;
  gLang = nullptr;
}

// The serial picker opens at its first serial; the GS1 picker shows the FUC1 column without
// scrolling, its long samples whole in their hints.
TEST_F(TTagPickersTest, PickersOpenAtTheirFirstRowWithTheFuc1ColumnInView)
{
  // Two more serials give the picker several rows, yet it must still open at the first one, box.
  FDoc.SNs().push_back(std::make_unique<TLabelSN>("carton"));
  FDoc.SNs().push_back(std::make_unique<TLabelSN>("pallet"));
  TFmSNSelect sns(&FDoc);
  EXPECT_EQ(sns.CurrentRow(), 0);
  EXPECT_EQ(sns.Result(), "[#&box&#]");

  TFmAddAI ai;
  ai.show();
  QTableView* grid = ai.Grid();
  // The FUC1 column's index is 4; the header assertion guards this index before it is used.
  const int fuc1 = 4;
  ASSERT_EQ(grid->model()->headerData(fuc1, Qt::Horizontal).toString(), "FUC1");
  // Once shown, the column's right edge must lie inside the viewport, so FUC1 is visible without
  // horizontal scrolling.
  EXPECT_LE(grid->columnViewportPosition(fuc1) + grid->columnWidth(fuc1), grid->viewport()->width());
  // Column 3 of the last GS1 row holds a long sample, and its tooltip must carry all 90
  // characters.
  const QModelIndex sample = grid->model()->index(ai.Model()->Count() - 1, 3);
  EXPECT_EQ(sample.data(Qt::ToolTipRole).toString().size(), 90);
  Shoot(ai, "vantrel-pick-gs1-fuc1");
}

// Every column of the list dialogs and pickers is at least as wide as its caption, in every language.
TEST_F(TTagPickersTest, ColumnHeadersShowTheirWholeCaptionsInEveryLanguage)
{
  for (const char* code : {"CHINESE", "ENGLISH", "PORTUGAL", "KOREAN", "TRADITIONAL", "GERMAN"}) {
    gLang = new TGLang;
    // Each language file is loaded and UpdateMsg is called before the dialogs are built, so widths
    // are measured against that language's captions.
    ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/" + TGLang::LanguageFileName(code))));
    gLang->UpdateMsg();
    TFmParas paras;
    paras.SetList(&FDoc, &FDoc.Paras());
    TFmSNList sns;
    sns.SetList(&FDoc.SNs(), &FDoc);
    TFmParaSelect paraPicker(&FDoc, false);
    TFmSNSelect snPicker(&FDoc);
    for (QTableView* grid : {paras.Grid(), sns.Grid(), paraPicker.Grid(), snPicker.Grid()}) {
      QHeaderView* header = grid->horizontalHeader();
      for (int c = 0; c < header->count(); ++c) {
        // Hidden columns show no caption, so they are skipped.
        if (header->isSectionHidden(c))
          continue;
        // The section must be at least its size hint, the width the header asks for to show its
        // caption; the language code and caption identify the failure.
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
          << code << " " << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
      }
    }
    if (QString(code) == "GERMAN")
      Shoot(paras, "vantrel-paras-german");
    delete gLang;
    gLang = nullptr;
  }
}
