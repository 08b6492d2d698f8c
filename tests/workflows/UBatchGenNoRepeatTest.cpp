/*
 * Drives the no-repeat batch code dialog without a user: the fixture binds it to a fresh data
 * table, Run hands it a settings object and presses OK, then reads back the code each record
 * received. The dialog writes back into FSet, so tests can check the next start value and the
 * character set it leaves there. Bad settings must throw their message and add no records.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UDataTable.h"
#include "model/UError.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "workflows/UBatchGenNoRepeat.h"

namespace {

class TBatchGenTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FTable.Reopen();
    FDialog.SetTarget(&FTable);
  }

  // Records are read from 1 up to the record count, from the field numbered FieldIndex + 1; for
  // example, FieldIndex 2 reads field3.
  QStringList Run(const TLabelBatchGenNoRepeat& set)
  {
    // The settings live in the fixture rather than with the caller, so what the dialog writes back
    // stays readable after Run returns.
    FSet = set;
    FDialog.SetData(&FSet, nullptr);
    FDialog.ActionOKExecute();
    QStringList codes;
    for (int r = 1; r <= FTable.RecordCount(); ++r) {
      FTable.SetRecNo(r);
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
  // In the first case FF counts on to 100 in base 16, each code padded to four places, and leaves
  // 101 as the next start. The second counts B, C, BA over the alphabet sorted to ABC, padded with
  // A. A step of -3 counts 10, 7, 4 and leaves 1. The style-3 case expects J to follow H.
  const TCase cases[] = {
    {1, "", "FF", 4, 1, 2, {"00FF", "0100"}, "101", ""},
    {4, "CBA", "B", 3, 1, 3, {"AAB", "AAC", "ABA"}, "BB", "ABC"},
    {0, "", "10", 3, -3, 3, {"010", "007", "004"}, "1", ""},
    {3, "", "H", 1, 1, 1, {"H"}, "J", ""},
  };
  for (const TCase& c : cases) {
    // Each case starts on an empty table, so only its own records are read.
    FTable.Reopen();
    TLabelBatchGenNoRepeat set;
    set.Style = c.Style;
    set.CharsUsed = c.Chars;
    set.ValueFirst = c.Start;
    set.SNLen = c.Len;
    set.ValueStep = c.Step;
    set.Count = c.Count;
    set.FieldIndex = 2;
    EXPECT_EQ(Run(set), c.Codes) << c.Start;
    EXPECT_EQ(FSet.ValueFirst, c.Next) << c.Start;
    EXPECT_EQ(FSet.CharsUsed, c.CharsAfter) << c.Start;
  }
}

TEST_F(TBatchGenTest, HundredDecimalCodesWithAffixesLeave101)
{
  TLabelBatchGenNoRepeat set;
  set.Prefix1 = "A";
  set.Suffix3 = "Z";
  const QStringList codes = Run(set);
  ASSERT_EQ(codes.size(), 100);
  // The default settings give five-place codes from 1 to 100 between the prefix and the suffix,
  // and 101 is left as the next start.
  EXPECT_EQ(codes.first(), "A00001Z");
  EXPECT_EQ(codes.last(), "A00100Z");
  EXPECT_EQ(FSet.ValueFirst, "101");
  FTable.SetRecNo(1);
  // field2 is not written.
  EXPECT_TRUE(FTable.FieldText("field2").isEmpty());

  QApplication::processEvents();
  FDialog.show();
  // The dialog's picture is saved beside the build directory.
  EXPECT_TRUE(FDialog.grab().save(QDir(BinDir()).filePath("../vantrel-batch-gen.png")));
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
  // A sequence of blanks counts as empty, and three copies of one character are refused in the
  // same way as too few characters.
  const TCase cases[] = {
    {4, "  ", "1", 5, 1, "字符序列不能为空"},  {4, "AAA", "A", 5, 1, "字符序列字符数量不能小于2"},
    {0, "", " ", 5, 1, "当前值不能为空"},       {1, "", "FG", 5, 1, "当前值存在不合法字符"},
    {0, "", "1", 5, 0, "变化增量不能为0"},      {0, "", "123456", 5, 1, "当前值长度不能<序列号长度"},
  };
  for (const TCase& c : cases) {
    TLabelBatchGenNoRepeat set;
    set.Style = c.Style;
    set.CharsUsed = c.Chars;
    set.ValueFirst = c.Start;
    set.SNLen = c.Len;
    set.ValueStep = c.Step;
    // Run must throw; if it returns normally, the case fails and reports the message it expected.
    try {
      Run(set);
      ADD_FAILURE() << c.Message;
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    // The table is not reopened between cases, so zero records also shows that no earlier case
    // wrote anything.
    EXPECT_EQ(FTable.RecordCount(), 0);
  }
}

} // namespace
