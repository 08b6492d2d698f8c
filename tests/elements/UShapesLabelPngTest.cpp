#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UFlatCell.h"
#include "elements/ULabelConvert.h"
#include "elements/ULabelGrid.h"
#include "elements/ULabelLine.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"
#include "tests/barcode/Barcode2DDecode.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

template <class T> T* AddAt(TLabelPrint& doc, double l, double t, double r, double b)
{
  auto* item = static_cast<T*>(doc.AddItem(std::make_unique<T>(&doc)));
  item->SetLeft(MM(l));
  item->SetTop(MM(t));
  item->SetRight(MM(r));
  item->SetBottom(MM(b));
  return item;
}

} // namespace

// A label file holding a dashed arrow line, a rounded rectangle, a filled ellipse, an inverted block
// over a text and a simple table, printed from the command line by label-png.
TEST(UShapesLabelPngTest, LabelPngPrintsEveryShapeElement)
{
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("shapes.mpt");
  {
    TLabelPrint doc;
    SetOneCellPaper(doc, 60_mm, 40_mm);
    auto* line = AddAt<TLabelLine>(doc, 5, 35, 55, 35);
    line->SetPenStyle(1);
    line->SetCapEnd(8);
    auto* frame = AddAt<TLabelRect>(doc, 3, 3, 57, 30);
    frame->SetRectShape(1);
    frame->SetRadius(4_mm);
    auto* dot = AddAt<TLabelRect>(doc, 40, 8, 52, 20);
    dot->SetRectShape(2);
    dot->SetIsFill(true);
    auto* text = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
    text->SetFontName("DejaVu Sans");
    text->SetText("SHAPES");
    text->ChangeSizeByFontSize();
    text->OffsetTo(6_mm, 10_mm);
    AddAt<TLabelConvert>(doc, 6, 8, 20, 20);
    auto* grid = static_cast<TLabelGrid*>(doc.AddItem(std::make_unique<TLabelGrid>(&doc)));
    grid->SetColumnWidths("5,5");
    grid->SetRowHeights("4");
    grid->OffsetTo(24_mm, 20_mm);
    doc.SaveToFile(file);
  }
  const QString png = QDir(BinDir()).filePath("label-png-shapes.png");
  std::vector<TProgramRun> runs{{BinDir() + "/label-png", {file, png, "dpi=203"}}};
  RunSideBySide(runs);
  ASSERT_EQ(runs[0].Exit, 0) << runs[0].Err.constData();
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  const double d = 203 / 25.4;
  const int margin = Dots(d, 5);
  auto dark = [&](double x, double y) { return qGray(image.pixel(margin + Dots(d, x), margin + Dots(d, y))) < 128; };
  EXPECT_EQ(image.size(), QSize(Dots(d, 60), Dots(d, 40)) + QSize(2 * margin, 2 * margin));
  EXPECT_TRUE(dark(46, 14));     // the ellipse's middle
  EXPECT_FALSE(dark(40.2, 8.2)); // outside the ellipse, in its box's corner
  EXPECT_TRUE(dark(30, 3));      // the frame's top edge
  EXPECT_FALSE(dark(3, 3));      // its rounded corner
  EXPECT_TRUE(dark(6.2, 8.2));   // the block's corner, black over an empty label
  EXPECT_TRUE(dark(5.1, 35));    // the line's first dash
  EXPECT_TRUE(dark(54.4, 35));   // the arrow head
  EXPECT_TRUE(dark(29, 22));     // the table's inner line
  EXPECT_FALSE(dark(26.5, 22));  // inside its first cell
}
