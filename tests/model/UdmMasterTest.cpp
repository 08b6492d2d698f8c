/*
 * Tests TdmMaster's print log, kept in data.db3 in the test's program directory. It covers a fixed
 * column layout, one row saved per print, uniqueness of SN_200, checks on table names, and the
 * greatest serial of a day. Items builds the list that SaveData takes, where each item's name
 * picks the column and Value holds the text. The fixture opens TdmMaster in SetUp and resets it in
 * TearDown before the base TearDown runs, so its connection is closed before the directory goes.
 */
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"

namespace {

using TItems = std::vector<std::unique_ptr<TLabelSaveItem>>;

TItems Items(std::initializer_list<std::pair<QString, QString>> fields)
{
  TItems items;
  for (const auto& [name, value] : fields) {
    // The name fills both of the first two constructor arguments, and the value is set afterwards.
    items.push_back(std::make_unique<TLabelSaveItem>(name, name, QString()));
    items.back()->Value = value;
  }
  return items;
}

class PrintRecordStore : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    FMaster = std::make_unique<TdmMaster>(Path("data.db3"));
  }
  void TearDown() override
  {
    FMaster.reset();
    TProgramDirTest::TearDown();
  }
  QSqlQuery Query(const QString& statement)
  {
    // Queries go through the same named connection that TdmMaster uses.
    QSqlQuery q(QSqlDatabase::database(FMaster->ConnectionName()));
    EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    return q;
  }

  std::unique_ptr<TdmMaster> FMaster;
};

TEST_F(PrintRecordStore, CreatesTheTableWithItsColumnsInOrder)
{
  EXPECT_FALSE(FMaster->IsTableExist("Log1"));
  FMaster->CreateTable("Log1");
  EXPECT_TRUE(FMaster->IsTableExist("Log1"));
  // "log" is only a prefix of an existing table's name, and it is not found.
  EXPECT_FALSE(FMaster->IsTableExist("log"));
  QStringList columns;
  QSqlQuery q = Query("pragma table_info(Log1)");
  while (q.next())
    columns << q.value(1).toString() + " " + q.value(2).toString().toLower();
  // 34 columns: ID, SN_200, twenty FIELD_50 columns at 2 to 21, five FIELD_200 columns at 22 to
  // 26, two FIELD_500 columns at 27 and 28, then five trailing columns.
  ASSERT_EQ(columns.size(), 34);
  EXPECT_EQ(columns[0], "ID integer");
  EXPECT_EQ(columns[1], "SN_200 varchar(200)");
  EXPECT_EQ(columns[2], "FIELD_50_01 varchar(50)");
  EXPECT_EQ(columns[21], "FIELD_50_20 varchar(50)");
  EXPECT_EQ(columns[22], "FIELD_200_01 varchar(200)");
  EXPECT_EQ(columns[27], "FIELD_500_01 varchar(500)");
  EXPECT_EQ(columns.mid(29), QStringList({"USER_NAME varchar(50)", "LABEL_SN bigint", "LABEL_DATE varchar(20)",
                                          "PRINT_TIME varchar(20)", "TRIGGER_CNT smallint"}));
  // The insert list leaves out ID, giving 33 names, and its tail orders LABEL_DATE before
  // LABEL_SN, unlike the table.
  EXPECT_EQ(TdmMaster::InsertColumns().size(), 33);
  EXPECT_EQ(TdmMaster::InsertColumns().mid(29),
            QStringList({"LABEL_DATE", "LABEL_SN", "PRINT_TIME", "TRIGGER_CNT"}));
}

