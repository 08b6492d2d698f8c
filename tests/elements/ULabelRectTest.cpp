#include <QElapsedTimer>
#include <functional>
#include <QDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UFlatCell.h"
#include "elements/ULabelRect.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

struct TShapeCase {
  int shape;
  int penStyle;
  double width;
  bool fill;
  double radius;
};

// A shape over (8, 6)-(32, 24) mm; the document places new elements itself, so the rectangle is set
// once it holds the shape.
TLabelRect* NewShape(TLabelPrint& doc, const TShapeCase& c)
{
  auto* rect = static_cast<TLabelRect*>(doc.AddItem(std::make_unique<TLabelRect>(&doc)));
  rect->SetLeft(8_mm);
  rect->SetTop(6_mm);
  rect->SetRight(32_mm);
  rect->SetBottom(24_mm);
  rect->SetRectShape(c.shape);
  rect->SetPenStyle(c.penStyle);
  rect->SetLineWidth(MM(c.width));
  rect->SetIsFill(c.fill);
  rect->SetRadius(MM(c.radius));
  return rect;
}

// The shape drawn at every resolution and page turn; the check gets the cell, the rectangle's edges
// in dots and the pen width in dots.
void ForEveryCell(const TShapeCase& c, const std::function<void(const TFlatCell&, const QRect&, int)>& check)
{
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    TLabelPrint doc;
    SetOneCellPaper(doc, 40_mm, 30_mm);
    NewShape(doc, c);
    const TFlatCell cell(doc, at.Dpi, at.Turn);
    const double d = cell.D();
    const QRect box(QPoint(Dots(d, 8), Dots(d, 6)), QPoint(Dots(d, 32) - 1, Dots(d, 24) - 1));
    SCOPED_TRACE(testing::Message() << "shape " << c.shape << " pen " << c.penStyle << " width " << c.width
                                    << " fill " << c.fill << " at " << at.Dpi << " dpi turn " << at.Turn);
    check(cell, box, std::max(1, Dots(d, c.width)));
  }
}

} // namespace

class ULabelRectTest : public ::testing::Test {
protected:
  void SetUp() override { SetOneCellPaper(FDoc, 40_mm, 30_mm); }

  TLabelPrint FDoc;
};

TEST_F(ULabelRectTest, NewShapeIsAnOutlinedRectangle)
{
  TLabelRect rect(&FDoc);
  EXPECT_EQ(rect.ClassName(), "TLabelRect");
  EXPECT_EQ(rect.ItemRect(), QRectF(10, 10, 10, 10));
  EXPECT_EQ(rect.LineWidth(), MM(0.5));
  EXPECT_EQ(rect.PenStyle(), 0);
  EXPECT_EQ(rect.RectShape(), 0);
  EXPECT_EQ(rect.Radius(), 2_mm);
  EXPECT_FALSE(rect.IsFill());
  EXPECT_TRUE(rect.IsRegularRect);
  EXPECT_TRUE(rect.CanSizingLeftBottom && rect.CanSizingRightTop);
  EXPECT_FALSE(rect.NeedsRasterCell());
}

// A one-dot outline covers exactly the rectangle's edge dots; an inside frame keeps a wide pen within
// the rectangle; any other pen grows the outline by half its width on each side.
TEST_F(ULabelRectTest, RectangleOutlinesFallOnWholeDots)
{
  for (int shape : {0, 7})
    ForEveryCell({shape, 0, 0, false, 0}, [](const TFlatCell& cell, const QRect& box, int) {
      EXPECT_EQ(cell.InkBox(), box);
      const int edge = 2 * (box.width() + box.height()) - 4;
      EXPECT_EQ(cell.DarkIn(box), edge);
      EXPECT_EQ(cell.DarkIn(box.adjusted(1, 1, -1, -1)), 0);
    });
  ForEveryCell({0, 6, 0.8, false, 0}, [](const TFlatCell& cell, const QRect& box, int w) {
    EXPECT_EQ(cell.InkBox(), box);
    const QRect inner = box.adjusted(w, w, -w, -w);
    EXPECT_EQ(cell.DarkIn(box), box.width() * box.height() - inner.width() * inner.height());
  });
  ForEveryCell({0, 0, 0.8, false, 0}, [](const TFlatCell& cell, const QRect& box, int w) {
    const QRect outer = box.adjusted(-(w / 2), -(w / 2), w / 2, w / 2);
    const QRect inner = outer.adjusted(w, w, -w, -w);
    EXPECT_EQ(cell.InkBox(), outer);
    EXPECT_EQ(cell.DarkIn(outer), outer.width() * outer.height() - inner.width() * inner.height());
  });
}

