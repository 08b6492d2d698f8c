/*
 * Tests the print-record list dialog and its item editor on a document that holds one parameter
 * "lot", the table name Log1 and three save items. The list works on a model of the items. The
 * document's items and table name change only when the dialog closes, and both accept and reject
 * write them back. An item with an empty column name is left out of the model and is gone from the
 * document after close. The last tests save the settings to a label file, reload it and store a
 * record through TdmMaster, and take screenshots in the default language and in English.
 */
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

#include "TestSupport.h"
#include "UListDialogsSupport.h"
#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "workflows/editors/UTagInsertBar.h"
#include "workflows/sources/USaveItemEdit.h"
#include "workflows/sources/USaveItems.h"

namespace {

class TSaveItemsTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FDoc.Paras().push_back(std::make_unique<TLabelPara>("lot", "6291041500213", 0));
    FDoc.FSaveTableName = "Log1";
    FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("FIELD_50_01", "批号", "[#%lot%#]"));
    // With no column name this item is not shown, so the model starts with two rows.
    FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("", "lost", "no column"));
    // A column the user cannot choose, as a label file may hold it: kept as it is.
    FDoc.SaveItems().push_back(std::make_unique<TLabelSaveItem>("USER_NAME", "Operator", "ann"));
    FList.SetLabelPrint(&FDoc);
    FList.SetList(&FDoc.SaveItems());
  }

  // Joins each document item as FieldName=Caption=Text so that the whole list can be compared at
  // once.
  QStringList DocFields()
  {
    QStringList names;
    for (const auto& item : FDoc.SaveItems())
      names << item->FieldName + "=" + item->Caption + "=" + item->Text;
    return names;
  }

  TLabelPrint FDoc;
  TFmSaveItems FList;
};

} // namespace

TEST_F(TSaveItemsTest, ShowsTheNamedItemsAndRefusesARowWithoutAColumn)
{
  EXPECT_EQ(FList.Edit_SaveTableName->text(), "Log1");
  ASSERT_EQ(FList.Model()->Count(), 2);
  EXPECT_EQ(FList.Model()->Value(1, "FieldName").toString(), "USER_NAME");
  // An empty expected refusal means the row is accepted.
  const std::pair<TListRow, const char*> cases[] = {
    {{{"FieldName", ""}, {"Caption", "c"}, {"Text", "x"}}, "字段名不能为空"},
    {{{"FieldName", "SN_200"}, {"Caption", ""}, {"Text", ""}}, ""},
    // Two items may fill one column.
    {{{"FieldName", "FIELD_50_01"}, {"Caption", "again"}, {"Text", "y"}}, ""},
  };
  for (const auto& [row, refusal] : cases)
    EXPECT_EQ(Refusal([&, &row = row] { FList.AddRow(row); }), QString::fromUtf8(refusal)) << refusal;
  // The two starting rows plus the two accepted rows.
  EXPECT_EQ(FList.Model()->Count(), 4);
}

