#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/BenchLabel.h"
#include "elements/UElementClasses.h"
#include "formats/UDataTable.h"
#include "model/ULabelPrint.h"
#include "ui/UQPrinterDevice.h"

namespace {

// Peak resident memory of the process so far, in megabytes.
double PeakRssMB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Every record of the data table printed to a PDF file at 300 dpi through the real print path. The peak
// memory is the process's: run one record count per process (--benchmark_filter=.../1000$) to compare
// the peaks of short and long runs, as bench/print-compare.sh does.
void BM_PrintRecordsToPdf(benchmark::State& state)
{
  const int64_t records = state.range(0);
  RegisterElementClasses();
  QTemporaryDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    TDataTable table;
    TLabelPrint doc;
    if (!FillBenchLabel(doc, table, records)) {
      state.SkipWithError("text or barcode element class not registered");
      return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
    printer.setResolution(300);
    TQPrinterDevice device(printer);
    SetProcessPrinterDevice(&device);
    // The data table's rows are the input; what the print path adds on top of them is what must stay flat.
    const double before = PeakRssMB();
    state.ResumeTiming();
    doc.Print(1, records, false, 0, QDate::currentDate(), false, {});
    state.PauseTiming();
    SetProcessPrinterDevice(nullptr);
    const double bytes = static_cast<double>(QFile(printer.outputFileName()).size());
    state.counters["pdf_MB"] = bytes / 1048576.0;
    state.counters["pdf_bytes_per_label"] = bytes / static_cast<double>(records);
    state.counters["print_growth_MB"] = PeakRssMB() - before;
    state.ResumeTiming();
  }
  state.counters["labels_per_s"] =
    benchmark::Counter(static_cast<double>(records * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PrintRecordsToPdf)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
