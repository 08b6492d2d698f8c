// The SQL source reading 100,000 rows of three columns (an integer, a text, a decimal) from MariaDB,
// beside Qt's own driver read directly into the same kept values: what the relay that bounds time and
// size, and the exact writing of numbers, cost. Needs the MariaDB of scripts/test-services.sh (its
// VANTREL_TEST_MYSQL_* variables); "maxrss_MiB" is the process's peak: run one benchmark per process.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vector>

#include "model/ULabelSql.h"
#include "model/USqlSource.h"

namespace {

const QString KRead = QStringLiteral(
  "select seq as ID, concat('LOT-', seq) as CODE, cast(seq * 1.25 as decimal(12,2)) as PRICE from seq_1_to_100000");

QString Var(const char* key)
{
  return qEnvironmentVariable(QByteArray("VANTREL_TEST_MYSQL_") + key);
}

void ReportPeakMemory(benchmark::State& state)
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_SqlSourceThroughRelay(benchmark::State& state)
{
  if (Var("PORT").isEmpty()) {
    state.SkipWithError("MariaDB not started");
    return;
  }
  TLabelSql sql;
  sql.DriverID = TLabelSql::MySQL;
  sql.Server = Var("HOST") + ':' + Var("PORT");
  sql.Database = Var("DATABASE");
  sql.UserName = Var("USER");
  sql.Password = Var("PASSWORD");
  TSqlSource source;
  source.Connect(sql);
  for (auto _ : state) {
    source.OpenRead({KRead});
    benchmark::DoNotOptimize(source.FieldText("PRICE"));
  }
  state.SetItemsProcessed(state.iterations() * source.RecordCount());
  ReportPeakMemory(state);
}
BENCHMARK(BM_SqlSourceThroughRelay)->Unit(benchmark::kMillisecond);

// Qt's driver on its own: the rows read into kept values, as a source must keep them to move freely.
void BM_QtDriverDirect(benchmark::State& state)
{
  if (Var("PORT").isEmpty()) {
    state.SkipWithError("MariaDB not started");
    return;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "bench-direct");
  db.setHostName(Var("HOST"));
  db.setPort(Var("PORT").toInt());
  db.setDatabaseName(Var("DATABASE"));
  db.setUserName(Var("USER"));
  db.setPassword(Var("PASSWORD"));
  if (!db.open()) {
    state.SkipWithError("cannot connect");
    return;
  }
  qsizetype rows = 0;
  for (auto _ : state) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.exec(KRead);
    std::vector<QVariant> cells;
    rows = 0;
    while (query.next()) {
      for (int i = 0; i < 3; ++i)
        cells.push_back(query.value(i));
      ++rows;
    }
    benchmark::DoNotOptimize(cells.back().toString());
  }
  state.SetItemsProcessed(state.iterations() * rows);
  ReportPeakMemory(state);
}
BENCHMARK(BM_QtDriverDirect)->Unit(benchmark::kMillisecond);

} // namespace
