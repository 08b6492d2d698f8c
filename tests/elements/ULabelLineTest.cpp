#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

#include "UFlatCell.h"
#include "elements/ULabelLine.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "model/UXmlNode.h"

namespace {

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

// A line from (x1, y1) to (x2, y2) millimetres; the document places new elements itself, so the ends
// are set once it holds the line.
TLabelLine* NewLine(TLabelPrint& doc, double x1, double y1, double x2, double y2, double width)
{
  auto* line = static_cast<TLabelLine*>(doc.AddItem(std::make_unique<TLabelLine>(&doc)));
  line->SetLeft(MM(x1));
  line->SetTop(MM(y1));
  line->SetRight(MM(x2));
  line->SetBottom(MM(y2));
  line->SetLineWidth(MM(width));
  return line;
}

class ULabelLineTest : public ::testing::Test {
protected:
  void SetUp() override { SetOneCellPaper(FDoc, 40_mm, 30_mm); }

  TLabelLine* AddLine(double x1, double y1, double x2, double y2, double width)
  {
    return NewLine(FDoc, x1, y1, x2, y2, width);
  }

  // Dots beyond column `from` (going right) that are dark in row y, stopping at the first light one.
  static int ReachRight(const TFlatCell& cell, int y, int from)
  {
    int n = 0;
    while (cell.Dark(from + n, y))
      ++n;
    return n;
  }
  static int ReachLeft(const TFlatCell& cell, int y, int from)
  {
    int n = 0;
    while (cell.Dark(from - n, y))
      ++n;
    return n;
  }

  TLabelPrint FDoc;
};

} // namespace

TEST_F(ULabelLineTest, NewLineRunsFromTenToTwentyWithTwoHandles)
{
  TLabelLine line(&FDoc);
  EXPECT_EQ(line.ClassName(), "TLabelLine");
  EXPECT_EQ(line.ItemRect(), QRectF(10, 10, 10, 10));
  EXPECT_EQ(line.LineWidth(), MM(0.5));
  EXPECT_EQ(line.PenStyle() + line.CapStart() + line.CapEnd() + line.CapDash(), 0);
  EXPECT_FALSE(line.IsRegularRect);
  EXPECT_TRUE(line.CanSizingLeftTop && line.CanSizingRightBottom);
  EXPECT_FALSE(line.CanSizingLeftBottom || line.CanSizingRightTop);
  EXPECT_FALSE(line.NeedsRasterCell());
}

// A solid line covers its length from the start dot up to the end dot and exactly its width across,
// at every resolution and page turn; a width that rounds to 0 dots draws one.
TEST_F(ULabelLineTest, SolidLinesCoverTheirLengthAndWidthInWholeDots)
{
  const struct {
    double x1, y1, x2, y2, width;
  } cases[] = {
    {5, 10, 25, 10, 0.5}, {5, 10, 25, 10, 0},   {5, 10, 25, 10, 0.1}, {5, 12.3, 31.7, 12.3, 0.37},
    {7, 4, 7, 26, 0.5},   {7.6, 4, 7.6, 26, 0}, {25, 20, 5, 20, 1},   {30, 26, 30, 3, 0.25},
  };
  for (const auto& c : cases)
    for (const TDpiTurn& at : EveryDpiAndTurn()) {
      TLabelPrint doc;
      SetOneCellPaper(doc, 40_mm, 30_mm);
      NewLine(doc, c.x1, c.y1, c.x2, c.y2, c.width);
      const TFlatCell cell(doc, at.Dpi, at.Turn);
      const double d = cell.D();
      const int w = std::max(1, Dots(d, c.width));
      const int x1 = Dots(d, c.x1), x2 = Dots(d, c.x2), y1 = Dots(d, c.y1), y2 = Dots(d, c.y2);
      const QRect expected = y1 == y2 ? QRect(QPoint(std::min(x1, x2), y1 - w / 2), QSize(std::abs(x2 - x1), w))
                                      : QRect(QPoint(x1 - w / 2, std::min(y1, y2)), QSize(w, std::abs(y2 - y1)));
      SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " w " << c.width
                                      << " at " << at.Dpi << " dpi turn " << at.Turn);
      EXPECT_EQ(cell.InkBox(), expected);
      EXPECT_EQ(cell.DarkIn(expected), expected.width() * expected.height());
    }
}

