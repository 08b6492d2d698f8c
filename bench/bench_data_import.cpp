// Importing and exporting a 100,000-row data table: CSV and XLSX in, text, XLSX and (at the format's
// 65,536-row limit) XLS in and out; CSV into the shared rows of the settings database.
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "model/UDataTable.h"
#include "model/UdmBar.h"
#include "platform/UProgramDir.h"
#include "workflows/UDataImport.h"

namespace {

constexpr int KRows = 100000;
constexpr int KXlsRows = 65535;  // the header row takes the last one

QStringList Fields(int count)
{
  QStringList names;
  for (int i = 1; i <= count; ++i)
    names << QStringLiteral("field%1").arg(i);
  return names;
}

// Ten columns: a 13-digit code, a name with Chinese text and eight short values.
void FillTable(TDataTable& table, int rows)
{
  table.Reopen();
  QStringList lines;
  for (int r = 0; r < rows; ++r)
    lines << QStringLiteral("%1,产品 %2,a,b,c,d,e,f,g,h").arg(6901234500000LL + r).arg(r);
  ImportLinesToDataSet(lines, table, Fields(10), QStringLiteral(","), 0);
}

struct TFixture {
  QTemporaryDir Dir;
  TDataTable Table;
  QString Csv;
  QString Xlsx;
  TFixture()
  {
    FillTable(Table, KRows);
    Csv = Dir.filePath("data.csv");
    Xlsx = Dir.filePath("data.xlsx");
    ExportDataSetToText(Csv, Table, Fields(10), false, '\t');
    ExportDataSetToExcel(Xlsx, QString(), Table, Fields(10));
  }
};

TFixture& Fixture()
{
  static TFixture fixture;
  return fixture;
}

void BM_ImportCsv(benchmark::State& state)
{
  TDataTable table;
  const QString csv = Fixture().Csv;  // built before the timing starts
  for (auto _ : state) {
    table.Reopen();
    ImportTextFileToDataSet(csv, table, Fields(10), QStringLiteral("\t"), 0);
  }
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(2);

// The data window's import with shared data on: every row written into "tb1" of a copy of the
// shipped settings database, all in one transaction.
void BM_ImportCsvIntoSharedRows(benchmark::State& state)
{
  const QString csv = Fixture().Csv;
  QTemporaryDir dir;
  QFile::copy(ProgramFile("kolo.db3"), dir.filePath("kolo.db3"));
  SetProgramDir(dir.path());
  {
    TdmBar dm(true);
    for (auto _ : state) {
      state.PauseTiming();
      QSqlQuery(dm.connLite()).exec("delete from tb1");
      dm.OpenSharedRows();
      state.ResumeTiming();
      dm.qrData_A.Bulk([&] { ImportTextFileToDataSet(csv, dm.qrData_A, Fields(10), QStringLiteral("\t"), 0); });
    }
    if (dm.qrData_A.RecordCount() != KRows) state.SkipWithError("rows missing");
    // What a print job's end and every import or clear cost on top: reading the rows back.
    QElapsedTimer reread;
    reread.start();
    dm.OpenSharedRows();
    state.counters["reread_ms"] = double(reread.elapsed());
  }
  SetProgramDir(QString());
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ImportCsvIntoSharedRows)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportXlsx(benchmark::State& state)
{
  TDataTable table;
  const TExcelImportUi ui{[](const QStringList&) { return 1; }, [](const QString&) {}};
  for (auto _ : state) {
    table.Reopen();
    ImportExcelToDataSet(Fixture().Xlsx, table, Fields(10), 1, 0, false, true, ui);
  }
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportText(benchmark::State& state)
{
  for (auto _ : state)
    ExportDataSetToText(Fixture().Dir.filePath("out.txt"), Fixture().Table, Fields(10), false, '\t');
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportXlsx(benchmark::State& state)
{
  for (auto _ : state)
    ExportDataSetToExcel(Fixture().Dir.filePath("out.xlsx"), QString(), Fixture().Table, Fields(10));
  state.SetItemsProcessed(state.iterations() * KRows);
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportXls(benchmark::State& state)
{
  static TDataTable table;
  if (table.IsEmpty()) FillTable(table, KXlsRows);
  for (auto _ : state)
    ExportDataSetToExcel(Fixture().Dir.filePath("out.xls"), QString(), table, Fields(10));
  state.SetItemsProcessed(state.iterations() * KXlsRows);
}
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The library reads in a helper process; this includes starting it (once for a one-sheet workbook).
void BM_ImportXls(benchmark::State& state)
{
  const QString xls = Fixture().Dir.filePath("in.xls");
  TDataTable table;
  FillTable(table, KXlsRows);
  ExportDataSetToExcel(xls, QString(), table, Fields(10));
  const TExcelImportUi ui{[](const QStringList&) { return 1; }, [](const QString&) {}};
  for (auto _ : state) {
    table.Reopen();
    ImportExcelToDataSet(xls, table, Fields(10), 1, 0, false, true, ui);
  }
  state.SetItemsProcessed(state.iterations() * KXlsRows);
}
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