TEST_F(ULabelRectTest, FilledShapesAreSolid)
{
  ForEveryCell({0, 6, 0.5, true, 0}, [](const TFlatCell& cell, const QRect& box, int) {
    EXPECT_EQ(cell.InkBox(), box);
    EXPECT_EQ(cell.DarkIn(box), box.width() * box.height());
  });
  // Without an outline the fill alone covers the rectangle.
  ForEveryCell({0, 5, 0.5, true, 0}, [](const TFlatCell& cell, const QRect& box, int) {
    EXPECT_EQ(cell.InkBox(), box);
    EXPECT_EQ(cell.DarkIn(box), box.width() * box.height());
  });
  // A filled ellipse: solid inside, its bounding box's corners left white, its edge midpoints black.
  ForEveryCell({2, 5, 0.3, true, 0}, [](const TFlatCell& cell, const QRect& box, int) {
    const QPoint c = box.center();
    EXPECT_EQ(cell.DarkIn(QRect(c - QPoint(20, 20), QSize(41, 41))), 41 * 41);
    for (const QPoint& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
      EXPECT_FALSE(cell.Dark(corner.x(), corner.y()));
    EXPECT_TRUE(cell.Dark(c.x(), box.top()));
    EXPECT_TRUE(cell.Dark(box.left(), c.y()));
    EXPECT_TRUE(cell.InkBox().isValid() && box.contains(cell.InkBox()));
    // pi / 4 of the box, within a row's worth of dots.
    EXPECT_NEAR(cell.DarkIn(box), box.width() * box.height() * 3.14159265 / 4, box.width());
  });
}

TEST_F(ULabelRectTest, NoOutlineAndNoFillDrawsNothing)
{
  ForEveryCell({0, 5, 0.5, false, 0}, [](const TFlatCell& cell, const QRect&, int) {
    EXPECT_TRUE(cell.InkBox().isEmpty());
  });
}

// The corner size is the width of the ellipse that rounds a corner: a corner of 4 mm leaves the
// corner dot white and keeps the edges straight beyond 2 mm; a size below half a dot gives a plain
// rectangle.
TEST_F(ULabelRectTest, RoundedCornersFollowTheCornerSize)
{
  ForEveryCell({1, 0, 0, false, 4}, [](const TFlatCell& cell, const QRect& box, int) {
    const int r = Dots(cell.D(), 2);
    for (const QPoint& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
      EXPECT_FALSE(cell.Dark(corner.x(), corner.y()));
    EXPECT_EQ(cell.InkBox(), box);
    // The top edge is straight from one corner's end to the other's.
    EXPECT_EQ(cell.DarkIn(QRect(box.left() + r, box.top(), box.width() - 2 * r, 1)), box.width() - 2 * r);
    EXPECT_LT(cell.DarkIn(QRect(box.left(), box.top(), r, 1)), r / 2);
  });
  for (int dpi : {200, 203}) {
    TLabelPrint doc;
    SetOneCellPaper(doc, 40_mm, 30_mm);
    NewShape(doc, {1, 0, 0, false, 0.05});
    const TFlatCell cell(doc, dpi, 0);
    const QRect box(QPoint(Dots(cell.D(), 8), Dots(cell.D(), 6)), QPoint(Dots(cell.D(), 32) - 1, Dots(cell.D(), 24) - 1));
    EXPECT_TRUE(cell.Dark(box.left(), box.top())) << dpi;
    EXPECT_TRUE(cell.Dark(box.right(), box.bottom())) << dpi;
  }
}

// Dashed outlines break the edge into dashes and gaps of whole pen widths.
TEST_F(ULabelRectTest, DashedOutlinesAlternate)
{
  for (int style : {1, 2, 3, 4})
    ForEveryCell({0, style, 0.25, false, 0}, [](const TFlatCell& cell, const QRect& box, int w) {
      // Away from the corners, where the sides' pens meet.
      const std::vector<int> runs = cell.RowRuns(box.top(), box.left() + 2 * w, box.right() - 2 * w);
      ASSERT_GE(runs.size(), 6u);
      for (size_t i = 1; i + 1 < runs.size(); ++i)
        EXPECT_EQ(runs[i] % w, 0) << "run " << i << " of " << runs[i];
      EXPECT_LT(cell.DarkIn(box), 2 * (box.width() + box.height()) * w * 4 / 5);
    });
}

// Dashes of a shape far larger than the device cost no more than the part that can be seen.
TEST_F(ULabelRectTest, AHugeDashedShapeDrawsInBoundedTime)
{
  TLabelRect* rect = NewShape(FDoc, {0, 2, 0.1, false, 0});
  rect->SetLeft(MM(-1e6));
  rect->SetRight(MM(1e6));
  QElapsedTimer timer;
  timer.start();
  const TFlatCell cell(FDoc, 300, 0);
  EXPECT_LT(timer.elapsed(), 20000);
  EXPECT_GT(cell.DarkInRow(Dots(cell.D(), 6)), 0);
}

TEST_F(ULabelRectTest, KeysRoundTripAndDefaults)
{
  TLabelRect* rect = NewShape(FDoc, {1, 3, 0.37, true, 1.25});
  TXmlDocument xml("TLabelRect");
  rect->Save2Node(xml.Root());
  QStringList names;
  for (const TXmlNode& n : xml.Root().Children())
    names << n.Name();
  EXPECT_EQ(names.mid(11), QStringList({"LineWidth", "PenStyle", "RectShape", "Radius", "IsFill"}));
  TLabelRect back(&FDoc);
  back.Load4Node(xml.Root());
  EXPECT_EQ(back.ItemRect(), rect->ItemRect());
  EXPECT_EQ(back.LineWidth(), MM(0.37));
  EXPECT_EQ(back.PenStyle(), 3);
  EXPECT_EQ(back.RectShape(), 1);
  EXPECT_EQ(back.Radius(), MM(1.25));
  EXPECT_TRUE(back.IsFill());

  // An entry without the keys: a 0.5 mm pen, no corner size (unlike a new shape) and no fill.
  TXmlDocument bare("TLabelRect");
  bare.Root().vecSetSonValue("LineWidth", "wide");
  TLabelRect read(&FDoc);
  read.SetIsFill(true);
  read.Load4Node(bare.Root());
  EXPECT_EQ(read.LineWidth(), MM(0.5));
  EXPECT_EQ(read.Radius(), TLength());
  EXPECT_FALSE(read.IsFill());
}

TEST_F(ULabelRectTest, CopyShiftsTheShapeAndKeepsItsProperties)
{
  TLabelRect* rect = NewShape(FDoc, {2, 4, 0.3, true, 1.5});
  rect->SetName("Shape3");
  rect->SetOrder(2);
  const std::unique_ptr<TLabelItem> item = rect->Copy();
  auto* copy = dynamic_cast<TLabelRect*>(item.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Shape3");
  EXPECT_EQ(copy->Order(), 2);
  EXPECT_EQ(copy->ItemRect(), QRectF(QPointF(13, 11), QPointF(37, 29)));
  EXPECT_EQ(copy->RectShape(), 2);
  EXPECT_EQ(copy->PenStyle(), 4);
  EXPECT_EQ(copy->LineWidth(), MM(0.3));
  EXPECT_EQ(copy->Radius(), MM(1.5));
  EXPECT_TRUE(copy->IsFill());
}

TEST_F(ULabelRectTest, ShapesHaveNoPrinterCommand)
{
  const QString empty = FDoc.ConvertToCmd();
  NewShape(FDoc, {2, 0, 0.5, true, 0});
  EXPECT_EQ(FDoc.ConvertToCmd(), empty);
}

// A dash-dot rectangle starts its pattern at every corner: each side begins with a whole dash where
// its pen enters the corner, never with a fragment of one.
TEST_F(ULabelRectTest, DashDotStartsItsPatternAtEveryCorner)
{
  for (int dpi : {203, 300, 600}) {
    TLabelPrint doc;
    SetOneCellPaper(doc, 40_mm, 30_mm);
    NewShape(doc, {0, 3, 0.3, false, 0});
    const TFlatCell cell(doc, dpi, 0);
    const double d = cell.D();
    const QRect box(QPoint(Dots(d, 8), Dots(d, 6)), QPoint(Dots(d, 32) - 1, Dots(d, 24) - 1));
    const int w = std::max(1, Dots(d, 0.3));
    SCOPED_TRACE(testing::Message() << dpi << " dpi, pen " << w);
    // The first run of dark dots along a side, read on a line inside its pen from just outside the corner.
    const auto firstRun = [&cell, w](QPoint from, QPoint step) {
      QPoint p = from - step * w;
      for (int i = 0; i < 2 * w && !cell.Dark(p.x(), p.y()); ++i)
        p += step;
      int n = 0;
      for (; cell.Dark(p.x(), p.y()); p += step)
        ++n;
      return n;
    };
    EXPECT_GE(firstRun(box.topLeft(), {1, 0}), 5 * w / 2) << "top side from the top-left corner";
    EXPECT_GE(firstRun(box.topRight(), {0, 1}), 5 * w / 2) << "right side from the top-right corner";
    EXPECT_GE(firstRun(box.bottomRight(), {-1, 0}), 5 * w / 2) << "bottom side from the bottom-right corner";
    EXPECT_GE(firstRun(box.bottomLeft(), {0, -1}), 5 * w / 2) << "left side from the bottom-left corner";
    if (dpi == 300) {
      EXPECT_TRUE(cell.Image().save(QDir(BinDir()).filePath("../vantrel-dash-dot-corners.png")));
    }
  }
}
