#include <QDir>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UKnownErrors.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"

// Server tests run against the MariaDB and Firebird servers that scripts/test.sh starts; they skip when
// its connection variables are absent (a developer build without services).

namespace {

TEST(SqlSourcePositional, NamedParametersBecomePositions)
{
  struct TCase {
    QStringList Lines;
    QString Statement;
    QStringList Names;
  };
  const TCase cases[] = {
    {{"update t set printed=1 where id=:id"}, "update t set printed=1 where id=?", {"id"}},
    {{"update t set a=:ID,", "b=:name_2 where id=:ID"}, "update t set a=?,\nb=? where id=?", {"ID", "name_2", "ID"}},
    {{"update t set at='12:30' where id=:id"}, "update t set at='12:30' where id=?", {"id"}},
    {{"update t set a='it''s :x', \"b:c\"=:v where `d:e`=:id"}, "update t set a='it''s :x', \"b:c\"=? where `d:e`=?",
     {"v", "id"}},
    {{"update t set a=':x", "where id=:id"}, "update t set a=':x\nwhere id=:id", {}},
    {{"delete from t"}, "delete from t", {}},
    {{"update t set x=: where y=:-1 and z=:中"}, "update t set x=: where y=:-1 and z=:中", {}},
    {{"update t set x=:a", ":b"}, "update t set x=?\n?", {"a", "b"}},
  };
  for (const TCase& c : cases) {
    const TSqlPositional p = TSqlSource::ToPositional(c.Lines);
    EXPECT_EQ(p.Statement, c.Statement) << c.Lines.join('|').toStdString();
    EXPECT_EQ(p.Names, c.Names) << c.Lines.join('|').toStdString();
  }
}

TEST(SqlSourceOdbc, ConnectionTextEscapesEveryValue)
{
  struct TCase {
    const char* Server;
    const char* Database;
    const char* User;
    const char* Password;
    const char* Expected;
  };
  const TCase cases[] = {
    {"127.0.0.1", "labels", "sa", "qz",
     "DRIVER={FreeTDS};SERVER=127.0.0.1;DATABASE=labels;UID=sa;PWD=qz;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"db,1444", "labels", "sa", "a;DATABASE=master",
     "DRIVER={FreeTDS};SERVER=db;PORT=1444;DATABASE=labels;UID=sa;PWD={a;DATABASE=master};TDS_Version=7.4;"
     "ClientCharset=UTF-8"},
    {"db:1433", "x}y", "u{", " pw ",
     "DRIVER={FreeTDS};SERVER=db;PORT=1433;DATABASE={x}}y};UID={u{};PWD={ pw };TDS_Version=7.4;"
     "ClientCharset=UTF-8"},
  };
  for (const TCase& c : cases) {
    TLabelSql s;
    s.Server = c.Server;
    s.Database = c.Database;
    s.UserName = c.User;
    s.Password = c.Password;
    EXPECT_EQ(TSqlSource::OdbcConnectString(s), c.Expected);
  }
}

TEST(SqlSourceOdbc, FailedConnectionNamesNoSecretAndLeavesTheSourceUsable)
{
  TLabelSql s;
  s.DriverID = TLabelSql::MSSQL;
  s.Server = "127.0.0.1,1";
  s.Password = "Very;Secret=pw";
  TSqlSource source;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      source.Connect(s);
      FAIL() << "connected to nothing";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
      EXPECT_FALSE(e.Message().contains("Secret")) << e.Message().toStdString();
      EXPECT_FALSE(e.Error.text().contains("Secret"));
    }
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(source.IsOpen());
  }
}

TEST(SqlSource, UnconnectedSourceReadsNothing)
{
  TSqlSource source;
  EXPECT_EQ(source.RecordCount(), 0);
  EXPECT_EQ(source.RecNo(), 0);
  EXPECT_TRUE(source.Eof());
  EXPECT_THROW(source.OpenRead({"select 1"}), EDatabaseError);
  EXPECT_THROW(source.FieldText("x"), EVantrelError);
}

struct TServer {
  const char* Name;
  int DriverID;
  const char* Env;
  const char* PortSeparator;
};

void PrintTo(const TServer& server, std::ostream* os)
{
  *os << server.Name;
}

QString Env(const char* prefix, const char* key)
{
  return qEnvironmentVariable((QString("VANTREL_TEST_%1_%2").arg(prefix, key)).toUtf8().constData());
}

