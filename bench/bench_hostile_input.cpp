// Inputs made to be slow: each must take time linear in its size.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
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

// A text element of a 1 MiB value in a 30 x 12 mm box, printed at 300 dpi: with its block at the top
// (0), centred (1) and at the end (2), and the same shrunk until it fits (3, 4, 5); as words wrapped to
// the box (second argument 1), or as 200,000 lines of one word each, not wrapped (0).
void BM_PrintLongTextInBox(benchmark::State& state)
{
  RegisterElementClasses();
  TLabelPrint doc;
  TLabelText text(&doc);
  const bool wrapped = state.range(1) != 0;
  const QString piece = wrapped ? QStringLiteral("The quick brown fox. ") : QStringLiteral("fox\r\n");
  text.SetText(piece.repeated((1 << 20) / piece.size()));
  text.SetAutoWidth(false);
  text.SetAutoHeight(false);
  text.SetWordWrap(wrapped);
  text.SetVAlign(state.range(0) % 3);
  text.SetAutoSmall(state.range(0) >= 3);
  text.SetWidth(30_mm);
  text.SetHeight(12_mm);
  const double d = 300 / 25.4;
  QImage image(400, 160, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    text.PrintSelf(&painter, TLength(), TLength(), d, d);
  }
}
BENCHMARK(BM_PrintLongTextInBox)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}})->Unit(benchmark::kMillisecond);

} // namespace