TEST_F(PrintRecordStore, SavesOneRowWithItemsSerialDateAndTrigger)
{
  FMaster->CreateTable("Log1");
  // The lowercase "user_name" still lands in USER_NAME. The date is stored as yyyy-MM-dd,
  // PRINT_TIME is 19 characters long, and columns given no item stay null.
  FMaster->SaveData("Log1", Items({{"FIELD_50_02", "中文"}, {"user_name", "ann"}}), QDate(2024, 5, 6), 3,
                    1234567890123LL);
  QSqlQuery q = Query("select ID, SN_200, FIELD_50_02, USER_NAME, LABEL_SN, LABEL_DATE, PRINT_TIME, TRIGGER_CNT, "
                      "FIELD_50_01 from Log1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_TRUE(q.value(1).isNull());
  EXPECT_EQ(q.value(2).toString(), "中文");
  EXPECT_EQ(q.value(3).toString(), "ann");
  EXPECT_EQ(q.value(4).toLongLong(), 1234567890123LL);
  EXPECT_EQ(q.value(5).toString(), "2024-05-06");
  EXPECT_EQ(q.value(6).toString().size(), 19);
  EXPECT_EQ(q.value(7).toInt(), 3);
  EXPECT_TRUE(q.value(8).isNull());
}

TEST_F(PrintRecordStore, RepeatedSnIsRefusedAndNullNeverCollides)
{
  FMaster->CreateTable("Log1");
  FMaster->SaveData("Log1", Items({{"SN_200", "A1"}}), QDate(2024, 1, 1), 0, 0);
  // The second row with SN "A1" makes the database raise a UNIQUE error. The two rows without an
  // SN leave it null, and those do not collide, so three rows remain.
  EXPECT_TRUE(ThrownMessage([&] { FMaster->SaveData("Log1", Items({{"SN_200", "A1"}}), QDate(2024, 1, 1), 0, 0); })
                .contains("UNIQUE"));
  FMaster->SaveData("Log1", Items({{"FIELD_50_01", "x"}}), QDate(2024, 1, 1), 0, 0);
  FMaster->SaveData("Log1", Items({{"FIELD_50_01", "y"}}), QDate(2024, 1, 1), 0, 0);
  QSqlQuery q = Query("select count(*) from Log1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_F(PrintRecordStore, UnknownFieldAndBadTableNamesAreRefused)
{
  FMaster->CreateTable("Log1");
  // The error names the unknown column.
  EXPECT_TRUE(ThrownMessage([&] { FMaster->SaveData("Log1", Items({{"FIELD_99", "x"}}), QDate(2024, 1, 1), 0, 0); })
                .contains("FIELD_99"));
  // Refused names: empty, a leading digit, a dash, a space, a quote, and a non-ASCII character. A
  // leading underscore is accepted.
  for (const QString name : {"", "1x", "a-b", "a b", "x\"; drop table Log1; --", "表"})
    EXPECT_TRUE(ThrownMessage([&] { FMaster->CreateTable(name); }).startsWith("保存表名")) << name.toStdString();
  EXPECT_NO_THROW(TdmMaster::CheckTableName("_a1"));
}

TEST_F(PrintRecordStore, DataCountIsTheGreatestSerialOfTheDay)
{
  // An empty table name gives 0.
  EXPECT_EQ(FMaster->GetDataCount("", "2024-01-05"), 0);
  // A missing table is created, and a day without rows reads as 0.
  EXPECT_EQ(FMaster->GetDataCount("Log2", "2024-01-05"), 0);
  EXPECT_TRUE(FMaster->IsTableExist("Log2"));
  // With no items, only the serials matter. The result is the greatest serial of the day (17), not
  // the last one saved (9).
  FMaster->SaveData("Log2", {}, QDate(2024, 1, 5), 0, 17);
  FMaster->SaveData("Log2", {}, QDate(2024, 1, 5), 0, 9);
  FMaster->SaveData("Log2", {}, QDate(2024, 2, 5), 0, 40);
  EXPECT_EQ(FMaster->GetDataCount("Log2", "2024-01-05"), 17);
  EXPECT_EQ(FMaster->GetDataCount("Log2", "2024-02-05"), 40);
  EXPECT_EQ(FMaster->GetDataCount("Log2", "2024-01-06"), 0);
}

} // namespace
