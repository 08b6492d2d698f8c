/*
 * Checks that the label renderer turns millimetre geometry into images whose pixels land on whole
 * dots, at 203, 300 and 600 dots per inch. Each test builds a TLabelPrint, adds drawn test items
 * through the test helpers, renders a cell, a label, a design picture, a page or a printed cell,
 * and samples pixels at rounded dot positions. The cases cover cell placement on a multi-cell
 * sheet, a quarter turn, inversion with one-bit output, and when printing falls back to one
 * picture of the cell.
 */
#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>
#include <gtest/gtest.h>

#include "ULabelDrawTestItems.h"
#include "model/ULabelRender.h"

namespace {

const QRgb KBlack = qRgb(0, 0, 0);
const QRgb KWhite = qRgb(255, 255, 255);

int Dots(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

class ULabelRenderTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override { RegisterDrawTestItems(); }

  // Converts the parameter in dots per inch to dots per millimetre, for example 300 / 25.4 ≈
  // 11.811.
  double DotsPerMM() const { return GetParam() / 25.4; }

  // Black inside the dot rectangle, white just outside each of its edges.
  static void ExpectBox(const QImage& image, const TDotRect& r)
  {
    // Right and Bottom are exclusive, so the last black pixel is at Right - 1 and Bottom - 1, and
    // the first white one is at Right or Bottom.
    EXPECT_EQ(image.pixel(r.Left, r.Top), KBlack);
    EXPECT_EQ(image.pixel(r.Right - 1, r.Bottom - 1), KBlack);
    EXPECT_EQ(image.pixel(r.Left - 1, r.Top), KWhite);
    EXPECT_EQ(image.pixel(r.Left, r.Top - 1), KWhite);
    EXPECT_EQ(image.pixel(r.Right, r.Bottom - 1), KWhite);
    EXPECT_EQ(image.pixel(r.Right - 1, r.Bottom), KWhite);
  }

  TLabelPrint FDoc;
};

TEST_P(ULabelRenderTest, CellPixelsFollowTheMillimetres)
{
  const double d = DotsPerMM();
  // The four numbers are the element's left, top, right and bottom in millimetres, as the box
  // checked below shows; at 300 dpi the right edge is Dots(15.3 * 11.811) = 181.
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15.3, 8.7);
  const QImage cell = TLabelRender(FDoc).RenderCell(0, 0, d, d);
  // The size check shows the default cell is 50 by 24 mm.
  EXPECT_EQ(cell.size(), QSize(Dots(50 * d), Dots(24 * d)));
  ExpectBox(cell, {Dots(5 * d), Dots(3 * d), Dots(15.3 * d), Dots(8.7 * d)});
}

TEST_P(ULabelRenderTest, LaterCellsOfTheSheetKeepTheirElementsInPlace)
{
  const double d = DotsPerMM();
  FDoc.FRowCount = 2;
  FDoc.FColumnCount = 3;
  FDoc.FLeft = 2_mm;
  FDoc.FTop = 1_mm;
  FDoc.FColumnMargin = 3_mm;
  FDoc.FRowMargin = 4_mm;
  FDoc.FPaperWidth = 160_mm;
  FDoc.FPaperHeight = 54_mm;
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15.3, 8.7);
  const TLabelRender render(FDoc);
  // The column pitch is cell width plus column margin: 2 + 2 * (50 + 3) = 108. The row pitch is 1
  // + 1 * (24 + 4) = 29, so the cell ends at 158 and 53.
  EXPECT_EQ(render.CellX(2), 108_mm);
  EXPECT_EQ(render.CellY(1), 29_mm);
  const TDotRect place = render.CellRect(1, 2, d, d);
  EXPECT_EQ(place, (TDotRect{Dots(108 * d), Dots(29 * d), Dots(158 * d), Dots(53 * d)}));
  // The element's sheet position is the cell origin plus its offset: 108 + 5 = 113, 29 + 3 = 32,
  // 108 + 15.3 = 123.3 and 29 + 8.7 = 37.7.
  const QImage cell = render.RenderCell(1, 2, d, d);
  // Whole dots are taken on the sheet, so the element sits within a dot of its place in the first cell.
  ExpectBox(cell, {Dots(113 * d) - place.Left, Dots(32 * d) - place.Top, Dots(123.3 * d) - place.Left,
                   Dots(37.7 * d) - place.Top});
}

TEST_P(ULabelRenderTest, QuarterTurnOfTheSheet)
{
  const double d = DotsPerMM();
  // An angle of 1 is a quarter turn: the cell comes out 24 by 50 mm, and the expected box is the
  // unrotated one mapped through RotateRectInPaper.
  FDoc.FRotateAngle = 1;
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15.3, 8.7);
  const QImage cell = TLabelRender(FDoc).RenderCell(0, 0, d, d);
  EXPECT_EQ(cell.size(), QSize(Dots(24 * d), Dots(50 * d)));
  const int W = Dots(50 * d);
  ExpectBox(cell, RotateRectInPaper({Dots(5 * d), Dots(3 * d), Dots(15.3 * d), Dots(8.7 * d)}, W, Dots(24 * d), 1));
}

