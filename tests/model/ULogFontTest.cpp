/*
 * Tests how label font settings become a logical font record, then a Qt font and a painter
 * rotation. MakeRotatedLogFont maps a quarter-turn count to an escapement in tenths of a degree,
 * keeps the height, width and style flags, and cuts long face names. LogFontToQFont reads a
 * negative height as a character size and a positive one as a cell height to fit, and it honours a
 * given width. ApplyEscapement turns a painter about a point by an escapement.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "model/ULogFont.h"

namespace {

struct TEscapementCase {
  int turn;
  int escapement;
};

TEST(ULogFont, EscapementFollowsTheQuarterTurn)
{
  // Turns 0 to 3 give 0, 900, 1800 and -900. Turn 4 and turn -1 fall outside that range and give
  // 0, and lfOrientation stays 0 in every case.
  const TEscapementCase cases[] = {{0, 0}, {1, 900}, {2, 1800}, {3, -900}, {4, 0}, {-1, 0}};
  for (const auto& c : cases) {
    const TLogFont lf = MakeRotatedLogFont("Arial", 40, 0, false, false, false, c.turn, 400);
    EXPECT_EQ(lf.lfEscapement, c.escapement) << c.turn;
    EXPECT_EQ(lf.lfOrientation, 0);
  }
}

TEST(ULogFont, WeightIsBoldOnlyAt800)
{
  // Only exactly 800 is kept; 700 and 900 both fall back to 400.
  const std::pair<int, int> cases[] = {{800, 800}, {700, 400}, {400, 400}, {0, 400}, {900, 400}};
  for (const auto& [asked, weight] : cases)
    EXPECT_EQ(MakeRotatedLogFont("Arial", 40, 0, false, false, false, 0, asked).lfWeight, weight) << asked;
}

TEST(ULogFont, DescriptionKeepsItsFlagsAndCutsTheFaceName)
{
  const QString longName(40, QChar('F'));
  const TLogFont lf = MakeRotatedLogFont(longName, -30, 12, true, true, true, 1, 800);
  // A 40-character face name is cut to its first 31 characters, while the other fields pass
  // through unchanged.
  EXPECT_EQ(lf.lfFaceName, QString(31, QChar('F')));
  EXPECT_EQ(lf.lfHeight, -30);
  EXPECT_EQ(lf.lfWidth, 12);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_TRUE(lf.lfStrikeOut);
  EXPECT_EQ(lf.lfCharSet, TLogFont::KDefaultCharSet);
}

TEST(ULogFont, HeightsAndWidthBecomeQtMetrics)
{
  // A negative height is a character height, so -50 becomes a pixel size of 50.
  const QFont character = LogFontToQFont(MakeRotatedLogFont("Arial", -50, 0, false, false, false, 0, 400));
  EXPECT_EQ(character.pixelSize(), 50);

  const QFont cell = LogFontToQFont(MakeRotatedLogFont("Arial", 60, 0, false, false, false, 0, 800));
  const QFontMetricsF cellMetrics(cell);
  // The largest size whose cell (ascent and descent) fits the asked height.
  EXPECT_LE(cellMetrics.ascent() + cellMetrics.descent(), 60.0);
  QFont larger(cell);
  larger.setPixelSize(cell.pixelSize() + 1);
  const QFontMetricsF largerMetrics(larger);
  EXPECT_GT(largerMetrics.ascent() + largerMetrics.descent(), 60.0);
  // A weight of 800 comes out as QFont::ExtraBold.
  EXPECT_EQ(cell.weight(), QFont::ExtraBold);

  const QFont narrow = LogFontToQFont(MakeRotatedLogFont("Arial", 60, 10, false, false, false, 0, 400));
  // A nonzero width sets the average character width to within one pixel, whether narrower or
  // wider than the height alone would give.
  EXPECT_NEAR(QFontMetricsF(narrow).averageCharWidth(), 10.0, 1.0);
  const QFont wide = LogFontToQFont(MakeRotatedLogFont("Arial", 60, 40, false, false, false, 0, 400));
  EXPECT_NEAR(QFontMetricsF(wide).averageCharWidth(), 40.0, 1.0);
}

TEST(ULogFont, EscapementTurnsThePainterCounterClockwise)
{
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  // Image y grows downwards, so at 900 the point (10, 0) maps from centre (50, 50) to (50, 40).
  ApplyEscapement(painter, QPointF(50, 50), 900);
  const QPointF along = painter.transform().map(QPointF(10, 0));
  EXPECT_NEAR(along.x(), 50.0, 1e-9);
  EXPECT_NEAR(along.y(), 40.0, 1e-9); // text runs upwards
}

} // namespace
