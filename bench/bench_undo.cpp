// What one undoable command costs beside saving the same label: a key move of one text on a label of
// forty texts and a picture of n x n noise pixels (0: none), which a command's undo state copies
// whole at its start and its end.
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

#include "elements/UElementClasses.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"

namespace {

QByteArray NoisePng(int side)
{
  QImage image(side, side, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y, random.generate());
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

void FillLabel(TLabelPrint& doc, int pictureSide)
{
  for (int i = 0; i < 40; ++i)
    doc.AddItem(std::make_unique<TLabelText>(&doc))->SetText(QStringLiteral("LOT-%1 批号").arg(i));
  if (pictureSide > 0) {
    auto pic = std::make_unique<TLabelPic>(&doc);
    pic->LoadImageFromData(NoisePng(pictureSide));
    doc.AddItem(std::move(pic));
  }
  doc.SelectNo();
  doc.Item(0)->SetSelected(true);
  doc.CurPrintItem = doc.Item(0);
}

void BM_KeyMove(benchmark::State& state)
{
  RegisterElementClasses();
  TLabelPrint doc;
  FillLabel(doc, static_cast<int>(state.range(0)));
  for (auto _ : state)
    doc.Offset(1_mm, TLength());
  benchmark::DoNotOptimize(doc.listPos);
}

void BM_SaveLabelPeer(benchmark::State& state)
{
  RegisterElementClasses();
  TLabelPrint doc;
  FillLabel(doc, static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(doc.SaveToString());
}

} // namespace

BENCHMARK(BM_KeyMove)->Arg(0)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLabelPeer)->Arg(0)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
