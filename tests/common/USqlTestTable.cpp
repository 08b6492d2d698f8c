/*
 * Lets SQL tests use a MariaDB or Firebird server described by environment variables. Each
 * TSqlTestTable holds a Qt connection of its own whose name is also the table's name, and it fills
 * the label's SQL settings with the same login. Open must run before ExecDdl, Exec or Value, which
 * find the connection by that name. The destructor first makes the process's SQL source
 * disconnect, then drops the table and removes the connection.
 */
#include "USqlTestTable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"

QStringList QueryColumn(const QSqlDatabase& db, const QString& query)
{
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec(query)) << q.lastError().text().toStdString();
  QStringList values;
  while (q.next())
    values << q.value(0).toString();
  return values;
}

QString TSqlTestServer::Var(const char* key) const
{
  // With Env "FB", the key "PORT" reads VANTREL_TEST_FB_PORT.
  return qEnvironmentVariable(QString("VANTREL_TEST_%1_%2").arg(Env, key).toUtf8().constData());
}

void PrintTo(const TSqlTestServer& server, std::ostream* os)
{
  *os << server.Name;
}

const TSqlTestServer& MariaDbServer()
{
  static const TSqlTestServer server{"MariaDB", TLabelSql::MySQL, "MYSQL", ":"};
  return server;
}

const TSqlTestServer& FirebirdServer()
{
  static const TSqlTestServer server{"Firebird", TLabelSql::Firebird, "FB", "/"};
  return server;
}

TSqlTestTable::~TSqlTestTable()
{
  // An open result would make the drop wait.
  ProcessSqlConnection().Disconnect();
  if (FName.isEmpty() || !QSqlDatabase::contains(FName))
    return;
  EXPECT_TRUE(ExecDdl("drop table " + FName));
  QSqlDatabase::database(FName).close();
  QSqlDatabase::removeDatabase(FName);
}

void TSqlTestTable::Open(const TSqlTestServer& server, const QString& prefix, TLabelSql& sql)
{
  // Firebird numbers new tables through one system row, so tests creating tables at the same time
  // wait on each other; server tests take turns.
  static std::weak_ptr<QLockFile> held;
  FTurn = held.lock();
  if (!FTurn) {
    FTurn = TakeServiceTurn("sql");
    held = FTurn;
  }
  // The name is the prefix plus the first 12 hex digits of a fresh UUID, upper-cased, so each test
  // gets its own table name.
  FName = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
  sql.DriverID = server.DriverID;
  // By PortSeparator, MariaDB's server text reads host:port and Firebird's reads host/port.
  sql.Server = server.Var("HOST") + server.PortSeparator + server.Var("PORT");
  sql.Database = server.Var("DATABASE");
  sql.UserName = server.Var("USER");
  sql.Password = server.Var("PASSWORD");
  QSqlDatabase db = QSqlDatabase::addDatabase(server.DriverID == TLabelSql::MySQL ? "QMYSQL" : "QIBASE", FName);
  db.setHostName(server.Var("HOST"));
  db.setPort(server.Var("PORT").toInt());
  db.setDatabaseName(sql.Database);
  db.setUserName(sql.UserName);
  db.setPassword(sql.Password);
  if (server.DriverID == TLabelSql::Firebird)
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
  ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
}

bool TSqlTestTable::ExecDdl(const QString& statement)
{
  QSqlDatabase db = QSqlDatabase::database(FName);
  db.transaction();
  if (QSqlQuery(db).exec(statement) && db.commit())
    return true;
  // If the statement or the commit fails, the transaction is rolled back and false is returned.
  db.rollback();
  return false;
}

void TSqlTestTable::Exec(const QString& statement, const QVariantList& values)
{
  QSqlQuery q(QSqlDatabase::database(FName));
  ASSERT_TRUE(q.prepare(statement)) << q.lastError().text().toStdString();
  for (const QVariant& v : values)
    q.addBindValue(v);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QString TSqlTestTable::Value(const QString& column, int id)
{
  QSqlQuery q(QSqlDatabase::database(FName));
  q.prepare("select " + column + " from " + FName + " where ID = ?");
  q.addBindValue(id);
  // A failed query and a missing row both give "<no row>".
  if (!q.exec() || !q.next())
    return "<no row>";
  return q.value(0).toString();
}
