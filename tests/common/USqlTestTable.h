#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <ostream>

class QSqlDatabase;
class TLabelSql;

// The first column of every row a query on the connection returns, as text.
QStringList QueryColumn(const QSqlDatabase& db, const QString& query);

// A database server that scripts/test.sh started, known by its variables VANTREL_TEST_<Env>_HOST,
// _PORT, _DATABASE, _USER and _PASSWORD.
struct TSqlTestServer {
  const char* Name;
  int DriverID;
  const char* Env;
  // Between host and port in the label's server text.
  const char* PortSeparator;

  QString Var(const char* key) const;
  bool Started() const { return !Var("PORT").isEmpty(); }
};

void PrintTo(const TSqlTestServer& server, std::ostream* os);
const TSqlTestServer& MariaDbServer();
const TSqlTestServer& FirebirdServer();

// A table of one test's own on a started server (tests run in parallel), made, filled and read
// through a connection of the test's own, so that what the program reads and writes is checked
// independently. At the end the process's SQL source lets go and the table is dropped.
class TSqlTestTable {
public:
  ~TSqlTestTable();

  // Takes the servers' turn (shared by the tables of one test), opens the test's connection under a fresh table name that starts with
  // prefix and gives the label's SQL settings the same server and login.
  void Open(const TSqlTestServer& server, const QString& prefix, TLabelSql& sql);
  const QString& Name() const { return FName; }

  // Firebird applies table changes at commit, so the commit is what tells.
  bool ExecDdl(const QString& statement);
  void Exec(const QString& statement, const QVariantList& values = {});
  // One column of the row with that ID, "<no row>" without one.
  QString Value(const QString& column, int id);

private:
  std::shared_ptr<QLockFile> FTurn;
  QString FName;
};
