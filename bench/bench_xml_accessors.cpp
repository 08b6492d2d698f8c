// Writing and reading a document of many value elements through the node accessors.
#include <benchmark/benchmark.h>

#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

// Counted in value elements. Each TLabelText item writes five of them, so the documents hold
// KElements / 5 = 20,000 items.
constexpr int KElements = 100000;

// Builds the whole document again on every call, so one write iteration covers creating every node
// and serialising to bytes.
QByteArray WriteDocument()
{
  TXmlDocument doc("LablePrint");
  TXmlNode items = doc.Root().NodeNew("Items");
  for (int i = 0; i < KElements / 5; ++i) {
    TXmlNode item = items.NodeNew("TLabelText");
    item.vecSetSonValue("Name", QString("Text%1").arg(i));
    item.SetSonLength("Left", TLength::FromRaw(i * 37));
    item.SetSonLength("Top", TLength::FromRaw(i * 11));
    item.SetSonInt("Order", i);
    item.SetSonBool("Selected", false);
  }
  return doc.SaveToBytes();
}

void BM_WriteValueElements(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteDocument());
  state.SetItemsProcessed(state.iterations() * KElements);
}

void BM_ReadValueElements(benchmark::State& state)
{
  // The bytes are written once, outside the loop, so only loading and the accessor reads are
  // timed.
  const QByteArray bytes = WriteDocument();
  for (auto _ : state) {
    TXmlDocument doc;
    doc.LoadFromBytes(bytes);
    // Summing every value read gives DoNotOptimize one result that depends on each accessor call,
    // so no read can be dropped.
    int64_t sum = 0;
    for (const TXmlNode& item : doc.Root().vecFindNode("Items").Children()) {
      sum += item.vecGetSonValue("Name").size();
      sum += item.GetSonLength("Left").Raw() + item.GetSonLength("Top").Raw();
      sum += item.GetSonInt("Order") + item.GetSonBool("Selected");
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * KElements);
}

} // namespace

BENCHMARK(BM_WriteValueElements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadValueElements)->Unit(benchmark::kMillisecond);
