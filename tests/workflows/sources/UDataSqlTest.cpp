/*
 * Runs the SQL data-source dialog against each live server with a fresh table per test. SetUp
 * creates the table, inserts two rows, points the label's read and write queries at it and routes
 * the dialog's messages into FMessages. The tests then call the dialog's actions directly (test
 * connection, get data, save to FTable1, test write, save, cancel) and check the grid, the target
 * table, the server rows and the label settings. ActionGetDataExecute fills viewS, so it runs
 * before any check or write-back that uses the grid.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "USqlTestTable.h"
#include "formats/UDataTable.h"
#include "model/UKnownErrors.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UError.h"
#include "workflows/sources/UDataSql.h"

// Runs against the MariaDB and Firebird servers that scripts/test.sh starts; skips without them.

namespace {

// A table of 25 columns per test on the server, read into the dialog and written back.
class TDataSqlTest : public ::testing::TestWithParam<TSqlTestServer> {
protected:
  void SetUp() override
  {
    const TSqlTestServer& server = GetParam();
    if (!server.Started()) VANTREL_SKIP_WITHOUT_SERVICE(server.Name << " server not started");
    // FSql is filled from here; a later test expects FSql.Password to equal the server's PASSWORD
    // variable.
    ASSERT_NO_FATAL_FAILURE(FDb.Open(server, "VD_", FSql));
    FTable = FDb.Name();
    QStringList columns, extra;
    // C3 to C25 are 23 columns; with ID and NAME the read query selects 25.
    for (int i = 3; i <= 25; ++i) {
      columns << QString("C%1 varchar(10)").arg(i);
      extra << QString("C%1").arg(i);
    }
    // The read query is given as a select part and an order part.
    FSql.SqlRead = {"select ID, NAME, " + extra.join(", ") + " from " + FTable, "order by ID"};
    // The write query takes :NAME and :ID from the current grid row.
    FSql.SqlWrite = {"update " + FTable + " set NOTE = :NAME", "where ID = :ID"};
    ASSERT_TRUE(FDb.ExecDdl("create table " + FTable + " (ID integer not null primary key, NAME varchar(40), NOTE "
                            "varchar(40), " + columns.join(", ") + ")"));
    // The second name holds a quote and non-ASCII text, so it must pass through binding unchanged
    // in both directions.
    const QStringList names = {"alpha", QString::fromUtf8("中文'标签")};
    for (int i = 0; i < names.size(); ++i)
      FDb.Exec("insert into " + FTable + " (ID, NAME, C25) values (?, ?, 'z')", {i + 1, names[i]});
    FDialog.SetData(&FSql);
    FDialog.SetTarget(&FTable1);
    // Messages are collected instead of shown, so the tests can compare the exact texts.
    FDialog.FShowMessage = [this](const QString& text, const QString&) { FMessages << text; };
  }

  QString Note(int id) { return FDb.Value("NOTE", id); }

  TSqlTestTable FDb;
  TLabelSql FSql;
  QString FTable;
  TDataTable FTable1;
  TFmDataSql FDialog;
  QStringList FMessages;
};

TEST_P(TDataSqlTest, ConnectsPreviewsAndCopiesTwentyColumns)
{
  FDialog.ActionTestExecute();
  EXPECT_EQ(FMessages, QStringList{QString::fromUtf8("连接成功")});
  FDialog.ActionGetDataExecute();
  ASSERT_EQ(FDialog.viewS->rowCount(), 2);
  // One leading grid column plus the 25 selected columns.
  EXPECT_EQ(FDialog.viewS->columnCount(), 1 + 25);
  EXPECT_EQ(FDialog.viewS->item(1, 0)->text(), "2");
  EXPECT_EQ(FDialog.viewS->item(1, 2)->text(), QString::fromUtf8("中文'标签"));
  EXPECT_TRUE(FDialog.btSaveAs1->isEnabled());

  FTable1.Reopen();
  FDialog.ActionSaveAs1Execute();
  ASSERT_EQ(FTable1.RecordCount(), 2);
  FTable1.SetRecNo(2);
  EXPECT_EQ(FTable1.FieldText("field1"), "2");
  EXPECT_EQ(FTable1.FieldText("field2"), QString::fromUtf8("中文'标签"));
  // Column 25 ("z") is beyond field20 and is dropped.
  for (int f = 3; f <= 20; ++f)
    EXPECT_TRUE(FTable1.FieldText(QString("field%1").arg(f)).isEmpty()) << f;
  EXPECT_EQ(FMessages.last(), QString::fromUtf8("转存完成"));

  QApplication::processEvents();
  const QString png = QDir(BinDir()).filePath(QString("../vantrel-data-sql-%1.png").arg(GetParam().Name));
  EXPECT_TRUE(FDialog.grab().save(png));

  // Cancel closes what the typed values opened; the label's tags open it from its settings again.
  FDialog.reject();
  // Cancel has to leave the shared process connection closed.
  EXPECT_FALSE(ProcessSqlConnection().IsConnected());
}

TEST_P(TDataSqlTest, WriteBackBindsTheCurrentRowAndRefusesUnknownNames)
{
  FDialog.ActionGetDataExecute();
  // Both the current cell and the click signal are set to choose row 1 (ID 2) before the write
  // binds its values.
  FDialog.viewS->setCurrentCell(1, 1);
  emit FDialog.viewS->cellClicked(1, 1);
  FDialog.ActionTestWriteExecute();
  EXPECT_EQ(Note(2), QString::fromUtf8("中文'标签"));
  // Row 1 was not bound, so its NOTE stays empty.
  EXPECT_EQ(Note(1), "");
  EXPECT_EQ(FMessages.last(), QString::fromUtf8("执行成功"));

  // The query spells the column "NAME"; another letter case is no column and nothing runs.
  FDialog.txtSqlWrite->setPlainText("update " + FTable + " set NOTE = :NAME where ID = :id");
  // The error is expected before any statement runs, so it is thrown as EVantrelError.
  try {
    FDialog.ActionTestWriteExecute();
    FAIL() << "unknown parameter accepted";
  } catch (const EVantrelError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("字段 id 不存在"));
  }
}

TEST_P(TDataSqlTest, WrongPasswordIsMaskedAndNamesNoSecretAndCancelKeepsSettings)
{
  EXPECT_EQ(FDialog.txtPass->echoMode(), QLineEdit::Password);
  // The quote and semicolon make a leak easy to see in the error text.
  const QString secret = "Wrong'Secret;pw";
  FDialog.txtPass->setText(secret);
  // The server is left as configured, so only the password is wrong.
  FDialog.txtServer->setText(FSql.Server);
  try {
    FDialog.ActionTestExecute();
    FAIL() << "connected with a wrong password";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Message().isEmpty());
    EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
  }
  // A failed connection throws and shows no message.
  EXPECT_TRUE(FMessages.isEmpty());
  FDialog.txtServer->setText("elsewhere");
  // Cancel must leave FSql as it was, including the server and password typed before it.
  FDialog.reject();
  EXPECT_EQ(FSql.Password, GetParam().Var("PASSWORD"));
  EXPECT_NE(FSql.Server, "elsewhere");

  FDialog.cmbBeginPos->setCurrentIndex(1);
  // Save copies the typed fields, the wrong password included, into FSql.
  FDialog.ActionSaveExecute();
  EXPECT_EQ(FSql.Server, "elsewhere");
  EXPECT_EQ(FSql.Password, secret);
  EXPECT_EQ(FSql.BeginPos, 1);
}

// Each instance is named after its server, which also names the screenshot file.
INSTANTIATE_TEST_SUITE_P(Servers, TDataSqlTest,
                         ::testing::Values(MariaDbServer(), FirebirdServer()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
