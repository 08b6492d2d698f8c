// Inputs made to be slow: each must take time linear in its size.
#include <QFontMetricsF>
#include <benchmark/benchmark.h>

#include "model/UDataTable.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/UTextWrap.h"
#include "tests/common/HostileInputs.h"
#include "workflows/UPrintServerJson.h"

namespace {

// A print-service request of about 1 MiB and 95,000 members.
void BM_ParseRequestOfManyMembers(benchmark::State& state)
{
  const QString request = QString::fromUtf8(hostile::RequestOfManyMembers());
  for (auto _ : state)
    benchmark::DoNotOptimize(TServiceJsonValue::Parse(request));
  state.SetBytesProcessed(state.iterations() * request.size());
}
BENCHMARK(BM_ParseRequestOfManyMembers)->Unit(benchmark::kMillisecond);

// 20,000 parameter tags, each beside an opener whose closer lies past a line break.
void BM_ExpandManyTags(benchmark::State& state)
{
  const QString text = QString::fromUtf8(hostile::TextOfManyTags(20000));
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  for (int i = 0; i < 100; ++i)
    doc.Paras().push_back(std::make_unique<TLabelPara>(QStringLiteral("p%1").arg(i), QString::number(i), i));
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.GetTextValue(text, false));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ExpandManyTags)->Unit(benchmark::kMillisecond);

// Wrapping 1 MiB of text to lines of 400 dots, and to one line as wide as the text.
void BM_WrapLongText(benchmark::State& state)
{
  const QString text(1 << 20, u'W');
  const QFontMetricsF metrics(QFont(QStringLiteral("WenQuanYi Micro Hei"), 12));
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QStringList lines;
    bool overflow = false;
    WrapLineToWidth(text, width, metrics, overflow, 0, lines);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_WrapLongText)->Arg(400)->Arg(1 << 30)->Unit(benchmark::kMillisecond);

} // namespace
