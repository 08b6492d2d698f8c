// Data Matrix and PDF417 encodes per second for short, medium and long texts (the whole encoder: code page,
// for Data Matrix the six trial encodations of the automatic choice, size, padding, error correction,
// placement and bitmap; for PDF417 segmentation, compaction, level and size, error correction and rows).
#include <benchmark/benchmark.h>

#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UBarcodePDF417.h"

namespace {

QString TextOf(int bytes)
{
  return QString("Vantrel label 0123456789 ABCDEFGHIJ abcdefghijklmnopqrstuvwxyz ").repeated(bytes / 63 + 1).left(bytes);
}

void BM_DataMatrixEncode(benchmark::State& state)
{
  const int bytes = static_cast<int>(state.range(0));
  const QString texts[2] = {TextOf(bytes), TextOf(bytes - 1) + "!"};
  TfrxBarcodeDataMatrix dm;
  int i = 0;
  for (auto _ : state) {
    // Alternate two texts so every iteration encodes.
    dm.SetText(texts[i++ & 1]);
    benchmark::DoNotOptimize(dm.Image().Bytes().constData());
  }
  state.counters["encodes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PDF417Encode(benchmark::State& state)
{
  const int bytes = static_cast<int>(state.range(0));
  const QString texts[2] = {TextOf(bytes), TextOf(bytes - 1) + "!"};
  TfrxBarcodePDF417 pdf;
  int i = 0;
  for (auto _ : state) {
    pdf.SetText(texts[i++ & 1]);
    benchmark::DoNotOptimize(pdf.Image().Bytes().constData());
  }
  state.counters["encodes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DataMatrixEncode)->Arg(20)->Arg(200)->Arg(1500)->Unit(benchmark::kMicrosecond);
// 1000 bytes of this text fill most of the largest PDF417 symbol.
BENCHMARK(BM_PDF417Encode)->Arg(20)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

