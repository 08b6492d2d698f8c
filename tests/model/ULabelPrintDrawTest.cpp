/*
 * Draws TLabelPrint documents onto RGB32 images and an SVG file, using TDrawTestItem elements that
 * paint plain black boxes, and checks chosen pixels and outputs. The tests cover auto width and
 * height, where the cell and its elements land in dots, the dotted selection frame, the
 * whole-label picture, the SVG view box, which element writes the symbol metafile, and whether the
 * refresh calls reach the elements' hooks. Expected pixels are worked out with Dots at 300 dpi,
 * about 11.81 dots per mm.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "ULabelDrawTestItems.h"

namespace {

// Fills each canvas first, so pixels the drawing never touched can be told apart from the white
// cell.
const QColor KBackground(188, 208, 219);
const QRgb KSelect = qRgb(0, 51, 204);

// Rounds the same way as the element's own Dots, so an expected edge falls on the pixel the
// element drew.
int Dots(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

// Counts frame-coloured pixels over the half-open range x0 to x1 of one row.
int SelectPixelsInRow(const QImage& image, int y, int x0, int x1)
{
  int count = 0;
  for (int x = x0; x < x1; ++x)
    count += image.pixel(x, y) == KSelect;
  return count;
}

int SelectPixelsInColumn(const QImage& image, int x, int y0, int y1)
{
  int count = 0;
  for (int y = y0; y < y1; ++y)
    count += image.pixel(x, y) == KSelect;
  return count;
}

class ULabelPrintDrawTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterDrawTestItems(); }

  QImage Canvas(int w, int h) const
  {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(KBackground);
    return image;
  }

  TLabelPrint FDoc;
};

struct TAutoCase {
  double width;     // label width before drawing
  double itemRight; // right edge of the elements
  double expected;
  bool redraw;
};

TEST_F(ULabelPrintDrawTest, AutoWidthFollowsTheElements)
{
  // The width becomes the elements' right edge + 5 mm unless it is already within 0.2 mm of that:
  // 44.9 and 45.1 stay, while 44.7 moves to 45. Only a change asks for a redraw.
  const TAutoCase cases[] = {
    {50, 40, 45, true},
    {45, 40, 45, false},
    {44.9, 40, 44.9, false}, // within 0.2 mm
    {45.1, 40, 45.1, false},
    {44.7, 40, 45, true},
    {40, 44.9, 49.9, true},
  };
  for (const auto& c : cases) {
    TLabelPrint doc;
    doc.FAutoWidth = true;
    doc.FWidth = TLength::FromMM(c.width);
    AddDrawTestItem(doc, "TLabelText", 5, 5, c.itemRight, 10);
    QImage image = Canvas(800, 400);
    QPainter painter(&image);
    doc.DrawSelf(&painter, 1.0, 0, 0);
    EXPECT_EQ(doc.FWidth, TLength::FromMM(c.expected)) << c.width << " " << c.itemRight;
    EXPECT_EQ(doc.IsNeedRedraw, c.redraw) << c.width << " " << c.itemRight;
    // The height, which is not automatic here, stays at its 24 mm default.
    EXPECT_EQ(doc.FHeight, 24_mm);
  }
}

TEST_F(ULabelPrintDrawTest, AutoSizeSetsThePaperOfAllCells)
{
  FDoc.FAutoWidth = true;
  FDoc.FAutoHeight = true;
  FDoc.FColumnCount = 2;
  FDoc.FColumnMargin = 3_mm;
  FDoc.FRowCount = 3;
  FDoc.FRowMargin = 2_mm;
  AddDrawTestItem(FDoc, "TLabelText", 5, 5, 40, 15);
  QImage image = Canvas(800, 400);
  QPainter painter(&image);
  FDoc.DrawSelf(&painter, 1.0, 0, 0);
  // Width is 40 + 5 = 45 mm, and the paper is 2 × 45 + one 3 mm margin = 93 mm. Height is 15 + 5 =
  // 20 mm, and the paper is 3 × 20 + two 2 mm margins = 64 mm.
  EXPECT_EQ(FDoc.FWidth, 45_mm);
  EXPECT_EQ(FDoc.FPaperWidth, 93_mm);
  EXPECT_EQ(FDoc.FHeight, 20_mm);
  EXPECT_EQ(FDoc.FPaperHeight, 64_mm);
}

TEST_F(ULabelPrintDrawTest, EmptyLabelWithAutoWidthIsFiveMillimetres)
{
  FDoc.FAutoWidth = true;
  QImage image = Canvas(800, 400);
  QPainter painter(&image);
  FDoc.DrawSelf(&painter, 1.0, 0, 0);
  // With no elements the auto width is 5 mm, a change from the 50 mm default, so a redraw is asked
  // for.
  EXPECT_EQ(FDoc.FWidth, 5_mm);
  EXPECT_TRUE(FDoc.IsNeedRedraw);
}

TEST_F(ULabelPrintDrawTest, CellAndElementsLandAtTheirDots)
{
  const double s = 300 / 25.4;
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15, 8);
  QImage image = Canvas(Dots(70 * s), Dots(40 * s));
  {
    QPainter painter(&image);
    painter.setPen(Qt::red);
    // The offsets of 10 and 5 mm place the 50 × 24 mm cell at 10..60 by 5..29 mm, and the element
    // 5 mm and 3 mm further in.
    FDoc.DrawSelf(&painter, 2.0, 10, 5);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red)); // the canvas state comes back
  }
  const int l = Dots(10 * s);
  const int t = Dots(5 * s);
  const int r = Dots(60 * s);
  const int b = Dots(29 * s);
  const int corner = Dots(3 * s);
  EXPECT_EQ(image.pixel(l, t), KBackground.rgb()); // rounded corner
  EXPECT_EQ(image.pixel(l + corner, t + 2), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(r - corner, b - 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(r + 1, b - corner), KBackground.rgb());
  // The element spans (15, 8) - (25, 13) mm on the canvas.
  const int el = Dots(15 * s);
  const int et = Dots(8 * s);
  const int er = Dots(25 * s);
  const int eb = Dots(13 * s);
  EXPECT_EQ(image.pixel(el, et), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(er - 1, eb - 1), qRgb(0, 0, 0));
  // The box fills a half-open dot range, so the first row and column past each edge stay white.
  EXPECT_EQ(image.pixel(el - 1, et), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(el, et - 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(er, eb - 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(er - 1, eb), qRgb(255, 255, 255));
}

TEST_F(ULabelPrintDrawTest, SelectionFrameAtZoomedCorners)
{
  TDrawTestItem* item = AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15, 8);
  AddDrawTestItem(FDoc, "TLabelText", 20, 10, 30, 12)->SetSelected(false);
  item->SetSelected(true);
  const double s = 0.5 * 300 / 25.4;
  QImage image(Dots(50 * s), Dots(30 * s), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // At zoom 0.5 with offsets of 2 and 1 mm, the selected element's 5..15 by 3..8 mm becomes
    // 7..17 by 4..9 mm at half the 300 dpi scale.
    FDoc.DrawSelectRect(&painter, 0.5, 2, 1);
  }
  const int l = Dots(7 * s);
  const int t = Dots(4 * s);
  const int r = Dots(17 * s);
  const int b = Dots(9 * s);
  for (const QPoint corner : {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b)})
    EXPECT_EQ(image.pixel(corner), KSelect) << corner.x() << "," << corner.y();
  EXPECT_EQ(image.pixel((l + r) / 2, (t + b) / 2), qRgb(255, 255, 255)); // not filled
  EXPECT_EQ(image.pixel(Dots(25 * s), Dots(12 * s)), qRgb(255, 255, 255)); // unselected: no frame
  // The ranges stop 6 dots short of the corners, so only the frame's sides are counted.
  EXPECT_GT(SelectPixelsInRow(image, t, l + 6, r - 6), 0); // the dotted frame
  EXPECT_GT(SelectPixelsInColumn(image, r - 1, t + 6, b - 6), 0);
  // The right side lies in column r - 1, and none of it in column r.
  EXPECT_EQ(SelectPixelsInColumn(image, r, t + 6, b - 6), 0);
}

TEST_F(ULabelPrintDrawTest, SelectionFrameOfALineDrawnLeftwards)
{
  // Left 30, right 10, top 20 and bottom 10, so the frame is drawn over the normalised 10..30 by
  // 10..20 mm.
  TDrawTestItem* line = AddDrawTestItem(FDoc, "TLabelLine", 30, 20, 10, 10);
  line->SetSelected(true);
  const double s = 300 / 25.4;
  QImage image(Dots(40 * s), Dots(30 * s), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    FDoc.DrawSelectRect(&painter, 1.0, 0, 0);
  }
  const int l = Dots(10 * s);
  const int t = Dots(10 * s);
  const int r = Dots(30 * s);
  const int b = Dots(20 * s);
  EXPECT_GT(SelectPixelsInColumn(image, l, t + 6, b - 6), 0);
  EXPECT_GT(SelectPixelsInColumn(image, r - 1, t + 6, b - 6), 0);
  // The bottom side falls in row b - 1, just as the right side falls in column r - 1.
  EXPECT_GT(SelectPixelsInRow(image, b - 1, l + 6, r - 6), 0);
}

// The picture of the whole label is white at the scale its elements draw at.
TEST_F(ULabelPrintDrawTest, PictureOfTheWholeLabel)
{
  const double s = 300 / 25.4;
  AddDrawTestItem(FDoc, "TLabelText", 45, 20, 55, 30); // reaches past the cell
  FDoc.Item(0)->SetSelected(true);
  QImage image = Canvas(Dots(60 * s), Dots(30 * s));
  {
    QPainter painter(&image);
    FDoc.DrawSelf2Bit(&painter, 0.75);
  }
  // Unlike the cell DrawSelf paints, the picture has a square corner: its top-left pixel is white.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(Dots(50 * s) - 1, Dots(20 * s) - 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(Dots(45 * s) - 1, Dots(24 * s) - 1), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(Dots(45 * s), Dots(20 * s)), qRgb(0, 0, 0));
  // Nothing outside the 50 × 24 mm cell is painted: the element is cut at the cell's edges, and
  // the canvas beyond keeps its background.
  EXPECT_EQ(image.pixel(Dots(50 * s), 0), KBackground.rgb());
  EXPECT_EQ(image.pixel(0, Dots(24 * s)), KBackground.rgb());
}

TEST_F(ULabelPrintDrawTest, WholeLabelAsSvg)
{
  QTemporaryDir dir;
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15, 8);
  const QString file = dir.filePath("label.svg");
  ASSERT_TRUE(FDoc.DrawSelf2Svg(file, 1.0));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray svg = f.readAll();
  EXPECT_TRUE(svg.contains("<svg"));
  // 50 mm and 24 mm at 300 dpi give a view box of 591 by 283.
  EXPECT_TRUE(svg.contains(QByteArray("viewBox=\"0 0 ") + QByteArray::number(Dots(50 * 300 / 25.4)) + " " +
                           QByteArray::number(Dots(24 * 300 / 25.4)) + "\""));
}

struct TMetaCase {
  QStringList classes; // elements in list order, with their content
  QStringList contents;
  QByteArray written;  // empty: no file
};

TEST_F(ULabelPrintDrawTest, SymbolMetafileOfTheFirstTwoDimensionalElement)
{
  // Only the first TLabelBar2D element writes: when its content is PDF417, no file appears even
  // though a later one holds QR, and with no TLabelBar2D there is no file either.
  const TMetaCase cases[] = {
    {{"TLabelText", "TLabelBar2D", "TLabelBar2D"}, {"t", "QR1", "QR2"}, "QR1"},
    {{"TLabelBar2D", "TLabelBar2D"}, {"PDF417", "QR"}, ""},
    {{"TLabelText", "TLabelBar1D"}, {"a", "b"}, ""},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    TLabelPrint doc;
    for (int i = 0; i < c.classes.size(); ++i)
      AddDrawTestItem(doc, c.classes[i], 1, 1, 5, 5)->Content = c.contents[i];
    const QString file = dir.filePath("symbol.svg");
    doc.Draw2D2Meta(file);
    QFile f(file);
    EXPECT_EQ(f.exists(), !c.written.isEmpty()) << c.contents.join(",").toStdString();
    // A missing file cannot be opened, so the content check runs only where a file was expected.
    if (f.open(QIODevice::ReadOnly)) {
      EXPECT_EQ(f.readAll(), c.written);
    }
  }
}

TEST_F(ULabelPrintDrawTest, RefreshesReachEveryElement)
{
  TDrawTestItem* a = AddDrawTestItem(FDoc, "TLabelText", 1, 1, 5, 5);
  TDrawTestItem* b = AddDrawTestItem(FDoc, "TLabelPic", 1, 1, 5, 5);
  a->SetText("hello");
  FDoc.FDPI = 600;
  FDoc.FRotateAngle = 3;
  // Text sizing calls ChangeSizeByFontSize on a once. UpdatePicBits hands b the 600 dpi in dots
  // per mm, and UpdatePicBitsP hands b FRotateAngle as its turn together with the given scale.
  FDoc.UpdateTextSize();
  FDoc.UpdatePicBits();
  FDoc.UpdatePicBitsP(203 / 25.4);
  EXPECT_EQ(a->TextValue(), "hello");
  EXPECT_EQ(a->Fits, 1);
  EXPECT_DOUBLE_EQ(b->DesignDotsPerMM, 600 / 25.4);
  EXPECT_EQ(b->PrintBitsTurn, 3);
  EXPECT_DOUBLE_EQ(b->PrintDotsPerMM, 203 / 25.4);
}

} // namespace