// A table of its own per test (ctest runs tests in parallel), filled through a connection of the
// test's own, so that what the source reads and writes is checked independently.
class TSqlServerTest : public ::testing::TestWithParam<TServer> {
protected:
  void SetUp() override
  {
    const TServer& server = GetParam();
    if (Env(server.Env, "PORT").isEmpty()) GTEST_SKIP() << server.Name << " server not started";
    // Firebird numbers new tables through one system row, so tests creating tables at the same time
    // wait on each other; server tests take turns.
    FTurn = TakeServiceTurn("sql");
    FSql.DriverID = server.DriverID;
    FSql.Server = Env(server.Env, "HOST") + server.PortSeparator + Env(server.Env, "PORT");
    FSql.Database = Env(server.Env, "DATABASE");
    FSql.UserName = Env(server.Env, "USER");
    FSql.Password = Env(server.Env, "PASSWORD");
    FTable = "VT_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    FSql.SqlRead = {"select ID, NAME, NOTE from " + FTable, "order by ID"};

    QSqlDatabase db = QSqlDatabase::addDatabase(server.DriverID == TLabelSql::MySQL ? "QMYSQL" : "QIBASE", FTable);
    db.setHostName(Env(server.Env, "HOST"));
    db.setPort(Env(server.Env, "PORT").toInt());
    db.setDatabaseName(FSql.Database);
    db.setUserName(FSql.UserName);
    db.setPassword(FSql.Password);
    if (server.DriverID == TLabelSql::Firebird) db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    ASSERT_TRUE(ExecDdl("create table " + FTable + " (ID integer not null primary key, NAME varchar(40), "
                        "NOTE varchar(40))"));
    const QStringList names = {"alpha", QString::fromUtf8("Ärger"), QString::fromUtf8("中文标签"), "Delta"};
    for (int i = 0; i < names.size(); ++i)
      Exec("insert into " + FTable + " (ID, NAME) values (?, ?)", {i + 1, names[i]});
  }

  void TearDown() override
  {
    ProcessSqlConnection().Disconnect();
    SetProcessSqlSource(nullptr);
    if (!QSqlDatabase::contains(FTable)) return;
    EXPECT_TRUE(ExecDdl("drop table " + FTable));
    QSqlDatabase::database(FTable).close();
    QSqlDatabase::removeDatabase(FTable);
  }

  // Firebird applies table changes at commit, so the commit is what tells.
  bool ExecDdl(const QString& statement)
  {
    QSqlDatabase db = QSqlDatabase::database(FTable);
    db.transaction();
    if (QSqlQuery(db).exec(statement) && db.commit()) return true;
    db.rollback();
    return false;
  }

  void Exec(const QString& statement, const QVariantList& values = {})
  {
    QSqlQuery q(QSqlDatabase::database(FTable));
    ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
      q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }

  QString Note(int id)
  {
    QSqlQuery q(QSqlDatabase::database(FTable));
    q.prepare("select NOTE from " + FTable + " where ID = ?");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return "<no row>";
    return q.value(0).toString();
  }

  void ExpectConnectFails(TLabelSql s)
  {
    TSqlSource& source = ProcessSqlConnection();
    try {
      source.Connect(s);
      FAIL() << "connected with wrong settings";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
      EXPECT_FALSE(e.Message().contains(FSql.Password)) << e.Message().toStdString();
    }
    EXPECT_FALSE(source.IsConnected());
  }

  std::unique_ptr<QLockFile> FTurn;
  TLabelSql FSql;
  QString FTable;
};

TEST_P(TSqlServerTest, ReadsMovesAndLocates)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  EXPECT_EQ(source.FieldNames(), QStringList({"ID", "NAME", "NOTE"}));
  EXPECT_EQ(source.RecordCount(), 4);
  EXPECT_EQ(source.RecNo(), 1);
  EXPECT_EQ(source.FieldText("name"), "alpha");
  EXPECT_EQ(source.FieldText("NOTE"), "");
  source.MoveBy(2);
  EXPECT_EQ(source.FieldText("NAME"), QString::fromUtf8("中文标签"));
  EXPECT_FALSE(source.Eof());
  source.MoveBy(5);
  EXPECT_EQ(source.RecNo(), 4);
  EXPECT_TRUE(source.Eof());
  source.SetRecNo(-3);
  EXPECT_EQ(source.RecNo(), 1);
  EXPECT_THROW(source.FieldText("MISSING"), EVantrelError);

  EXPECT_TRUE(source.Locate("name", QString::fromUtf8("äRGER")));
  EXPECT_EQ(source.RecNo(), 2);
  EXPECT_TRUE(source.Locate("ID", "4"));
  EXPECT_EQ(source.RecNo(), 4);
  EXPECT_FALSE(source.Locate("NAME", "nothing"));
  EXPECT_EQ(source.RecNo(), 4);
}

TEST_P(TSqlServerTest, RefreshKeepsTheRecordNumber)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  source.SetRecNo(3);
  Exec("insert into " + FTable + " (ID, NAME) values (5, 'echo')");
  Exec("update " + FTable + " set NOTE = 'seen' where ID = 3");
  source.Refresh();
  EXPECT_EQ(source.RecordCount(), 5);
  EXPECT_EQ(source.RecNo(), 3);
  EXPECT_EQ(source.FieldText("NOTE"), "seen");
}

