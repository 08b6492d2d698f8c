/*
 * Tests TVecRuler on widgets that are resized but never shown. It checks the tick spacing chosen
 * for a scale, stroke lengths and pixel places, and the shift of zero by a start value. It also
 * checks the span of the black mark, its painting, and the clamping of end labels.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "designer/UVecRuler.h"

namespace {

// Scale is what SetScale receives, and Step is the gap expected between every pair of neighbouring
// ticks.
struct TTickCase {
  double Scale;
  int Step;  // the smallest spacing of strokes in millimetres
};

// Keeps only the millimetre value of each tick so that spacing can be compared.
std::vector<int> TickValues(const TVecRuler& r)
{
  std::vector<int> mm;
  for (const auto& t : r.Ticks())
    mm.push_back(t.mm);
  return mm;
}

} // namespace

TEST(TVecRulerTest, FineStrokesOnlyWhereTheyStayApart)
{
  // As the scale falls from 1.0 to 0.3 to 0.15, the finest spacing grows from 1 to 5 to 10 mm.
  for (const TTickCase& c : {TTickCase{1.0, 1}, TTickCase{0.3, 5}, TTickCase{0.15, 10}}) {
    TVecRuler r(Qt::Horizontal);
    r.resize(400, 32);
    r.SetScale(c.Scale);
    const std::vector<int> mm = TickValues(r);
    ASSERT_GE(mm.size(), 3u) << c.Scale;
    for (size_t i = 1; i < mm.size(); ++i)
      EXPECT_EQ(mm[i] - mm[i - 1], c.Step) << "scale " << c.Scale;
  }
}

TEST(TVecRulerTest, StrokeLengthsAndPlaces)
{
  TVecRuler r(Qt::Horizontal);
  r.resize(200, 32);
  // Each centimetre gets a 6-pixel stroke, each other 5 mm a 4-pixel stroke, and the rest a
  // 2-pixel stroke.
  for (const auto& t : r.Ticks()) {
    EXPECT_EQ(t.len, t.mm % 10 == 0 ? 6 : t.mm % 5 == 0 ? 4 : 2) << t.mm;
    // At scale 1 this is 300/25.4 ≈ 11.81 px per mm, so 10 mm falls at 118. A 200-pixel ruler
    // therefore ends near 16.93 mm, and the first millimetre past that is 17.
    EXPECT_EQ(t.pos, static_cast<int>(std::nearbyint(300 / 25.4 * t.mm)));
  }
  // The range runs to the first millimetre at or beyond the end of the control.
  EXPECT_EQ(r.Ticks().back().mm, 17);
}

TEST(TVecRulerTest, StartMovesZeroToTheCellEdge)
{
  TVecRuler r(Qt::Horizontal);
  r.resize(400, 32);
  // With this start, 0 mm lands at round(10.0097 × 11.81) = 118 and −10 mm at round(0.11) = 0.
  r.SetStart(-10.0097);
  const auto ticks = r.Ticks();
  EXPECT_EQ(ticks.front().mm, -10);
  EXPECT_EQ(r.PosOf(0), 118);
  EXPECT_EQ(r.PosOf(-10), 0);
  const bool hasZero = std::any_of(ticks.begin(), ticks.end(), [](const auto& t) { return t.mm == 0 && t.pos == 118; });
  EXPECT_TRUE(hasZero);
}

TEST(TVecRulerTest, MarkSpans)
{
  TVecRuler r(Qt::Vertical);
  r.resize(32, 400);
  EXPECT_TRUE(r.IsVertical());
  struct {
    double Start, Len;
    int From, Pixels;
  } cases[] = {{10, 0, 118, 1}, {10, 5, 118, 59}, {10, -5, 59, 59}, {0, 0.01, 0, 1}};
  for (const auto& c : cases) {
    r.SetBlackArea(c.Start, c.Len, true);
    EXPECT_EQ(r.BlackSpan(), qMakePair(c.From, c.Pixels)) << c.Start << " " << c.Len;
  }
}

TEST(TVecRulerTest, PaintsTicksAndMark)
{
  TVecRuler r(Qt::Horizontal);
  r.resize(200, 32);
  r.SetBlackArea(5, 2, true);
  const QImage shot = r.grab().toImage();
  const int x10 = r.PosOf(10);
  EXPECT_EQ(shot.pixelColor(x10, 8), QColor(Qt::black));     // centimetre stroke 6..11
  EXPECT_NE(shot.pixelColor(x10 + 3, 8), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(r.PosOf(6), 14), QColor(Qt::black)); // inside the mark
  // The mark covers 5 to 7 mm, so 2 pixels past the 8 mm stroke lie outside it.
  EXPECT_NE(shot.pixelColor(r.PosOf(8) + 2, 14), QColor(Qt::black));
}

// Numbers at the ends of a ruler are moved inside, so "-6" keeps its sign; those in the middle stay
// centred on their stroke.
TEST(TVecRulerTest, NumbersAtTheEndsStayWhole)
{
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    TVecRuler r(o);
    r.resize(o == Qt::Horizontal ? QSize(200, 32) : QSize(32, 200));
    // A 12-pixel label is pushed from 1 to 6 and from 199 to 194, so it lies fully inside 0..200;
    // at 100 it stays centred.
    EXPECT_EQ(r.LabelCentre(1, 12), 6);
    EXPECT_EQ(r.LabelCentre(199, 12), 194);
    EXPECT_EQ(r.LabelCentre(100, 12), 100);
  }
  TVecRuler r(Qt::Horizontal);
  r.resize(200, 32);
  r.SetScale(0.1);
  r.SetStart(-60.2);
  const QImage shot = r.grab().toImage();
  // Scans the first ten columns of the lower half for a dark pixel, which the clamped "-6" must
  // supply.
  int inkFrom = -1;
  for (int x = 0; x < 10 && inkFrom < 0; ++x)
    for (int y = 16; y < 32; ++y)
      if (qGray(shot.pixel(x, y)) < 128) {
        inkFrom = x;
        break;
      }
  EXPECT_GE(inkFrom, 0) << "the minus sign of -6 is drawn at the left end";
  shot.save(QDir(BinDir()).filePath("../vantrel-ruler-ends.png"));
}
