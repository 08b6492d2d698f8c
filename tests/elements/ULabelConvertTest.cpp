/*
 * Tests the convert block, an element that turns dark dots light and light dots dark inside its
 * rectangle. Each test builds a document on 60 x 30 mm one-cell paper, rasterises it with
 * TFlatCell at every dpi and turn from EveryDpiAndTurn, and compares dark dots with rectangles
 * that BlockDots converts from millimetres. Elements added before a block lie beneath it and are
 * inverted, while elements added after it draw normally. The inverted barcode is also checked with
 * ZXingReader after reversing the picture.
 */
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "UFlatCell.h"
#include "elements/ULabelBar1D.h"
#include "elements/ULabelConvert.h"
#include "elements/ULabelRect.h"
#include "elements/ULabelText.h"
#include "model/ULabelPrint.h"
#include "tests/barcode/Barcode2DDecode.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

// Elements are placed once the document holds them, as the document places new elements itself.
template <class T> T* AddAt(TLabelPrint& doc, double l, double t, double r, double b)
{
  // AddItem returns a base pointer to the item just made, so the static_cast back to T is exact.
  auto* item = static_cast<T*>(doc.AddItem(std::make_unique<T>(&doc)));
  item->SetLeft(MM(l));
  item->SetTop(MM(t));
  item->SetRight(MM(r));
  item->SetBottom(MM(b));
  return item;
}

TLabelText* AddText(TLabelPrint& doc)
{
  auto* text = static_cast<TLabelText*>(doc.AddItem(std::make_unique<TLabelText>(&doc)));
  text->SetFontName("DejaVu Sans");
  text->SetFontWeight(800);
  text->SetText("INVERT 42");
  // The box is sized to the text first, and OffsetTo then moves it to 6, 8 mm at that size.
  text->ChangeSizeByFontSize();
  text->OffsetTo(6_mm, 8_mm);
  return text;
}

TLabelBar1D* AddBarcode(TLabelPrint& doc)
{
  auto* bar = AddAt<TLabelBar1D>(doc, 8, 6, 48, 22);
  bar->SetText("VANTREL-2026");
  bar->SetShowText(false);
  return bar;
}

// Where a block inverts, the cell with it is the inverse of the cell without; elsewhere the two agree.
void ExpectInvertedWithin(const TFlatCell& without, const TFlatCell& with, const QRect& block)
{
  int wrong = 0;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x)
      wrong += with.Dark(x, y) != (without.Dark(x, y) != block.contains(x, y));
  EXPECT_EQ(wrong, 0);
}

QRect BlockDots(double d, double l, double t, double r, double b)
{
  // QRect corners are inclusive, hence the -1. If Dots gives 80 and 400 for left and right, the
  // rectangle spans 80..399, 320 dots wide.
  return QRect(QPoint(Dots(d, l), Dots(d, t)), QPoint(Dots(d, r) - 1, Dots(d, b) - 1));
}

class ULabelConvertTest : public ::testing::Test {
protected:
  void SetUp() override { SetOneCellPaper(FDoc, 60_mm, 30_mm); }

  TLabelPrint FDoc;
};

} // namespace

TEST_F(ULabelConvertTest, NewBlockAsksForARasterCell)
{
  TLabelConvert block(&FDoc);
  EXPECT_EQ(block.ClassName(), "TLabelConvert");
  // These are ItemRect's default numbers for a block that has not been placed.
  EXPECT_EQ(block.ItemRect(), QRectF(10, 10, 30, 20));
  EXPECT_TRUE(block.IsRegularRect);
  EXPECT_TRUE(block.CanSizingLeftBottom && block.CanSizingRightTop);
  EXPECT_TRUE(block.NeedsRasterCell());
  QString cmd;
  // No printer command is produced, because the block reaches the page only through the raster
  // cell.
  block.ConvertToCmd(cmd, 8, TLength(), TLength());
  EXPECT_TRUE(cmd.isEmpty());
}

TEST_F(ULabelConvertTest, ABlockAlonePrintsSolidBlack)
{
  AddAt<TLabelConvert>(FDoc, 10.3, 5.1, 41.7, 22.9);
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    const QRect block = BlockDots(cell.D(), 10.3, 5.1, 41.7, 22.9);
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    // The ink box equal to the block shows nothing outside the block is dark.
    EXPECT_EQ(cell.InkBox(), block);
    EXPECT_EQ(cell.DarkIn(block), block.width() * block.height());
  }
}

