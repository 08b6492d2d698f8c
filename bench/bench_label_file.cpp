/*
 * Times saving a label whose data table holds 10,000 rows of an id, five text fields and a print
 * count, and times loading it back. The file lives in a temporary folder. The load benchmark saves
 * the file once before its loop, so only reading is timed.
 */
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"

namespace {

void FillTable(TDataTable& table, int rows)
{
  // Each row goes through Append, field setters and Post, with ids counting from 1.
  table.Reopen();
  for (int i = 1; i <= rows; ++i) {
    table.Append();
    table.SetFieldValue("id", i);
    for (int f = 1; f <= 5; ++f)
      table.SetFieldText(QStringLiteral("field%1").arg(f), QStringLiteral("R%1 value %2 数据").arg(i).arg(f));
    table.SetFieldValue("print_cnt", 0);
    table.Post();
  }
}

void BM_SaveLabelWith10kRows(benchmark::State& state)
{
  QTemporaryDir dir;
  TDataTable table;
  FillTable(table, 10000);
  TLabelPrint doc;
  doc.SetDataTable(&table);
  for (auto _ : state)
    doc.SaveToFile(dir.filePath("bench.mpt"));
}

void BM_LoadLabelWith10kRows(benchmark::State& state)
{
  QTemporaryDir dir;
  TDataTable table;
  FillTable(table, 10000);
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.SaveToFile(dir.filePath("bench.mpt"));
  for (auto _ : state)
    doc.LoadFromFile(dir.filePath("bench.mpt"));
  // The table's record count is read after the loop so the loaded data is used.
  benchmark::DoNotOptimize(table.RecordCount());
}

} // namespace

BENCHMARK(BM_SaveLabelWith10kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLabelWith10kRows)->Unit(benchmark::kMillisecond);