TEST_F(ULabelLineTest, ADiagonalLineKeepsToItsTrack)
{
  AddLine(5, 5, 35, 25, 0.5);
  for (const TDpiTurn& at : EveryDpiAndTurn()) {
    const TFlatCell cell(FDoc, at.Dpi, at.Turn);
    const double d = cell.D();
    SCOPED_TRACE(testing::Message() << at.Dpi << " dpi turn " << at.Turn);
    const QRect box = cell.InkBox();
    const QRect ends(QPoint(Dots(d, 5), Dots(d, 5)), QPoint(Dots(d, 35), Dots(d, 25)));
    EXPECT_LE((box.topLeft() - ends.topLeft()).manhattanLength(), 6);
    EXPECT_LE((box.bottomRight() - ends.bottomRight()).manhattanLength(), 6);
    // Across the line, at its middle, about its width is dark: w / cos of the slope along a column.
    const int x = Dots(d, 20);
    const int across = cell.DarkInColumn(x);
    const double expected = std::max(1, Dots(d, 0.5)) * std::hypot(30.0, 20.0) / 30.0;
    EXPECT_NEAR(across, expected, 1.5);
    EXPECT_TRUE(cell.Dark(x, Dots(d, 15)));
  }
}

// Caps beyond a horizontal line's end, measured on its middle row and on its edge rows.
TEST_F(ULabelLineTest, EndCapsHaveTheirOwnShape)
{
  enum TShape { Flat, Square, Round, Triangle };
  const struct {
    int cap;
    TShape shape;
  } cases[] = {{0, Flat}, {1, Square}, {2, Round}, {3, Triangle}, {4, Flat}};
  for (const auto& c : cases)
    for (const TDpiTurn& at : EveryDpiAndTurn()) {
      TLabelPrint doc;
      SetOneCellPaper(doc, 40_mm, 30_mm);
      TLabelLine* line = NewLine(doc, 10, 15, 30, 15, 1.5);
      line->SetCapStart(c.cap);
      line->SetCapEnd(c.cap);
      const TFlatCell cell(doc, at.Dpi, at.Turn);
      const double d = cell.D();
      const int w = Dots(d, 1.5);
      const int y = Dots(d, 15);
      const int x1 = Dots(d, 10);
      const int x2 = Dots(d, 30);
      SCOPED_TRACE(testing::Message() << "cap " << c.cap << " at " << at.Dpi << " dpi turn " << at.Turn);
      const int top = y - w / 2;
      const int bottom = top + w - 1;
      const int mid = ReachRight(cell, y, x2);
      const int edge = std::max(ReachRight(cell, top, x2), ReachRight(cell, bottom, x2));
      const int quarter = ReachRight(cell, top + w / 4, x2);
      // The start mirrors the end.
      EXPECT_NEAR(ReachLeft(cell, y, x1 - 1), mid, 1);
      switch (c.shape) {
      case Flat:
        EXPECT_EQ(mid, 0);
        EXPECT_EQ(edge, 0);
        break;
      case Square:
        EXPECT_EQ(mid, (w + 1) / 2);
        EXPECT_EQ(edge, (w + 1) / 2);
        break;
      case Round:
        EXPECT_NEAR(mid, w / 2, 1);
        EXPECT_LE(edge, w / 4);
        EXPECT_GT(quarter, w / 4);
        break;
      case Triangle:
        EXPECT_NEAR(mid, w / 2, 1);
        EXPECT_LE(edge, 1);
        EXPECT_NEAR(quarter, w / 4, 1);
        break;
      }
    }
}

// Anchors sit on the end point and are wider than the line; an arrow points away from the line and
// is drawn only where it is the cap.
TEST_F(ULabelLineTest, AnchorCapsAreWiderThanTheLineAtTheirEnd)
{
  const struct {
    int capStart, capEnd;
  } cases[] = {{0, 5}, {0, 6}, {0, 7}, {0, 8}, {8, 0}, {8, 8}};
  for (const auto& c : cases)
    for (const TDpiTurn& at : EveryDpiAndTurn()) {
      TLabelPrint doc;
      SetOneCellPaper(doc, 40_mm, 30_mm);
      TLabelLine* line = NewLine(doc, 10, 15, 30, 15, 0.5);
      line->SetCapStart(c.capStart);
      line->SetCapEnd(c.capEnd);
      const TFlatCell cell(doc, at.Dpi, at.Turn);
      const double d = cell.D();
      const int w = Dots(d, 0.5);
      const int s = 2 * w;
      const int x1 = Dots(d, 10);
      const int x2 = Dots(d, 30);
      SCOPED_TRACE(testing::Message() << c.capStart << "/" << c.capEnd << " at " << at.Dpi << " dpi turn " << at.Turn);
      auto across = [&](int x) { return cell.DarkInColumn(x); };
      for (const auto& [cap, x, inward] : {std::tuple{c.capStart, x1, 1}, std::tuple{c.capEnd, x2 - 1, -1}}) {
        switch (cap) {
        case 0:
          EXPECT_EQ(across(x), w);
          EXPECT_EQ(across(x - inward), 0);
          break;
        case 5: // a square of twice the width around the end
          EXPECT_NEAR(across(x), s, 1);
          EXPECT_NEAR(across(x - inward * (s / 2 - 1)), s, 1);
          break;
        case 6:
        case 7: // round and diamond: widest at the end point, narrower half way out
          EXPECT_NEAR(across(x), s, 2);
          EXPECT_LT(across(x - inward * (s / 2 - 1)), s - 1);
          EXPECT_GT(across(x - inward * (s / 2 - 2)), 0);
          break;
        case 8: // the arrow's point at the end, its base twice the width wide one arrow length inwards
          EXPECT_LE(across(x), 2);
          EXPECT_EQ(across(x - inward), 0);
          EXPECT_NEAR(across(x + inward * (s - 1)), s, 2);
          EXPECT_EQ(across(x + inward * (s + 2)), w);
          break;
        }
      }
    }
}

