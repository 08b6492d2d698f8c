/*
 * Times two ways of drawing one label of 500 boxes: the design picture, and one print cell reduced
 * to one bit. Each benchmark builds the label once with FillLabel and wraps it in a TLabelRender
 * before timing, so each iteration measures only the drawing. TBenchBox draws the same framed
 * cross on both paths. Only the dots-per-mm scale differs: the design path uses the owner's
 * DotsPerMM(), and the print path uses the dx it is given.
 */
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"

namespace {

// A framed box with a cross: a few painter calls per element, as simple elements make.
class TBenchBox : public TLabelItem {
public:
  explicit TBenchBox(TLabelPrint* owner) : TLabelItem(owner) { IsRegularRect = true; }
  QString ClassName() const override { return QStringLiteral("TLabelRect"); }

  void DrawSelf(QPainter* canvas, TLength xOff, TLength yOff, double, bool) override
  {
    Draw(canvas, xOff, yOff, Owner()->DotsPerMM());
  }
  void PrintSelf(QPainter* canvas, TLength xOff, TLength yOff, double dx, double) override
  {
    Draw(canvas, xOff, yOff, dx);
  }

private:
  void Draw(QPainter* canvas, TLength xOff, TLength yOff, double d) const
  {
    // Converts a length to millimetres, scales it by d and rounds to the nearest dot; at 300 dpi d
    // is about 11.81, so 3.9 mm becomes 46.06 and then 46 dots.
    const auto dots = [d](TLength v) { return static_cast<int>(std::nearbyint(d * v.ToMM())); };
    const QRect r(QPoint(dots(Left() + xOff), dots(Top() + yOff)), QPoint(dots(Right() + xOff), dots(Bottom() + yOff)));
    canvas->setPen(QPen(Qt::black, 3));
    canvas->setBrush(Qt::NoBrush);
    canvas->drawRect(r);
    canvas->drawLine(r.topLeft(), r.bottomRight());
    canvas->drawLine(r.topRight(), r.bottomLeft());
  }
};

// A 100 x 60 mm label at 300 dpi holding 500 elements on a 25 x 20 grid.
void FillLabel(TLabelPrint& doc)
{
  doc.FDPI = 300;
  doc.FWidth = doc.FPaperWidth = 100_mm;
  doc.FHeight = doc.FPaperHeight = 60_mm;
  for (int i = 0; i < 500; ++i) {
    auto* box = doc.AddItem(std::make_unique<TBenchBox>(&doc));
    // Column i % 25 and row i / 25 step 3.9 mm and 2.9 mm from a 1 mm margin; i = 27 lands at 8.8
    // mm left and 3.9 mm top, and the last box ends at 98.1 x 58.6 mm, inside the label.
    box->SetLeft(TLength::FromMM(1 + (i % 25) * 3.9));
    box->SetTop(TLength::FromMM(1 + (i / 25) * 2.9));
    box->SetWidth(TLength::FromMM(3.5));
    box->SetHeight(TLength::FromMM(2.5));
  }
}

void BM_DesignPicture500Elements300Dpi(benchmark::State& state)
{
  TLabelPrint doc;
  FillLabel(doc);
  const TLabelRender render(doc);
  for (auto _ : state) {
    QImage picture = render.RenderDesign(QSize(1417, 945), 10, 10, QColor(188, 208, 219));
    // Passing the picture's bits keeps the compiler from discarding a render whose result is
    // otherwise unused.
    benchmark::DoNotOptimize(picture.constBits());
  }
}
BENCHMARK(BM_DesignPicture500Elements300Dpi)->Unit(benchmark::kMillisecond);

void BM_PrintCell500Elements300Dpi(benchmark::State& state)
{
  TLabelPrint doc;
  FillLabel(doc);
  const TLabelRender render(doc);
  // 300 dots per inch over 25.4 mm per inch gives about 11.81 dots per mm, used for both axes.
  const double d = 300 / 25.4;
  for (auto _ : state) {
    // The one-bit conversion is inside the timed loop, so it counts as part of the print cell's
    // cost.
    QImage cell = TLabelRender::ToOneBit(render.RenderCell(0, 0, d, d));
    benchmark::DoNotOptimize(cell.constBits());
  }
}
BENCHMARK(BM_PrintCell500Elements300Dpi)->Unit(benchmark::kMillisecond);

} // namespace
