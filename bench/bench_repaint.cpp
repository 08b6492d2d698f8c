#include <QImage>
#include <benchmark/benchmark.h>

#include "designer/ULabelDesign.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"

namespace {

// A 200 x 150 mm label at 300 dpi holding 500 text elements in a grid.
void FillLabel(TLabelPrint& doc)
{
  doc.FWidth = 200_mm;
  doc.FHeight = 150_mm;
  doc.FDPI = 300;
  for (int i = 0; i < 500; ++i) {
    auto* text = doc.AddItem(std::make_unique<TLabelText>(&doc));
    text->SetText(QStringLiteral("Item %1 文本").arg(i));
    text->OffsetTo(TLength::FromMM(5 + (i % 20) * 9.5), TLength::FromMM(5 + (i / 20) * 5.5));
  }
  doc.SelectNo();
}

// One repaint of the visible part of the surface (a 1000 x 700 view) at a zoom.
void BM_Repaint(benchmark::State& state)
{
  const double zoom = state.range(0) / 100.0;
  TLabelPrint doc;
  FillLabel(doc);
  QWidget owner;
  auto* design = new TLabelDesign(&owner);
  const double p = zoom * doc.FDPI / 25.4;
  design->resize(static_cast<int>((doc.FWidth.ToMM() + 20) * p), static_cast<int>((doc.FHeight.ToMM() + 20) * p));
  design->SetLabelPrint(&doc);
  design->SetZoom(zoom);
  QImage view(1000, 700, QImage::Format_RGB32);
  const QPoint scroll((design->width() - view.width()) / 2, (design->height() - view.height()) / 2);
  const QRegion visible(QRect(scroll, view.size()));
  for (auto _ : state)
    design->render(&view, QPoint(), visible);
}

} // namespace

BENCHMARK(BM_Repaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
