// Laying out and drawing text elements at 300 dpi: every draw lays the text out again from its value,
// so this is what a label page of texts costs. One iteration handles 1,000 elements.
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"

namespace {

constexpr int KElements = 1000;
constexpr double K300 = 300 / 25.4;

// Three-line texts in the four directions, half of them word-wrapped into a fixed box and a tenth of
// them shrunk to fit, as labels mix them.
std::vector<std::unique_ptr<TLabelText>> MakeTexts(TLabelPrint& doc)
{
  std::vector<std::unique_ptr<TLabelText>> texts;
  for (int i = 0; i < KElements; ++i) {
    auto t = std::make_unique<TLabelText>(&doc);
    t->SetText(QString::fromUtf8("批号 %1 LOT-%2\r\nQty: %3 pcs\r\n有效期 2025-12-31").arg(i).arg(i * 7).arg(i % 97));
    t->SetCharFace(i % 4);
    t->SetWordWrap(i % 2 == 0);
    t->SetAutoWidth(i % 2 != 0);
    t->SetAutoSmall(i % 10 == 0);
    t->SetAutoHeight(i % 10 != 0);
    t->SetCharSpace(TLength::FromMM(0.1));
    t->SetLineSpace(TLength::FromMM(0.5));
    t->ChangeSizeByFontSize();
    t->OffsetTo(TLength::FromMM(2 + (i % 5) * 8), TLength::FromMM(2 + (i % 3) * 10));
    texts.push_back(std::move(t));
  }
  return texts;
}

void BM_LayoutTexts(benchmark::State& state)
{
  TLabelPrint doc;
  const auto texts = MakeTexts(doc);
  for (auto _ : state)
    for (const auto& t : texts) {
      TRotatedTextFont font = t->FontInDots(K300, false, t->CharFace());
      const TDotRect box{0, 0, 400, 300};
      benchmark::DoNotOptimize(t->LayoutInBox(box, font));
    }
  state.SetItemsProcessed(state.iterations() * KElements);
}

void BM_DrawTexts(benchmark::State& state)
{
  TLabelPrint doc;
  doc.FPaperWidth = 100_mm;
  doc.FPaperHeight = 60_mm;
  const auto texts = MakeTexts(doc);
  QImage image(static_cast<int>(100 * K300), static_cast<int>(60 * K300), QImage::Format_RGB32);
  QPainter painter(&image);
  const int angle = static_cast<int>(state.range(0));
  for (auto _ : state) {
    image.fill(Qt::white);
    for (const auto& t : texts)
      t->Print_com(&painter, TLength(), TLength(), K300, K300, angle);
  }
  state.SetItemsProcessed(state.iterations() * KElements);
}

} // namespace

BENCHMARK(BM_LayoutTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
