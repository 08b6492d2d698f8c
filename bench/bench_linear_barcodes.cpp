// Encodes per second (items_per_second) of every linear symbology on texts as labels hold them.
#include <benchmark/benchmark.h>

#include "barcode/ULinearBarcode.h"

namespace {

// One realistic text per symbology, in type order.
const std::array<const char*, BarcodeTypeCount> Texts{{
  "0012345678905",        // 2 of 5 interleaved: a carton number
  "20240611",             // 2 of 5 industrial
  "20240611",             // 2 of 5 matrix
  "PART-4711 REV.B",      // Code 39
  "Lot a17/b",            // Code 39 Extended
  "SN 2024-06-11 00042",  // Code 128, automatic sets
  "ORDER 4711",           // Code 128A
  "order 4711",           // Code 128B
  "1234567890123456",     // Code 128C
  "PART-4711 REV.B",      // Code 93
  "Lot a17/b",            // Code 93 Extended
  "80523",                // MSI
  "555551237",            // PostNet
  "31117013206375",       // Codabar
  "9638507",              // EAN-8
  "590123412345",         // EAN-13
  "03600029145",          // UPC-A
  "425261",               // UPC-E0
  "425261",               // UPC-E1
  "07",                   // 2-digit add-on
  "52495",                // 5-digit add-on
  "&1;0109506000134352&1;10ABC123",  // GS1-128, automatic sets
  "0109506000134352",     // GS1-128 A
  "0109506000134352",     // GS1-128 B
  "0109506000134352",     // GS1-128 C
}};

void BM_Encode(benchmark::State& state)
{
  const int type = static_cast<int>(state.range(0));
  TfrxBarcode barcode;
  barcode.SetTyp(static_cast<TfrxBarcodeType>(type));
  barcode.SetChecksum(true);
  const QByteArray text = Texts[type];
  for (auto _ : state) {
    barcode.SetText(text);
    benchmark::DoNotOptimize(barcode.MakeData());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(BCdata[type].Name);
}

} // namespace

BENCHMARK(BM_Encode)->DenseRange(0, BarcodeTypeCount - 1);

