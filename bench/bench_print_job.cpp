#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/BenchLabel.h"
#include "elements/UElementClasses.h"
#include "formats/UDataTable.h"
#include "model/ULabelItemClasses.h"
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

// Prints the document once into the PDF file at 300 dpi through the real print path, timing only the
// print (the caller has paused the timing), and notes the file's size and what the print added to the
// process's peak. Returns the file's size in bytes.
double TimedPrintToPdf(benchmark::State& state, TLabelPrint& doc, const QString& pdf, int repeat, int64_t records)
{
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(300);
  TQPrinterDevice device(printer);
  SetProcessPrinterDevice(&device);
  // The document and its rows are the input; what the print path adds on top of them is what must stay flat.
  const double before = PeakRssMB();
  state.ResumeTiming();
  doc.Print(repeat, records, false, 0, QDate::currentDate(), false, {});
  state.PauseTiming();
  SetProcessPrinterDevice(nullptr);
  const double bytes = static_cast<double>(QFile(pdf).size());
  state.counters["pdf_MB"] = bytes / 1048576.0;
  state.counters["print_growth_MB"] = PeakRssMB() - before;
  return bytes;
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
    const double bytes = TimedPrintToPdf(state, doc, dir.filePath(QStringLiteral("job.pdf")), 1, records);
    state.counters["pdf_bytes_per_label"] = bytes / static_cast<double>(records);
    state.ResumeTiming();
  }
  state.counters["labels_per_s"] =
    benchmark::Counter(static_cast<double>(records * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PrintRecordsToPdf)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One page as full as a page may be: the bench label in a square sheet of the given side, one record a
// cell, every cell on the one page. What the page holds is held until it is done: its peak is the cost of
// a page whatever its cells (run one side per process).
void BM_FullPageToPdf(benchmark::State& state)
{
  const int side = int(state.range(0));
  RegisterElementClasses();
  QTemporaryDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    TDataTable table;
    TLabelPrint doc;
    if (!FillBenchLabel(doc, table, int64_t(side) * side)) {
      state.SkipWithError("text or barcode element class not registered");
      return;
    }
    doc.FRowCount = doc.FColumnCount = side;
    doc.FPaperWidth = doc.FWidth * side;
    doc.FPaperHeight = doc.FHeight * side;
    TimedPrintToPdf(state, doc, dir.filePath(QStringLiteral("page.pdf")), 1, int64_t(side) * side);
    state.ResumeTiming();
  }
  state.counters["cells"] = double(side) * side;
  state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_FullPageToPdf)->Arg(10)->Arg(140)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The page a sheet may cost the most drawing for: as many cells as a page's characters allow, each a
// QR Code of one character, all copies of one label on one page.
void BM_PageOfTinyQrCodes(benchmark::State& state)
{
  const int side = int(state.range(0));
  RegisterElementClasses();
  QTemporaryDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    TLabelPrint doc;
    doc.FWidth = doc.FHeight = 10_mm;
    doc.FRowCount = doc.FColumnCount = side;
    doc.FPaperWidth = doc.FPaperHeight = 10_mm * side;
    std::unique_ptr<TLabelItem> qr = CreateLabelItem(QStringLiteral("TLabelBar2D"), &doc);
    if (!qr) {
      state.SkipWithError("barcode element class not registered");
      return;
    }
    TLabelItem* added = doc.AddItem(std::move(qr));
    added->SetLeft(1_mm);
    added->SetTop(1_mm);
    added->SetRight(9_mm);
    added->SetBottom(9_mm);
    added->SetText(QStringLiteral("1"));
    TimedPrintToPdf(state, doc, dir.filePath(QStringLiteral("page.pdf")), side * side, 1);
    state.ResumeTiming();
  }
  state.counters["cells"] = double(side) * side;
  state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PageOfTinyQrCodes)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