// Dashes and gaps are whole multiples of the pen width; dash caps shape the dash ends inside the
// dash, so the dashes keep their length along the line's middle.
TEST_F(ULabelLineTest, DashStylesRepeatTheirPatternInPenWidths)
{
  const struct {
    int style;
    int capDash;
    std::vector<int> pattern; // in pen widths
    int tolerance;            // the point of a triangle may fall on the centre of a dot at either end
  } cases[] = {
    {1, 0, {3, 1}, 0},       {2, 0, {1, 1}, 0}, {3, 0, {3, 1, 1, 1}, 0}, {4, 0, {3, 1, 1, 1, 1, 1}, 0},
    {1, 1, {3, 1}, 0},       {3, 2, {3, 1, 1, 1}, 2},
  };
  for (const auto& c : cases)
    for (const TDpiTurn& at : EveryDpiAndTurn()) {
      TLabelPrint doc;
      SetOneCellPaper(doc, 40_mm, 30_mm);
      TLabelLine* line = NewLine(doc, 5, 15, 35, 15, 0.5);
      line->SetPenStyle(c.style);
      line->SetCapDash(c.capDash);
      const TFlatCell cell(doc, at.Dpi, at.Turn);
      const double d = cell.D();
      const int w = Dots(d, 0.5);
      const int x1 = Dots(d, 5);
      const int y = Dots(d, 15);
      SCOPED_TRACE(testing::Message() << "style " << c.style << " cap " << c.capDash << " at " << at.Dpi
                                      << " dpi turn " << at.Turn);
      const std::vector<int> runs = cell.RowRuns(y, x1, x1 + 20 * w);
      ASSERT_GE(runs.size(), 2 * c.pattern.size());
      EXPECT_TRUE(cell.Dark(x1, y));
      for (size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_NEAR(runs[i], c.pattern[i % c.pattern.size()] * w, c.tolerance) << "run " << i;
      // A flat dash is full width at its end; a shaped one is not.
      EXPECT_EQ(cell.Dark(x1 + c.pattern[0] * w - 1, y - w / 2), c.capDash == 0);
    }
}

TEST_F(ULabelLineTest, ALineSavedWithNegativeWidthRunsLeftwards)
{
  TXmlDocument xml("TLabelLine");
  TXmlNode node = xml.Root();
  node.vecSetSonValue("Left", "30");
  node.vecSetSonValue("Top", "10");
  node.vecSetSonValue("Width", "-10");
  node.vecSetSonValue("Height", "0");
  TLabelLine* line = AddLine(0, 0, 0, 0, 0.5);
  line->Load4Node(node);
  EXPECT_EQ(line->Right(), 20_mm);
  const TFlatCell cell(FDoc, 203, 0);
  const double d = cell.D();
  const int w = Dots(d, 0.5);
  EXPECT_EQ(cell.InkBox(), QRect(QPoint(Dots(d, 20), Dots(d, 10) - w / 2), QSize(Dots(d, 30) - Dots(d, 20), w)));
}

TEST_F(ULabelLineTest, HitTestGrowsTheEndsBoxByOneMillimetre)
{
  TLabelLine* line = AddLine(10, 10, 30, 10, 0.5);
  const struct {
    double x, y;
    bool hit;
  } cases[] = {{20, 10, true},  {20, 9.1, true},  {20, 10.9, true},  {20, 9, false},
               {20, 11, false}, {9.1, 10, true},  {30.9, 10, true},  {31, 10, false}};
  for (const auto& c : cases)
    EXPECT_EQ(line->IsMatch(MM(c.x), MM(c.y)), c.hit) << c.x << "," << c.y;
  TLabelLine* backwards = AddLine(30, 20, 10, 5, 0.5);
  EXPECT_TRUE(backwards->IsMatch(MM(9.5), MM(4.5)));
  EXPECT_FALSE(backwards->IsMatch(MM(31), MM(12)));
}

TEST_F(ULabelLineTest, KeysRoundTripAndDefaults)
{
  TLabelLine* line = AddLine(30, 20, 10, 5, 0.37);
  line->SetPenStyle(3);
  line->SetCapStart(8);
  line->SetCapEnd(6);
  line->SetCapDash(2);
  TXmlDocument xml("TLabelLine");
  line->Save2Node(xml.Root());
  QStringList names;
  for (const TXmlNode& n : xml.Root().Children())
    names << n.Name();
  EXPECT_EQ(names.mid(11), QStringList({"LineWidth", "PenStyle", "CapStart", "CapEnd", "CapDash"}));
  TLabelLine back(&FDoc);
  back.Load4Node(xml.Root());
  EXPECT_EQ(back.ItemRect(), line->ItemRect());
  EXPECT_EQ(back.LineWidth(), MM(0.37));
  EXPECT_EQ(back.PenStyle(), 3);
  EXPECT_EQ(back.CapStart(), 8);
  EXPECT_EQ(back.CapEnd(), 6);
  EXPECT_EQ(back.CapDash(), 2);

  for (const char* width : {"", "thick"}) {
    TXmlDocument bare("TLabelLine");
    if (*width)
      bare.Root().vecSetSonValue("LineWidth", width);
    TLabelLine read(&FDoc);
    read.SetCapEnd(4);
    read.Load4Node(bare.Root());
    EXPECT_EQ(read.LineWidth(), MM(0.5)) << width;
    EXPECT_EQ(read.CapEnd(), 0);
  }
}

TEST_F(ULabelLineTest, CopyShiftsBothEndsAndKeepsThePen)
{
  TLabelLine* line = AddLine(30, 20, 10, 5, 0.3);
  line->SetName("Line7");
  line->SetOrder(4);
  line->SetPenStyle(2);
  line->SetCapStart(3);
  line->SetCapEnd(7);
  line->SetCapDash(1);
  const std::unique_ptr<TLabelItem> item = line->Copy();
  auto* copy = dynamic_cast<TLabelLine*>(item.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Line7");
  EXPECT_EQ(copy->Order(), 4);
  EXPECT_EQ(copy->ItemRect(), QRectF(QPointF(35, 25), QPointF(15, 10)));
  EXPECT_EQ(copy->LineWidth(), MM(0.3));
  EXPECT_EQ(copy->PenStyle(), 2);
  EXPECT_EQ(copy->CapStart(), 3);
  EXPECT_EQ(copy->CapEnd(), 7);
  EXPECT_EQ(copy->CapDash(), 1);
}

TEST_F(ULabelLineTest, PrinterCommandGivesEndsAndWidth)
{
  const struct {
    double x1, y1, x2, y2, width;
    float dx;
    const char* cmd;
  } cases[] = {
    {10, 5, 30, 5, 0.2, 8, "LINE 80 40 240 40 2\r\n"},
    {10, 5, 30, 5, 0.1, 8, "LINE 80 40 240 40 1\r\n"},
    {10, 5, 30, 5, 0, 8, "LINE 80 40 240 40 1\r\n"},
    {10, -2, 30, 5, 0.5, 8, "LINE 80 0 240 40 4\r\n"},
    {-3, 5, 30, -1, 0.5, 8, "LINE -24 40 240 0 4\r\n"},
    {30, 20, 10, 5, 0.5, 203 / 25.4f, "LINE 240 160 80 40 4\r\n"},
  };
  for (const auto& c : cases) {
    TLabelLine* line = AddLine(c.x1, c.y1, c.x2, c.y2, c.width);
    QString sb = "X";
    line->ConvertToCmd(sb, c.dx, TLength(), TLength());
    EXPECT_EQ(sb.toStdString(), std::string("X") + c.cmd);
  }
}

TEST_F(ULabelLineTest, PrinterCommandTakesTheCellOffset)
{
  FDoc.FDPI = 203;
  FDoc.FLeft = 2_mm;
  FDoc.FTop = 1_mm;
  AddLine(10, 5, 30, 5, 0.5);
  EXPECT_TRUE(FDoc.ConvertToCmd().contains("\r\nLINE 96 48 256 48 4\r\nFORM\r\n"));
}

// Only the part of a line near the device is built, so a dotted line of any length draws at once and
// keeps its pattern where it is seen.
TEST_F(ULabelLineTest, AHugeDottedLineDrawsInBoundedTime)
{
  TLabelLine* line = AddLine(-1e6, 15, 1e6, 15, 0.25);
  line->SetPenStyle(2);
  QElapsedTimer timer;
  timer.start();
  const TFlatCell cell(FDoc, 300, 0);
  EXPECT_LT(timer.elapsed(), 20000);
  const int w = Dots(cell.D(), 0.25);
  const std::vector<int> runs = cell.RowRuns(Dots(cell.D(), 15), 0, cell.Width());
  ASSERT_GT(runs.size(), 100u);
  EXPECT_EQ(runs[1], w);
  EXPECT_EQ(runs[2], w);
}
