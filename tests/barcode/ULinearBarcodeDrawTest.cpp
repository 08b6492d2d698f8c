#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "barcode/ULinearBarcode.h"
#include "barcode/ULinearBarcodeDraw.h"
#include "platform/UError.h"

using T = TfrxBarcodeType;

namespace {

TfrxBarcode Engine(T type, const QByteArray& text, double angle)
{
  TfrxBarcode b;
  b.SetTyp(type);
  b.SetText(text);
  b.SetChecksum(true);
  b.SetAngle(angle);
  return b;
}

// The module string as one pixel per module: 'X' for a bar, '.' for a space.
QByteArray Expanded(TfrxBarcode& b)
{
  QByteArray out;
  for (char code : b.MakeData()) {
    int w = 0;
    TfrxBarLineType lt{};
    b.OneBarProps(code, w, lt);
    out += QByteArray(w, lt == TfrxBarLineType::white ? '.' : 'X');
  }
  return out;
}

QImage Drawn(TfrxBarcode& b, QSize size, bool showText = false)
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  TLinearBarcodeDraw::DrawBarcode(b, p, QRect(QPoint(0, 0), size), showText);
  return image;
}

// Pixels along a line of the image, read from a start point in steps of (dx, dy).
QByteArray Scan(const QImage& image, QPoint from, QPoint step, int count)
{
  QByteArray out;
  for (int i = 0; i < count; ++i) {
    const QPoint p = from + step * i;
    out += qGray(image.pixel(p)) < 128 ? 'X' : '.';
  }
  return out;
}

} // namespace

TEST(LinearBarcodeDraw, BitmapTakesOnePixelPerModuleAlongTheSymbol)
{
  TfrxBarcode b = Engine(T::bcCodeEAN13, "590123412345", 0);
  EXPECT_EQ(b.PrepareBitmap(QSize(190, 60), false).Size, QSize(95, 30));
  EXPECT_EQ(b.Height(), 30);
  b.SetAngle(90);
  EXPECT_EQ(b.PrepareBitmap(QSize(60, 190), false).Size, QSize(30, 95));
  EXPECT_EQ(b.Height(), 30);
  // Any angle other than 0 and 180 is sized as a vertical symbol.
  b.SetAngle(45);
  EXPECT_EQ(b.PrepareBitmap(QSize(60, 190), false).Size, QSize(30, 95));
}

TEST(LinearBarcodeDraw, ShowTextShortensTheBars)
{
  // The 9-point font is 12 pixels high: a text line takes 14 + 2 pixels, EAN and UPC half of it.
  TfrxBarcode ean = Engine(T::bcCodeEAN13, "590123412345", 0);
  ean.PrepareBitmap(QSize(95, 60), true);
  EXPECT_EQ(ean.Height(), 60 - 7);
  TfrxBarcode code128 = Engine(T::bcCode128, "ABC", 270);
  const int n = code128.GetWidth();
  code128.PrepareBitmap(QSize(50, n), true);
  EXPECT_EQ(code128.Height(), 50 - 16);
  // At 270 degrees the text band is on the left of the bitmap.
  const std::vector<TBarPolygon> polygons = code128.DoLines(code128.MakeData());
  EXPECT_EQ(polygons.front().Corners[1].x(), 16);
}

TEST(LinearBarcodeDraw, EmptyTargetDrawsNothing)
{
  TfrxBarcode b = Engine(T::bcCodeEAN13, "590123412345", 0);
  EXPECT_TRUE(b.PrepareBitmap(QSize(0, 10), false).Size.isEmpty());
}

TEST(LinearBarcodeDraw, FourQuarterTurnsReadTheModulesInTheirDirection)
{
  struct TCase {
    double Angle;
    QPoint From; // first module, at scale 2
    QPoint Step;
  };
  TfrxBarcode probe = Engine(T::bcCode128, "Vantrel 128", 0);
  const QByteArray modules = Expanded(probe);
  const int n = static_cast<int>(modules.size());
  const TCase cases[] = {
    {0, {0, 20}, {2, 0}},
    {90, {20, 2 * n - 1}, {0, -2}},
    {180, {2 * n - 1, 20}, {-2, 0}},
    {270, {20, 0}, {0, 2}},
  };
  for (const TCase& c : cases) {
    TfrxBarcode b = Engine(T::bcCode128, "Vantrel 128", c.Angle);
    const bool vertical = c.Angle == 90 || c.Angle == 270;
    const QImage image = Drawn(b, vertical ? QSize(40, 2 * n) : QSize(2 * n, 40));
    EXPECT_EQ(Scan(image, c.From, c.Step, n), modules) << c.Angle;
    // Every pixel is painted, the bars reach both edges across the symbol.
    const QPoint start = vertical ? QPoint(0, c.From.y()) : QPoint(c.From.x(), 0);
    EXPECT_EQ(Scan(image, start, vertical ? QPoint(1, 0) : QPoint(0, 1), 40), QByteArray(40, 'X')) << c.Angle;
  }
}

TEST(LinearBarcodeDraw, ShortBarsStandOnTheBottomEdge)
{
  TfrxBarcode b = Engine(T::bcCodePostNet, "1", 0);
  const int n = b.GetWidth();
  const QImage image = Drawn(b, QSize(n, 50));
  // Start bar, then digit 1: three short bars and two full ones, each followed by a space.
  EXPECT_EQ(Scan(image, {0, 49}, {1, 0}, n), "X..X..X..X..X..X..X");
  EXPECT_EQ(Scan(image, {0, 0}, {1, 0}, n), "X...........X..X..X");
  EXPECT_EQ(Scan(image, {3, 0}, {0, 1}, 50), QByteArray(30, '.') + QByteArray(20, 'X'));
}

TEST(LinearBarcodeDraw, StretchesOntoTheTargetRectangle)
{
  TfrxBarcode b = Engine(T::bcCodeEAN8, "9638507", 0);
  const QByteArray modules = Expanded(b);
  QImage image(220, 40, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  TLinearBarcodeDraw::DrawBarcode(b, p, QRect(10, 5, 3 * 67, 30), false);
  p.end();
  EXPECT_EQ(qGray(image.pixel(9, 20)), qGray(QColor(Qt::gray).rgb()));
  EXPECT_EQ(Scan(image, {11, 20}, {3, 0}, 67), modules);
}

TEST(LinearBarcodeDraw, OtherAnglesUseTheGeneralRotation)
{
  TfrxBarcode b = Engine(T::bcCodeEAN13, "590123412345", 45);
  const TBarcodeBitmap bitmap = b.PrepareBitmap(QSize(60, 190), false);
  // 95 modules, bars 30 long: the origin moves down by Round(95 sin 45) = 67.
  const TBarPolygon first = b.DoLines(bitmap.Data).front();
  EXPECT_EQ(first.Corners[0], QPoint(0, 67));
  EXPECT_EQ(first.Corners[1], QPoint(21, 88));
  EXPECT_EQ(first.Corners[2], QPoint(21, 88));
  EXPECT_EQ(first.Corners[3], QPoint(0, 67));
}
