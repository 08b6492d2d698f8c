/*
 * Tests TdmBar against a copy of kolo.db3 that SetUp places in the test's program directory; with
 * that copy removed, construction throws EDatabaseError. The constructor flag decides whether qrS
 * and ProcessDataSet point at the process data table or at the object's qrData_A. The tests also
 * cover inserting rows through cmdGenData, the grid layout rows kept in ShowSetting, and the
 * OnRefreshValues callback fired on record moves.
 */
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UKnownErrors.h"
#include "model/UdmBar.h"

namespace {

class TdmBarTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    // The database comes from the build output directory. If the copy fails, the test stops here.
    ASSERT_TRUE(QFile::copy(BinDir() + "/kolo.db3", Path("kolo.db3")));
  }
};

} // namespace

TEST_F(TdmBarTest, MissingDatabaseFailsTheCreation)
{
  QFile::remove(Path("kolo.db3"));
  EXPECT_THROW(TdmBar(false), EDatabaseError);
}

TEST_F(TdmBarTest, CurrentDataSetFollowsShareData)
{
  {
    // The inner scope destroys the first object before the shared-data instance is built.
    TdmBar dm(false);
    EXPECT_EQ(dm.qrS, &ProcessDataTable());
    EXPECT_EQ(&ProcessDataSet(), &ProcessDataTable());
  }
  TdmBar dm(true);
  EXPECT_EQ(dm.qrS, &dm.qrData_A);
  EXPECT_EQ(&ProcessDataSet(), &dm.qrData_A);
}

TEST_F(TdmBarTest, BatchInsertFillsTheSharedRows)
{
  TdmBar dm(true);
  // Table and field names match regardless of case, so both rows go into tb1.field3.
  dm.cmdGenData("tb1", "field3", QString::fromUtf8("码1"));
  dm.cmdGenData("TB1", "FIELD3", "c2");
  dm.OpenSharedRows();
  ASSERT_EQ(dm.qrData_A.RecordCount(), 2);
  dm.qrData_A.SetRecNo(1);
  EXPECT_EQ(dm.qrData_A.FieldText("field3"), QString::fromUtf8("码1"));
  EXPECT_FALSE(dm.qrData_A.FieldValue("id").isNull());
  // A field name carrying a quote, a table other than tb1, and an unknown column each throw.
  for (const auto& [table, field] : {std::pair<QString, QString>{"tb1", "field3\"; drop table tb1; --"},
                                     {"ShowSetting", "field1"}, {"tb1", "nope"}})
    EXPECT_THROW(dm.cmdGenData(table, field, "x"), EVantrelError);
}

TEST_F(TdmBarTest, GridLayoutRowsAndTheirDefault)
{
  TdmBar dm(false);
  QSqlQuery ins(dm.connLite());
  // The rows are inserted in reverse order, and qrShow returns them sorted by SHOW_IDX. After
  // cmdShowDef, no rows remain for the grid.
  for (int idx : {2, 1})
    ASSERT_TRUE(ins.exec(QStringLiteral("insert into ShowSetting(GRID_NAME, COL_NAME, SHOW_IDX) values('g', 'c%1', %1)").arg(idx)));
  QSqlQuery q = dm.qrShow("g");
  QStringList cols;
  while (q.next())
    cols << q.value("COL_NAME").toString();
  EXPECT_EQ(cols, QStringList({"c1", "c2"}));
  dm.cmdShowDef("g");
  QSqlQuery after = dm.qrShow("g");
  EXPECT_FALSE(after.next());
}

TEST_F(TdmBarTest, EveryRecordMoveRefreshesOnce)
{
  TdmBar dm(false);
  EXPECT_EQ(dm.FieldLabels.value(0), QString::fromUtf8("序号"));
  EXPECT_EQ(dm.FieldLabels.value(20), QString::fromUtf8("字段20"));
  for (int i = 0; i < 3; ++i) {
    dm.qrData.Append();
    dm.qrData.Post();
  }
  int refreshes = 0;
  // The callback is set only after the appends, so only First and Next count, once each.
  dm.OnRefreshValues = [&] { ++refreshes; };
  dm.qrData.First();
  dm.qrData.Next();
  EXPECT_EQ(refreshes, 2);
}