// A block inverts exactly what lies beneath it, a text as a filled shape; an element above the block
// draws normally over it.
TEST_F(ULabelConvertTest, ABlockInvertsWhatLiesBeneathIt)
{
  const std::function<void(TLabelPrint&)> beneath[] = {
    [](TLabelPrint& doc) { AddText(doc); },
    [](TLabelPrint& doc) { AddBarcode(doc); },
    [](TLabelPrint& doc) {
      auto* shape = AddAt<TLabelRect>(doc, 5, 5, 30, 25);
      shape->SetIsFill(true);
      shape->SetRectShape(2);
    },
  };
  for (const auto& add : beneath)
    for (const TDpiTurn& at : EveryDpiAndTurn()) {
      // A fresh document per case adds the element first, so the block that follows lies above it
      // in drawing order.
      TLabelPrint doc;
      SetOneCellPaper(doc, 60_mm, 30_mm);
      add(doc);
      const TFlatCell without(doc, at.Dpi, at.Turn);
      // Half of the elements beneath, and some empty label beside them.
      AddAt<TLabelConvert>(doc, 20, 2, 55, 20);
      const TFlatCell with(doc, at.Dpi, at.Turn);
      SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
      // This guard keeps the inversion check from passing vacuously: the block must cover some
      // ink.
      EXPECT_GT(without.DarkIn(BlockDots(with.D(), 20, 2, 55, 20)), 0);
      ExpectInvertedWithin(without, with, BlockDots(with.D(), 20, 2, 55, 20));
    }
}

// A text drawn after the block keeps its black on white over the block.
TEST_F(ULabelConvertTest, AnElementAboveTheBlockIsNotInverted)
{
  AddAt<TLabelConvert>(FDoc, 4, 4, 56, 26);
  AddText(FDoc);
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    TLabelPrint alone;
    SetOneCellPaper(alone, 60_mm, 30_mm);
    AddText(alone);
    const TFlatCell textOnly(alone, at.Dpi, at.Turn);
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    const QRect block = BlockDots(cell.D(), 4, 4, 56, 26);
    const QRect ink = textOnly.InkBox();
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    // The text must lie wholly inside the block and have more than 100 dark dots, so an unchanged
    // comparison means something.
    ASSERT_TRUE(block.contains(ink));
    ASSERT_GT(textOnly.DarkIn(ink), 100);
    int differ = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x)
        differ += cell.Dark(x, y) != textOnly.Dark(x, y);
    EXPECT_EQ(differ, 0);
    // A 20 x 20 dot square at the block's top-left corner, 400 dots, stays solid; the text starts
    // further in at 6, 8 mm.
    EXPECT_EQ(cell.DarkIn(QRect(block.topLeft(), QSize(20, 20))), 400);
    EXPECT_EQ(cell.InkBox(), block);
  }
}

TEST_F(ULabelConvertTest, OverlappingBlocksCancel)
{
  AddAt<TLabelConvert>(FDoc, 5, 5, 30, 20);
  AddAt<TLabelConvert>(FDoc, 20, 10, 50, 25);
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    const QRect a = BlockDots(cell.D(), 5, 5, 30, 20);
    const QRect b = BlockDots(cell.D(), 20, 10, 50, 25);
    const QRect both = a & b;
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    EXPECT_EQ(cell.DarkIn(both), 0);
    // The dots in both blocks are counted twice in the sum and are light, so they are subtracted
    // twice. For example, 100 + 100 - 2 * 16 gives 168 dark dots for two 10 x 10 blocks
    // overlapping 4 x 4.
    EXPECT_EQ(cell.DarkIn(a | b), a.width() * a.height() + b.width() * b.height() - 2 * both.width() * both.height());
    EXPECT_EQ(cell.InkBox(), a | b);
  }
}

// A block over a whole barcode and its quiet zone prints the reversed symbol: turned back to black on
// white, it reads as the barcode's value.
TEST_F(ULabelConvertTest, AnInvertedBarcodeReadsAsTheReversedSymbol)
{
  AddBarcode(FDoc);
  AddAt<TLabelConvert>(FDoc, 1, 1, 59, 29);
  QTemporaryDir dir;
  std::vector<TProgramRun> reads;
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    // The block covers nearly the whole label, so more than half the dots must be dark.
    ASSERT_GT(cell.DarkIn(QRect(0, 0, cell.Width(), cell.Height())), cell.Width() * cell.Height() / 2);
    QImage reversed = cell.Image();
    // The reader expects dark bars on a light ground, so the picture is turned back before saving.
    reversed.invertPixels();
    const QString png = QDir(dir.path()).filePath(QString("bar-%1-%2.png").arg(at.Dpi).arg(at.Turn));
    ASSERT_TRUE(reversed.save(png));
    reads.emplace_back("ZXingReader", QStringList{png});
  }
  RunSideBySide(reads);
  for (const TProgramRun& r : reads)
    EXPECT_EQ(ParseZXingOutput(r.Out).Bytes, "VANTREL-2026") << qPrintable(r.Args.join(' '));
}

TEST_F(ULabelConvertTest, CopyShiftsTheBlock)
{
  TLabelConvert* block = AddAt<TLabelConvert>(FDoc, 5, 5, 30, 20);
  block->SetName("ConvertBox2");
  block->SetOrder(3);
  const std::unique_ptr<TLabelItem> item = block->Copy();
  ASSERT_NE(dynamic_cast<TLabelConvert*>(item.get()), nullptr);
  EXPECT_EQ(item->Name(), "ConvertBox2");
  EXPECT_EQ(item->Order(), 3);
  // The copy's rectangle is moved by 5 in both axes from the original, and its name and order are
  // kept.
  EXPECT_EQ(item->ItemRect(), QRectF(QPointF(10, 10), QPointF(35, 25)));
}
