/*
 * Tests the batch generator dialog, which fills one column with a run of codes counted in a chosen
 * alphabet. Each test puts settings in a TLabelBatchGenNoRepeat and hands them to
 * TFmBatchGenNoRepeat through SetData. It then runs ActionOKExecute and reads back both the
 * generated column and the settings the dialog wrote back: the next start and the sorted alphabet.
 * TBatchGenTest writes into an in-memory TDataTable. TBatchGenSharedTest points the dialog at a
 * TdmBar's shared rows over a copy of kolo.db3, so SQLite indexes, triggers and deferred checks
 * can refuse a code partway through a run. A dialog needs SetTarget before any run and SetData
 * before each one.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

#include "TestSupport.h"
#include "USqlTestTable.h"
#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "model/UdmBar.h"
#include "platform/UError.h"
#include "workflows/sources/UBatchGenNoRepeat.h"

namespace {

class TBatchGenTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Every test starts from an empty table, so record counts and record numbers start at zero and
    // one.
    FTable.Reopen();
    FDialog.SetTarget(&FTable);
  }

  // The settings are copied into FSet because the dialog writes back through the pointer SetData
  // gets, and the tests then read FSet.ValueFirst and FSet.CharsUsed. Records are read with
  // 1-based record numbers.
  QStringList Run(const TLabelBatchGenNoRepeat& set)
  {
    FSet = set;
    FDialog.SetData(&FSet, nullptr);
    FDialog.ActionOKExecute();
    QStringList codes;
    for (int r = 1; r <= FTable.RecordCount(); ++r) {
      FTable.SetRecNo(r);
      // Field names are 1-based while FieldIndex is 0-based, so FieldIndex 2 reads "field3".
      codes << FTable.FieldText(QString("field%1").arg(FSet.FieldIndex + 1));
    }
    return codes;
  }

  TDataTable FTable;
  TLabelBatchGenNoRepeat FSet;
  TFmBatchGenNoRepeat FDialog;
};

TEST_F(TBatchGenTest, RunsInEveryAlphabetAndKeepsTheNextStart)
{
  struct TCase {
    int Style;
    const char* Chars;
    const char* Start;
    int Len;
    int Step;
    int Count;
    QStringList Codes;
    const char* Next;
    const char* CharsAfter;
  };
  // Codes are padded with the alphabet's first character up to Len. Style 1 counts FF + 1 = 100,
  // padded to "0100", leaving 101 next. Alphabet "CBA" is written back sorted as "ABC", so B, C,
  // BA give "AAB", "AAC", "ABA" and then BB. In "YX", sorted to "XY", the start YX is 2, giving
  // "XYX" and "XXY", and the next start 0 is written "X".
  const TCase cases[] = {
    {1, "", "FF", 4, 1, 2, {"00FF", "0100"}, "101", ""},
    {4, "CBA", "B", 3, 1, 3, {"AAB", "AAC", "ABA"}, "BB", "ABC"},
    {0, "", "10", 3, -3, 3, {"010", "007", "004"}, "1", ""},
    {3, "", "H", 1, 1, 1, {"H"}, "J", ""},
    // Counting down to zero leaves zero as the next start, written as the alphabet's first character.
    {0, "", "3", 5, -1, 3, {"00003", "00002", "00001"}, "0", ""},
    {4, "YX", "YX", 3, -1, 2, {"XYX", "XXY"}, "X", "XY"},
  };
  for (const TCase& c : cases) {
    // Each case starts from an empty table, so its codes are records 1 to Count.
    FTable.Reopen();
    TLabelBatchGenNoRepeat set;
    set.Style = c.Style;
    set.CharsUsed = c.Chars;
    set.ValueFirst = c.Start;
    set.SNLen = c.Len;
    set.ValueStep = c.Step;
    set.Count = c.Count;
    set.FieldIndex = 2;
    // The start value is streamed so a failing case can be told apart.
    EXPECT_EQ(Run(set), c.Codes) << c.Start;
    EXPECT_EQ(FSet.ValueFirst, c.Next) << c.Start;
    EXPECT_EQ(FSet.CharsUsed, c.CharsAfter) << c.Start;
  }
}

TEST_F(TBatchGenTest, HundredDecimalCodesWithAffixesLeave101)
{
  // The default settings alone give 100 decimal codes of length 5 from 1 into field1. Prefix1 and
  // Suffix3 wrap each code.
  TLabelBatchGenNoRepeat set;
  set.Prefix1 = "A";
  set.Suffix3 = "Z";
  const QStringList codes = Run(set);
  ASSERT_EQ(codes.size(), 100);
  EXPECT_EQ(codes.first(), "A00001Z");
  EXPECT_EQ(codes.last(), "A00100Z");
  EXPECT_EQ(FSet.ValueFirst, "101");
  FTable.SetRecNo(1);
  // Only the chosen field is written, and field2 stays empty.
  EXPECT_TRUE(FTable.FieldText("field2").isEmpty());

  QApplication::processEvents();
  FDialog.show();
  // The screenshot goes one folder above the binaries, and the check fails only if saving fails.
  EXPECT_TRUE(FDialog.grab().save(QDir(BinDir()).filePath("../vantrel-batch-gen.png")));
}

TEST_F(TBatchGenTest, CountAndLengthAreBoundedBeforeARun)
{
  // SetData clamps an oversized count to KMaxCount while putting it into the spin box.
  FSet.Count = std::numeric_limits<int>::max();
  FDialog.SetData(&FSet, nullptr);
  EXPECT_EQ(FDialog.txtCnt->value(), TLabelBatchGenNoRepeat::KMaxCount);
  FDialog.txtCnt->setValue(std::numeric_limits<int>::max());
  FDialog.txtLen->setText("2000000000");
  // SaveSetting carries the widgets back into FSet and clamps both the count and the typed length.
  FDialog.SaveSetting();
  EXPECT_EQ(FSet.Count, TLabelBatchGenNoRepeat::KMaxCount);
  EXPECT_EQ(FSet.SNLen, KMaxSNLen);
  FDialog.txtCnt->setValue(2);
  FDialog.ActionOKExecute();
  ASSERT_EQ(FTable.RecordCount(), 2);
  FTable.SetRecNo(2);
  // With the length clamped to KMaxSNLen, the second code is "2" left-padded with zeros to
  // KMaxSNLen characters.
  EXPECT_EQ(FTable.FieldText("field1"), QString(KMaxSNLen - 1, u'0') + "2");
}

TEST_F(TBatchGenTest, BadSettingsAreRefusedAndGenerateNothing)
{
  struct TCase {
    int Style;
    const char* Chars;
    const char* Start;
    int Len;
    int Step;
    const char* Message;
  };
  // Blank characters count as an empty alphabet, "AAA" has fewer than two distinct characters, and
  // G is outside style 1's digits. The start "123456" is longer than length 5. With the default
  // count of 100, 99 + (-1) × 100 = -1 would go below zero.
  const TCase cases[] = {
    {4, "  ", "1", 5, 1, "字符序列不能为空"},  {4, "AAA", "A", 5, 1, "字符序列字符数量不能小于2"},
    {0, "", " ", 5, 1, "当前值不能为空"},       {1, "", "FG", 5, 1, "当前值存在不合法字符"},
    {0, "", "1", 5, 0, "变化增量不能为0"},      {0, "", "123456", 5, 1, "当前值长度不能<序列号长度"},
    {0, "", "99", 5, -1, "变化增量与生成数据笔数会使变化数据小于0"},
  };
  for (const TCase& c : cases) {
    TLabelBatchGenNoRepeat set;
    set.Style = c.Style;
    set.CharsUsed = c.Chars;
    set.ValueFirst = c.Start;
    set.SNLen = c.Len;
    set.ValueStep = c.Step;
    try {
      // Run must throw, and reaching ADD_FAILURE means it accepted a bad setting.
      Run(set);
      ADD_FAILURE() << c.Message;
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    // The table is not reopened between cases, so zero records here proves that no refused case
    // wrote anything.
    EXPECT_EQ(FTable.RecordCount(), 0);
  }
}

// A run that would count below zero is refused before it starts, in the interface's language, and
// the start value stays; one that ends at zero leaves "0" for the next run.
TEST_F(TBatchGenTest, ACountDownBelowZeroIsRefusedAndTheStartNeverEmpties)
{
  // This test drives the dialog's widgets instead of FSet, so whatever the run sees comes from the
  // boxes.
  FDialog.SetData(&FSet, nullptr);
  FDialog.show();
  FDialog.txtStart->clear();
  QTest::keyClicks(FDialog.txtStart, "3");
  FDialog.txtStep->setValue(-1);
  FDialog.txtCnt->setValue(10);
  // 3 + (-1) × 10 = -7, so the whole run is refused before any code is written.
  EXPECT_EQ(ThrownMessage([&] { FDialog.ActionOKExecute(); }), QString::fromUtf8("变化增量与生成数据笔数会使变化数据小于0"));
  EXPECT_EQ(FTable.RecordCount(), 0);
  EXPECT_EQ(FDialog.txtStart->text(), "3");
  EXPECT_TRUE(FDialog.grab().save(QDir(BinDir()).filePath("../vantrel-batch-gen-below-zero.png")));

  // Count 4 still reaches 3 - 4 = -1 and is refused. Count 3 ends at exactly 0, which is allowed.
  FDialog.txtCnt->setValue(4);
  EXPECT_EQ(ThrownMessage([&] { FDialog.ActionOKExecute(); }), QString::fromUtf8("变化增量与生成数据笔数会使变化数据小于0"));
  FDialog.txtCnt->setValue(3);
  QTest::mouseClick(FDialog.findChild<QPushButton*>("ActionOK"), Qt::LeftButton);
  EXPECT_EQ(FTable.RecordCount(), 3);
  // The start box shows "0" after a run that ends at zero, not an empty text.
  EXPECT_EQ(FDialog.txtStart->text(), "0");
  EXPECT_EQ(FSet.ValueFirst, "0");
  FDialog.txtStep->setValue(1);
  FDialog.txtCnt->setValue(1);
  // One more code counted up from 0 becomes record 4, "00000" at the default length of 5.
  FDialog.ActionOKExecute();
  FTable.SetRecNo(4);
  EXPECT_EQ(FTable.FieldText("field1"), "00000");

  // Each shipped language file replaces the global gLang, and 3 + (-2) × 2 = -1 is refused in that
  // language. Deleting and nulling gLang afterwards keeps later tests on their default texts.
  for (const char* code : {"ENGLISH", "GERMAN", "PORTUGAL", "KOREAN", "TRADITIONAL", "CHINESE"}) {
    gLang = new TGLang;
    ASSERT_TRUE(gLang->LoadFile(BinDir() + "/Language/" + TGLang::LanguageFileName(code)));
    FDialog.txtStart->setText("3");
    FDialog.txtStep->setValue(-2);
    FDialog.txtCnt->setValue(2);
    const QString message = ThrownMessage([&] { FDialog.ActionOKExecute(); });
    EXPECT_EQ(message, gLang->Text("FmBatchGenNoRepeat", "sMsgBelowZero", "")) << code;
    EXPECT_EQ(QString(code) == "CHINESE", message == QString::fromUtf8("变化增量与生成数据笔数会使变化数据小于0")) << code;
    delete gLang;
    gLang = nullptr;
  }
}

TEST_F(TBatchGenTest, AStartLongerThanTheLongestCounterIsRefusedWhateverLengthIsTyped)
{
  TLabelBatchGenNoRepeat set;
  set.Style = 4;
  set.CharsUsed = "AB";
  // A start of KMaxSNLen + 1 characters is refused with the length message, even though SNLen is
  // set above it.
  set.ValueFirst = QString(KMaxSNLen + 1, u'A');
  set.SNLen = KMaxSNLen + 50;
  set.Count = 3;
  try {
    Run(set);
    ADD_FAILURE() << "a counter of " << KMaxSNLen + 1 << " characters was generated";
  } catch (const EVantrelError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("当前值长度不能<序列号长度"));
  }
  EXPECT_EQ(FTable.RecordCount(), 0);
}

} // namespace

namespace {

// With shared data the codes go into "tb1" of a real settings database, where a unique index that
// the site added refuses a code printed before.
class TBatchGenSharedTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // Each test works on its own copy of the shipped kolo.db3, so site indexes and triggers never
    // leak between tests.
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
  }

  // A dialog writing into the shared rows; the messages it shows collect as "caption:text".
  std::unique_ptr<TFmBatchGenNoRepeat> SharedDialog(TdmBar& dm, TLabelBatchGenNoRepeat& set)
  {
    auto dialog = std::make_unique<TFmBatchGenNoRepeat>();
    // Messages are collected instead of shown, so a run never blocks on a message box.
    dialog->FShowMessage = [this](const QString& text, const QString& caption) { FMessages << caption + ":" + text; };
    dialog->SetData(&set, nullptr);
    dialog->SetTarget(dm.qrS);
    dialog->SetSharedRows(&dm);
    return dialog;
  }

  static QStringList StoredCodes(const TdmBar& dm)
  {
    // Ordering by id lists the codes in the order they were inserted.
    return QueryColumn(dm.connLite(), "select field1 from tb1 order by id");
  }

  QStringList FMessages;
};

TEST_F(TBatchGenSharedTest, ADuplicateIsRefusedByTheSharedTablesUniqueIndex)
{
  TdmBar dm(true);
  // The unique index is added first, and "00003" is stored before the run. A run of 5 from 1 then
  // stores 00001 and 00002 and is refused at 00003.
  QSqlQuery(dm.connLite()).exec("create unique index tb1_field1 on tb1(field1)");
  dm.cmdGenData("tb1", "field1", "00003");
  TLabelBatchGenNoRepeat set;
  set.Count = 5;
  const auto dialog = SharedDialog(dm, set);
  dialog->ActionOKExecute();

  EXPECT_EQ(FMessages, QStringList{QString::fromUtf8("错误:字段1不允许有重复数据")});
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // The codes before the refused one stay, and the next run starts after it.
  EXPECT_EQ(set.ValueFirst, "4");
  EXPECT_EQ(StoredCodes(dm), QStringList({"00003", "00001", "00002"}));
  // The grid's shared rows show what the table holds.
  ASSERT_EQ(dm.qrData_A.RecordCount(), 3);
  dm.qrData_A.SetRecNo(3);
  EXPECT_EQ(dm.qrData_A.FieldText("field1"), "00002");

  // Without the index the same run stores every code.
  QSqlQuery(dm.connLite()).exec("drop index tb1_field1");
  FMessages.clear();
  dialog->SetData(&set, nullptr);
  // The same settings now start at 4: five more codes, 4 to 8, give 3 + 5 = 8 rows, and 9 is left
  // as the next start.
  dialog->ActionOKExecute();
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join("\n").toStdString();
  EXPECT_EQ(dm.qrData_A.RecordCount(), 8);
  EXPECT_EQ(set.ValueFirst, "9");
}

// A run longer than one commit stops in its second one: every code before the refused one stays,
// whether the engine refused only that row (the unique index), took back its whole transaction (a
// trigger of the site) or refused the commit (a deferred check of the site that the refused code
// breaks, so the codes after it in that commit stay out), and the next run starts after the refused
// code.
TEST_F(TBatchGenSharedTest, ARunStoppedMidwayKeepsEveryCodeBeforeTheStop)
{
  struct TCase {
    QStringList Setup;
    const char* Refused;
    const char* Message;
  };
  // Each case is a list of setup statements, a code stored beforehand (or none), and the start of
  // the expected message. In the last case, the site_log row has no matching site_lot row, so the
  // deferred foreign key fails only when the commit runs.
  const TCase cases[] = {
    {{"create unique index tb1_field1 on tb1(field1)"}, "01501", "错误:字段1不允许有重复数据"},
    {{"create trigger tb1_refuse before insert on tb1 when new.field1 = '01501' "
      "begin select raise(ROLLBACK, 'refused by the site'); end"},
     nullptr, ":refused by the site"},
    {{"pragma foreign_keys = on", "create table site_lot(code text primary key)",
      "create table site_log(code text references site_lot(code) deferrable initially deferred)",
      "create trigger tb1_log after insert on tb1 when new.field1 = '01501' "
      "begin insert into site_log values (new.field1); end"},
     nullptr, ":FOREIGN KEY constraint failed"},
  };
  for (const TCase& c : cases) {
    QFile::remove(Path("kolo.db3"));
    // A fresh database copy per case keeps one case's index or triggers from affecting the next.
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    TdmBar dm(true);
    for (const QString& statement : c.Setup)
      ASSERT_TRUE(QSqlQuery(dm.connLite()).exec(statement)) << statement.toStdString();
    if (c.Refused)
      dm.cmdGenData("tb1", "field1", c.Refused);
    TLabelBatchGenNoRepeat set;
    set.Count = 2500;
    FMessages.clear();
    SharedDialog(dm, set)->ActionOKExecute();

    ASSERT_EQ(FMessages.size(), 1) << c.Message;
    EXPECT_TRUE(FMessages[0].startsWith(QString::fromUtf8(c.Message))) << FMessages[0].toStdString();
    // Every case is refused at 1501, so the next run starts at 1502.
    EXPECT_EQ(set.ValueFirst, "1502") << c.Message;
    QStringList codes = StoredCodes(dm);
    // Removing 01501 drops the row stored beforehand in the index case, leaving only codes that
    // the run itself stored.
    codes.removeAll("01501");
    ASSERT_EQ(codes.size(), 1500) << c.Message;
    EXPECT_EQ(codes.first(), "00001");
    EXPECT_EQ(codes.last(), "01500");
    // In the index case the grid also shows the row stored beforehand: 1500 + 1.
    EXPECT_EQ(dm.qrData_A.RecordCount(), c.Refused ? 1501 : 1500) << c.Message;
  }
}

TEST_F(TBatchGenSharedTest, CancelStoresNothingAndKeepsTheStart)
{
  TdmBar dm(true);
  TLabelBatchGenNoRepeat set;
  const auto dialog = SharedDialog(dm, set);
  // Cancel is clicked through the button found by its object name.
  dialog->findChild<QPushButton*>("ActionCancel")->click();

  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // "1" is the default start, and cancelling leaves it untouched.
  EXPECT_EQ(set.ValueFirst, "1");
  EXPECT_TRUE(StoredCodes(dm).isEmpty());
  EXPECT_TRUE(FMessages.isEmpty());
}

} // namespace
