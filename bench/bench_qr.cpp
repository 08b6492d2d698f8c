// QR encodes per second for short, medium and long texts (the whole encoder: mode, version, error
// correction, the eight trial masks and the module bitmap).
#include <benchmark/benchmark.h>

#include "barcode/UBarcodeQR.h"

namespace {

QString TextOf(int bytes)
{
  return QString("Vantrel label 0123456789 abcdefghijklmnopqrstuvwxyz ").repeated(bytes / 52 + 1).left(bytes);
}

void BM_QREncode(benchmark::State& state)
{
  const int bytes = static_cast<int>(state.range(0));
  const QString texts[2] = {TextOf(bytes), TextOf(bytes - 1) + "!"};
  TfrxBarcodeQR qr;
  int i = 0;
  for (auto _ : state) {
    // Alternate two texts so every iteration encodes.
    qr.SetText(texts[i++ & 1]);
    benchmark::DoNotOptimize(qr.Image().Bytes().constData());
  }
  state.counters["encodes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_QREncode)->Arg(20)->Arg(200)->Arg(1500)->Unit(benchmark::kMicrosecond);