TEST_P(ULabelRenderTest, InversionAndOneBitOutput)
{
  const double d = DotsPerMM();
  AddDrawTestItem(FDoc, "TLabelText", 5, 5, 15, 10);
  // Text covers 5 to 15 mm and the inverting rectangle covers 10 to 20 mm, so along y = 7 mm the
  // samples fall in text only, in the overlap, in the rectangle only, and outside both.
  AddDrawTestItem(FDoc, "TLabelRect", 10, 5, 20, 10)->SetIsConvert(true);
  const QImage cell = TLabelRender::ToOneBit(TLabelRender(FDoc).RenderCell(0, 0, d, d));
  EXPECT_EQ(cell.format(), QImage::Format_Mono);
  const int y = Dots(7 * d);
  EXPECT_EQ(cell.pixel(Dots(7 * d), y), KBlack);  // black alone
  EXPECT_EQ(cell.pixel(Dots(12 * d), y), KWhite); // black inverted
  EXPECT_EQ(cell.pixel(Dots(17 * d), y), KBlack); // white inverted
  EXPECT_EQ(cell.pixel(Dots(25 * d), y), KWhite);
}

TEST_P(ULabelRenderTest, DesignPictureAtOnePixelPerDot)
{
  // With FDPI matching the parameter, the design picture is drawn at one pixel per dot; the box
  // below is the element moved by 10 mm on each axis, which are the two offsets passed to
  // RenderDesign.
  FDoc.FDPI = GetParam();
  const double d = DotsPerMM();
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15.3, 8.7);
  const QColor background(188, 208, 219);
  const QImage picture = TLabelRender(FDoc).RenderDesign(QSize(Dots(70 * d), Dots(44 * d)), 10, 10, background);
  // Pixel (2, 2) lies in the offset margin, outside the label, so it keeps the background colour.
  EXPECT_EQ(picture.pixel(2, 2), background.rgb());
  ExpectBox(picture, {Dots(15 * d), Dots(13 * d), Dots(25.3 * d), Dots(18.7 * d)});
  const QImage label = TLabelRender(FDoc).RenderLabel(1.0);
  EXPECT_EQ(label.size(), QSize(Dots(50 * d), Dots(24 * d)));
  ExpectBox(label, {Dots(5 * d), Dots(3 * d), Dots(15.3 * d), Dots(8.7 * d)});
}

TEST_P(ULabelRenderTest, PageGetsEachCellAtItsPlace)
{
  const double d = DotsPerMM();
  FDoc.FColumnCount = 2;
  FDoc.FColumnMargin = 2_mm;
  FDoc.FPaperWidth = 102_mm;
  AddDrawTestItem(FDoc, "TLabelText", 5, 3, 15.3, 8.7);
  TLabelRender render(FDoc);
  // The page is two 50 mm cells plus a 2 mm gap. It starts grey, so any pixel no cell paints stays
  // grey.
  QImage page = TLabelRender::NewImage(QSize(Dots(102 * d), Dots(24 * d)), Qt::gray);
  {
    // The painter is scoped so that it is destroyed, which ends painting, before the page pixels
    // are read.
    QPainter painter(&page);
    for (int column = 0; column < 2; ++column)
      render.DrawCell(&painter, 0, column, d, d);
  }
  ExpectBox(page, {Dots(5 * d), Dots(3 * d), Dots(15.3 * d), Dots(8.7 * d)});
  // The second cell starts at 50 + 2 = 52 mm, so its element lies at 57 to 67.3 mm.
  ExpectBox(page, {Dots(57 * d), Dots(3 * d), Dots(67.3 * d), Dots(8.7 * d)});
  EXPECT_EQ(page.pixel(Dots(51 * d), 5), QColor(Qt::gray).rgb()); // the gap between the cells
}

// A printer has no raster operations: a cell prints as vectors unless an element in it inverts what lies
// beneath, and then as one picture of the cell.
TEST_P(ULabelRenderTest, PrintedCellIsVectorsUnlessItInverts)
{
  const double d = DotsPerMM();
  // Each case uses a fresh document: text under a rectangle that either inverts or does not.
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    TLabelPrint doc;
    AddDrawTestItem(doc, "TLabelText", 5, 5, 15, 10);
    AddDrawTestItem(doc, "TLabelRect", 10, 5, 20, 10)->SetIsConvert(invert);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QSvgGenerator page;
    page.setOutputDevice(&out);
    page.setSize(QSize(Dots(50 * d), Dots(24 * d)));
    {
      // The painter must end before out.data() is read, or the SVG output would not be fully
      // written.
      QPainter painter(&page);
      TLabelRender(doc).PrintCell(&painter, 0, 0, d, d);
    }
    EXPECT_EQ(out.data().contains("<image"), invert);
  }
}

// The resolutions are 203, 300 and 600 dpi, so rounding is checked at three dot pitches.
INSTANTIATE_TEST_SUITE_P(Resolutions, ULabelRenderTest, ::testing::Values(203, 300, 600));

} // namespace