TEST_F(TSaveItemsTest, EditorChoosesAStorableColumnAndShowsTheResolvedText)
{
  // The callback runs once the editor is open; the bool picks OK (true) or Cancel (false).
  AnswerEditor<TFmSaveItemEdit>([](TFmSaveItemEdit* e) {
    const QComboBox* combo = e->Combo_FieldName;
    // SN_200, FIELD_50_01 to _20, FIELD_200_01 to _05 and FIELD_500_01 to _02: 1 + 20 + 5 + 2 =
    // 28.
    ASSERT_EQ(combo->count(), 28);
    EXPECT_EQ(combo->itemText(0), "SN_200");
    EXPECT_EQ(combo->itemText(1), "FIELD_50_01");
    EXPECT_EQ(combo->itemText(20), "FIELD_50_20");
    EXPECT_EQ(combo->itemText(21), "FIELD_200_01");
    EXPECT_EQ(combo->itemText(26), "FIELD_500_01");
    EXPECT_EQ(combo->itemText(27), "FIELD_500_02");
    EXPECT_EQ(combo->currentIndex(), -1) << "a new item names no column yet";
    EXPECT_FALSE(combo->isEditable());
    // On a non-editable combo this selects the item with that text.
    e->Combo_FieldName->setCurrentText("FIELD_200_03");
    QTest::keyClicks(e->Edit_Name, "Lot no");
    QTest::keyClicks(e->txtText, "L-");
    e->TagBar->InsertTag("[#%lot%#]");
    // The preview resolves the tag: the typed "L-" plus the value of lot.
    EXPECT_EQ(e->panelValue->text(), "L-6291041500213");
  }, true);
  FList.ActionAddExecute();
  ASSERT_EQ(FList.Model()->Count(), 3);
  EXPECT_EQ(FList.CurrentRow(), 2);
  // The stored text keeps the tag as it is, without resolving it.
  EXPECT_EQ(FList.Model()->Row(2), TListRow({{"FieldName", "FIELD_200_03"}, {"Caption", "Lot no"}, {"Text", "L-[#%lot%#]"}}));

  // A new item with no column chosen is refused; the editor stays open and, cancelled, adds nothing.
  AnswerEditor<TFmSaveItemEdit>([](TFmSaveItemEdit* e) { QTest::keyClicks(e->txtText, "x"); }, true);
  // No column was chosen, so the OK answer is refused and the count stays at 3.
  FList.ActionAddExecute();
  EXPECT_EQ(FList.Model()->Count(), 3);

  // Cancel leaves the row as it was.
  FList.SetCurrentRow(0);
  AnswerEditor<TFmSaveItemEdit>([](TFmSaveItemEdit* e) {
    EXPECT_EQ(e->Combo_FieldName->currentText(), "FIELD_50_01");
    e->Combo_FieldName->setCurrentText("SN_200");
    e->Edit_Name->setText("changed");
  }, false);
  FList.ActionEditExecute();
  EXPECT_EQ(FList.Model()->Value(0, "FieldName").toString(), "FIELD_50_01");
  // Both fields changed in the cancelled editor stay as they were.
  EXPECT_EQ(FList.Model()->Value(0, "Caption").toString(), "批号");

  // A column from the file that is not on the list shows and survives OK.
  FList.SetCurrentRow(1);
  AnswerEditor<TFmSaveItemEdit>([](TFmSaveItemEdit* e) {
    EXPECT_EQ(e->Combo_FieldName->currentText(), "USER_NAME");
    // The 28 choosable columns plus the file's USER_NAME.
    EXPECT_EQ(e->Combo_FieldName->count(), 29);
  }, true);
  FList.ActionEditExecute();
  EXPECT_EQ(FList.Model()->Value(1, "FieldName").toString(), "USER_NAME");
}

TEST_F(TSaveItemsTest, CloseWritesTheRowsBackInOrderAndTheTrimmedName)
{
  FList.AddRow({{"FieldName", "SN_200"}, {"Caption", "序号"}, {"Text", "[#&No&#]"}});
  // Deleting row 0 removes FIELD_50_01, which leaves USER_NAME and then the new SN_200.
  FList.DeleteRow(0);
  // Leading and trailing whitespace is trimmed when the name is stored.
  FList.Edit_SaveTableName->setText("  Log_2\t");
  // Nothing reaches the document before the dialog closes.
  ASSERT_EQ(FDoc.SaveItems().size(), 3u);
  EXPECT_EQ(FDoc.FSaveTableName, "Log1");
  // Reject also writes back: the rows in their model order and the trimmed name.
  FList.reject();
  EXPECT_EQ(DocFields(), QStringList({"USER_NAME=Operator=ann", "SN_200=序号=[#&No&#]"}));
  EXPECT_EQ(FDoc.FSaveTableName, "Log_2");
}

TEST_F(TSaveItemsTest, DeleteActsAtOnceAndEditAndDeleteNeedRows)
{
  FList.show();
  QTest::mouseClick(FList.findChild<QWidget*>("ActionDelButton"), Qt::LeftButton);
  // Each click deletes at once with no confirmation, so two clicks empty both rows.
  QTest::mouseClick(FList.findChild<QWidget*>("ActionDelButton"), Qt::LeftButton);
  EXPECT_EQ(FList.Model()->Count(), 0);
  EXPECT_FALSE(FList.ActionEdit->isEnabled());
  EXPECT_FALSE(FList.ActionDel->isEnabled());
  // The unchanged name stays Log1, while the emptied list is written back.
  QTest::mouseClick(FList.findChild<QWidget*>("ActionExitButton"), Qt::LeftButton);
  EXPECT_FALSE(FList.isVisible());
  EXPECT_TRUE(FDoc.SaveItems().empty());
  EXPECT_EQ(FDoc.FSaveTableName, "Log1");
}