TEST_P(TSqlServerTest, WritesBackBoundValuesOfTheCurrentRecord)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  TLabelPrint doc;
  doc.LabelSql()->SqlWrite = {"update " + FTable + " set NOTE = :NAME", "where ID = :ID"};
  QStringList writeParas{"kept"};
  doc.SetSqlWritePara(writeParas);
  EXPECT_EQ(writeParas, QStringList({"kept", "NAME", "ID"}));
  writeParas.removeFirst();
  for (int recNo : {2, 3}) {
    source.SetRecNo(recNo);
    source.ExecWrite(writeParas);
  }
  EXPECT_EQ(Note(2), QString::fromUtf8("Ärger"));
  EXPECT_EQ(Note(3), QString::fromUtf8("中文标签"));
  EXPECT_EQ(Note(1), "");
}

TEST_P(TSqlServerTest, ColonsInsideLiteralsStayText)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  TLabelPrint doc;
  doc.LabelSql()->SqlWrite = {"update " + FTable + " set NOTE = ':NAME at 12:30' where ID = :ID"};
  QStringList writeParas;
  doc.SetSqlWritePara(writeParas);
  EXPECT_EQ(writeParas, QStringList({"ID"}));
  source.SetRecNo(2);
  source.ExecWrite(writeParas);
  EXPECT_EQ(Note(2), ":NAME at 12:30");
}

TEST_P(TSqlServerTest, ValuesThatLookLikeSqlStayValues)
{
  Exec("update " + FTable + " set NAME = ? where ID = 1", {"x'; drop table " + FTable + "; --"});
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  source.SetWriteCommand({"update " + FTable + " set NOTE = :NAME where ID = :ID"});
  source.ExecWrite({"NAME", "ID"});
  EXPECT_EQ(Note(1), "x'; drop table " + FTable + "; --");
}

TEST_P(TSqlServerTest, WriteParameterWithoutAColumnIsRefused)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  struct TCase {
    const char* Write;
    const char* Message;
  };
  for (const TCase& c : {TCase{"update T set NOTE = 'x' where ID = :id", "字段id不存在"},
                         TCase{"update T set NOTE = :NAME where ID = :ID and NAME = :Name", "字段Name不存在"},
                         TCase{"update T set NOTE = '12:30' where ID = :id", "字段id不存在"}}) {
    TLabelPrint doc;
    doc.LabelSql()->SqlWrite = {c.Write};
    QStringList writeParas;
    try {
      doc.SetSqlWritePara(writeParas);
      ADD_FAILURE() << c.Write;
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
}

TEST_P(TSqlServerTest, ColumnTagsReadTheCurrentRecordAndCountFailures)
{
  SetProcessSqlSource(&ProcessSqlConnection());
  TLabelPrint doc;
  *doc.LabelSql() = FSql;
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]/[#$ID$#]", false), "alpha/1");
  ProcessSqlConnection().SetRecNo(3);
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), QString::fromUtf8("中文标签"));
  EXPECT_EQ(doc.GetTextValue("[#$NOPE$#]", false), "");
  EXPECT_EQ(doc.LabelSql()->FailTime, 1);

  ProcessSqlConnection().Disconnect();
  doc.LabelSql()->FailTime = 0;
  doc.LabelSql()->Password = "wrong";
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "");
  EXPECT_EQ(doc.LabelSql()->FailTime, 1);
  // No new connection is tried until the count is reset.
  doc.LabelSql()->Password = FSql.Password;
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "");
  doc.LabelSql()->FailTime = 0;
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "alpha");
}

TEST_P(TSqlServerTest, FailedConnectionsNameNoSecretAndLeaveTheSourceUsable)
{
  TLabelSql wrongPort = FSql;
  wrongPort.Server = Env(GetParam().Env, "HOST") + ":1";
  ExpectConnectFails(wrongPort);
  TLabelSql wrongPassword = FSql;
  wrongPassword.Password = FSql.Password + "x";
  ExpectConnectFails(wrongPassword);
  TLabelSql unknownDatabase = FSql;
  unknownDatabase.Database = FSql.Database + "_missing";
  ExpectConnectFails(unknownDatabase);

  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  EXPECT_EQ(source.RecordCount(), 4);
  EXPECT_THROW(source.OpenRead({"select * from no_such_table"}), EDatabaseError);
  EXPECT_FALSE(source.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Servers, TSqlServerTest,
                         ::testing::Values(TServer{"MariaDB", TLabelSql::MySQL, "MYSQL", ":"},
                                           TServer{"Firebird", TLabelSql::Firebird, "FB", "/"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
