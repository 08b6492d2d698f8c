#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "USqlTestTable.h"
#include "model/UKnownErrors.h"
#include "model/UdmBar.h"

namespace {

// The shared rows of a real settings database; a restart is a new bar data module on the same file.
class TSharedRowsTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
    FDm = std::make_unique<TdmBar>(true);
  }
  void TearDown() override
  {
    FDm.reset();
    TProgramDirTest::TearDown();
  }
  TSharedRows& Rows() { return FDm->qrData_A; }
  void Restart()
  {
    FDm.reset();
    FDm = std::make_unique<TdmBar>(true);
  }
  void Add(const QString& field1)
  {
    Rows().Append();
    Rows().SetFieldText("field1", field1);
    Rows().Post();
  }
  // One column of every row, as memory shows it and as the file holds it.
  QStringList Shown(const QString& field = "field1")
  {
    QStringList values;
    for (int r = 0; r < Rows().RecordCount(); ++r)
      values << Rows().Value(r, TDataTable::FieldIndex(field)).toString();
    return values;
  }
  QStringList Stored(const QString& field = "field1")
  {
    return QueryColumn(FDm->connLite(), QStringLiteral("select \"%1\" from tb1").arg(field));
  }

  std::unique_ptr<TdmBar> FDm;
};

TEST_F(TSharedRowsTest, PostsEditsAndDeletesSurviveARestart)
{
  Add(QString::fromUtf8("码1"));
  Add("b");
  Add("c");
  EXPECT_EQ(Rows().Value(2, 0).toInt(), 3);  // the file's key of the new row
  // A text longer than the grid keeps stays whole when another column changes.
  const QString longText(150, 'x');
  QSqlQuery(FDm->connLite()).exec(QStringLiteral("update tb1 set field2 = '%1' where id = 2").arg(longText));
  FDm->OpenSharedRows();
  Rows().SetRecNo(2);
  Rows().SetFieldValue("print_cnt", 4);
  Rows().SetFieldText("print_time", "2026-12-13 01:00:00");
  Rows().Post();
  Rows().SetRecNo(1);
  Rows().Delete();

  Restart();
  EXPECT_EQ(Shown(), QStringList({"b", "c"}));
  EXPECT_EQ(Shown("print_cnt"), QStringList({"4", ""}));
  EXPECT_EQ(Stored("field2"), QStringList({longText, ""}));
  EXPECT_EQ(Shown("id"), QStringList({"2", "3"}));
}

TEST_F(TSharedRowsTest, ARefusedWriteLeavesMemoryAsTheFileHoldsIt)
{
  ASSERT_TRUE(QSqlQuery(FDm->connLite()).exec("create unique index tb1_field1 on tb1(field1)"));
  Add("a");
  Add("b");
  EXPECT_THROW(Add("a"), EDatabaseError);
  Rows().SetRecNo(2);
  Rows().SetFieldText("field1", "a");
  EXPECT_THROW(Rows().Post(), EDatabaseError);
  EXPECT_EQ(Rows().FieldText("field1"), "b");
  EXPECT_EQ(Shown(), Stored());

  // Many rows go in one transaction; the rows before a refused one stay, in the file and in memory.
  EXPECT_THROW(Rows().Bulk([this] {
    for (const char* v : {"c", "d", "b", "e"})
      Add(v);
  }),
               EDatabaseError);
  EXPECT_EQ(Stored(), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(Shown(), Stored());
  Rows().Bulk([this] { Add("e"); });
  Restart();
  EXPECT_EQ(Shown(), QStringList({"a", "b", "c", "d", "e"}));
}

TEST_F(TSharedRowsTest, AFullDiskEndsABulkRunWithTheRowsTheFileHolds)
{
  Add("kept");
  QSqlQuery q(FDm->connLite());
  ASSERT_TRUE(q.exec("pragma page_count") && q.next());
  ASSERT_TRUE(q.exec(QStringLiteral("pragma max_page_count = %1").arg(q.value(0).toInt() + 4)));
  EXPECT_THROW(Rows().Bulk([this] {
    for (int i = 0; i < 2000; ++i)
      Add(QStringLiteral("%1").arg(i, 90, 10, QChar('0')));
  }),
               EDatabaseError);
  EXPECT_EQ(Shown(), Stored());
  EXPECT_EQ(Stored().value(0), "kept");
  Restart();
  EXPECT_EQ(Shown().value(0), "kept");
}

// Outside a bulk run a write that finds the file changed under it fails, and memory then shows the file.
TEST_F(TSharedRowsTest, AWriteToARowGoneFromTheFileFailsAndShowsTheFile)
{
  Add("a");
  Add("b");
  Add("c");
  QSqlQuery q(FDm->connLite());
  ASSERT_TRUE(q.exec("delete from tb1 where id = 2"));
  Rows().SetRecNo(2);
  Rows().SetFieldText("field1", "b2");
  EXPECT_THROW(Rows().Post(), EVantrelError);
  EXPECT_EQ(Shown(), QStringList({"a", "c"}));

  ASSERT_TRUE(q.exec("delete from tb1 where id = 3"));
  Rows().SetRecNo(2);
  EXPECT_THROW(Rows().Delete(), EDatabaseError);
  EXPECT_EQ(Shown(), QStringList({"a"}));

  // The row is there, under another id than memory holds.
  Add("d");
  ASSERT_TRUE(q.exec("update tb1 set id = id + 10 where field1 = 'd'"));
  Rows().SetRecNo(2);
  EXPECT_THROW(Rows().Delete(), EDatabaseError);
  EXPECT_EQ(Shown("id"), Stored("id"));
  Rows().SetRecNo(2);
  Rows().Delete();
  EXPECT_EQ(Stored(), QStringList({"a"}));
  EXPECT_EQ(Shown(), Stored());
}

// A failed bulk run re-reads the file; a half-filled new row must not be stored on the way.
TEST_F(TSharedRowsTest, AFailedBulkRunDropsAPendingNewRow)
{
  Add("a");
  EXPECT_THROW(Rows().Bulk([this] {
    Add("b");
    Rows().Append();
    Rows().SetFieldText("field1", "half");
    throw EVantrelError(QStringLiteral("stopped"));
  }),
               EVantrelError);
  EXPECT_EQ(Stored(), QStringList({"a", "b"}));
  EXPECT_EQ(Shown(), Stored());
}

} // namespace