TEST_F(TSaveItemsTest, ATableNameThatIsNoPlainIdentifierKeepsTheDialogOpen)
{
  // A null stored value means the name is refused. Accepted names are trimmed, and an empty name
  // is allowed. Spaces, a leading digit, quotes, non-ASCII letters and tag brackets are all
  // refused.
  const std::pair<const char*, const char*> cases[] = {
    {" Log1 ", "Log1"}, {"", ""}, {"   ", ""}, {"_x9", "_x9"},
    {"a b", nullptr}, {"1abc", nullptr}, {"t\"; DROP TABLE Log1; --", nullptr}, {"标签记录", nullptr},
    {"t[#%lot%#]", nullptr},
  };
  const QString refused = LangMsg(&TGLang::sMsgSaveTableNameInvalid);
  for (const auto& [typed, stored] : cases) {
    FList.Edit_SaveTableName->setText(QString::fromUtf8(typed));
    if (stored) {
      EXPECT_EQ(FList.CheckedTableName(), QString::fromUtf8(stored)) << typed;
      continue;
    }
    // The refusal text is the language message followed by the trimmed name.
    EXPECT_EQ(Refusal([&] { FList.CheckedTableName(); }), refused + QString::fromUtf8(typed).trimmed()) << typed;
    FList.show();
    // With a refused name, accept keeps the dialog open and changes nothing in the document.
    FList.accept();
    EXPECT_TRUE(FList.isVisible()) << typed;
    EXPECT_EQ(FDoc.FSaveTableName, "Log1") << typed;
    EXPECT_EQ(FDoc.SaveItems().size(), 3u) << "the list is untouched while the name is refused";
  }
  FList.Edit_SaveTableName->setText("Log3");
  FList.accept();
  EXPECT_FALSE(FList.isVisible());
  EXPECT_EQ(FDoc.FSaveTableName, "Log3");
}

TEST_F(TSaveItemsTest, TheStrategyTravelsInTheLabelFileToThePrintRecordStore)
{
  // A text made of SQL punctuation plus a tag checks that the stored value is bound, not spliced.
  FList.AddRow({{"FieldName", "SN_200"}, {"Caption", "Code"}, {"Text", "'); DROP TABLE Shipped; --[#%lot%#]"}});
  FList.Edit_SaveTableName->setText(" Shipped ");
  FList.accept();
  FDoc.SaveToFile(Path("strategy.mpt"));
  TLabelPrint loaded;
  loaded.LoadFromFile(Path("strategy.mpt"));
  EXPECT_EQ(loaded.FSaveTableName, "Shipped");
  ASSERT_EQ(loaded.SaveItems().size(), 3u);
  // Resolves the tags in the item texts before the record is stored.
  loaded.UpdateTextValue();
  TdmMaster master(Path("data.db3"));
  master.CreateTable(loaded.FSaveTableName);
  master.SaveData(loaded.FSaveTableName, loaded.SaveItems(), QDate(2024, 5, 6), 1, 0);
  QSqlQuery q(QSqlDatabase::database(master.ConnectionName()));
  ASSERT_TRUE(q.exec("select FIELD_50_01, USER_NAME, SN_200 from Shipped") && q.next());
  EXPECT_EQ(q.value(0).toString(), "6291041500213");
  EXPECT_EQ(q.value(1).toString(), "ann");
  // The text is stored exactly as written, and the table still exists for the select.
  EXPECT_EQ(q.value(2).toString(), "'); DROP TABLE Shipped; --6291041500213") << "label text is a value, never SQL";
}

TEST_F(TSaveItemsTest, ScreenshotsInTheLanguageOfTheLoadedFile)
{
  FList.AddRow({{"FieldName", "SN_200"}, {"Caption", "序号"}, {"Text", "[#%lot%#]"}});
  Shoot(FList, "vantrel-save-items");
  // Replaces the global language with the English file for the dialogs made next.
  gLang = new TGLang;
  ASSERT_TRUE(gLang->LoadFile(QDir(BinDir()).filePath("Language/english.txt")));
  TFmSaveItems list;
  list.SetLabelPrint(&FDoc);
  list.SetList(&FDoc.SaveItems());
  EXPECT_EQ(list.windowTitle(), "Print record settings");
  Shoot(list, "vantrel-save-items-en");
  TFmSaveItemEdit edit;
  edit.SetLabelPrint(&FDoc);
  edit.Open(FList.Model()->Row(0), false, {});
  EXPECT_EQ(edit.windowTitle(), "Save strategy");
  EXPECT_EQ(edit.panelValue->text(), "6291041500213");
  Shoot(edit, "vantrel-save-item-edit-en");
  delete gLang;
  // With the language reset to null, the next editor uses the default texts.
  gLang = nullptr;
  TFmSaveItemEdit chinese;
  chinese.SetLabelPrint(&FDoc);
  // Row 2 is the row added at the start of this test.
  chinese.Open(FList.Model()->Row(2), false, {});
  Shoot(chinese, "vantrel-save-item-edit");
}
