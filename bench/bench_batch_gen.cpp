// A run of 100,000 codes into the shared table "tb1" of a real "kolo.db3" on disk.
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "model/ULabelBatchGenNoRepeat.h"
#include "model/UdmBar.h"
#include "platform/UProgramDir.h"
#include "workflows/sources/UBatchGenNoRepeat.h"

namespace {

constexpr int KCodes = 100000;

// A run of 100,000 codes into "tb1" of a fresh settings database with the unique index a site adds.
void BM_BatchGenShared(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    SetProgramDir(dir.path());
    QFile::copy(QCoreApplication::applicationDirPath() + "/kolo.db3", dir.filePath("kolo.db3"));
    {
      TdmBar dm(true);
      QSqlQuery(dm.connLite()).exec("create unique index tb1_field1 on tb1(field1)");
      TLabelBatchGenNoRepeat set;
      set.Count = KCodes;
      set.SNLen = 8;
      TFmBatchGenNoRepeat dialog;
      dialog.SetData(&set, nullptr);
      dialog.SetTarget(dm.qrS);
      dialog.SetSharedRows(&dm);
      state.ResumeTiming();
      dialog.ActionOKExecute();
      state.PauseTiming();
      if (dm.qrData_A.RecordCount() != KCodes)
        state.SkipWithError("the run stored a different number of codes");
    }
    SetProgramDir(QString());
    state.ResumeTiming();
  }
  state.counters["codes"] = KCodes;
}
BENCHMARK(BM_BatchGenShared)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
