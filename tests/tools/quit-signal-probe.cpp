// Reads a Firebird table through the program's SQL source and waits in the message loop until it
// ends; with "handled" the program's own signal handling is installed first, as at start-up. Prints
// "ready" once the rows are read and "ended" when the loop has ended.
#include <QCoreApplication>
#include <cstdio>

#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UQuitSignals.h"

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 7) {
    std::fprintf(stderr, "usage: quit-signal-probe handled|plain host port database user password\n");
    return 2;
  }
  if (args[1] == "handled")
    QuitOnTerminationSignals();
  TLabelSql sql;
  sql.DriverID = TLabelSql::Firebird;
  sql.Server = args[2] + "/" + args[3];
  sql.Database = args[4];
  sql.UserName = args[5];
  sql.Password = args[6];
  try {
    TSqlSource source;
    source.Connect(sql);
    source.OpenRead({"select 1 as ONE from rdb$database"});
    std::printf("ready\n");
    std::fflush(stdout);
    const int result = app.exec();
    std::printf("ended\n");
    return result;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
}
