/*
 * Tests for laying out rotated text with LayoutRotatedText and painting it with DrawRotatedText.
 * The layout returns the broken lines, the block size the text needs, the laid-out rectangle and
 * the overhang and truncation flags, and the tests compare these with extents measured the same
 * way the layout measures them. Painting tests draw on a grey image and find the white line cells
 * and the glyph ink as pixel bounding boxes. They check those boxes against cells built from a
 * reference point that is worked out per direction and per alignment. Odd directions run the line
 * vertically, so width and height swap roles there.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "elements/UTextLayout.h"
#include "model/UTextWrap.h"

namespace {

// Grey is the background and white the painted cells, so any pixel that is neither, anti-aliased
// edges included, counts as ink.
const QRgb KGrey = qRgb(128, 128, 128);
const QRgb KWhite = qRgb(255, 255, 255);

// Every test builds its font here, so only height, direction and the fields a test sets afterwards
// differ from the type's defaults.
TRotatedTextFont TestFont(int height, int direction = 0)
{
  TRotatedTextFont font;
  font.FaceName = QStringLiteral("DejaVu Sans");
  font.FontHeight = height;
  font.Direction = direction;
  return font;
}

// Extent along a line as the layout measures it.
int Extent(const QString& text, const TRotatedTextFont& font)
{
  // The character space goes into the extent through the same call the layout uses. With CharSpace
  // 3, four characters measure 12 more, as the character-space test expects.
  return TextExtentWithExtra(text, QFontMetricsF(font.ToQFont()), font.CharSpace);
}

// Height of one line's cell as the layout measures it.
int CellHeight(const TRotatedTextFont& font)
{
  // Automatic width and height in a large box make the block as big as one line needs. Across the
  // line that is NeedHeight for directions 0 and 2, and NeedWidth for 1 and 3, where the line runs
  // vertically.
  const auto layout = LayoutRotatedText({"A"}, {0, 0, 1000, 1000}, font, true, true, false);
  return font.Direction % 2 == 0 ? layout.NeedHeight : layout.NeedWidth;
}

QRect BoxOfPixels(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
  // A null QRect united with a pixel gives that pixel, so the result is the bounding box of the
  // matching pixels, or a null rectangle if none match.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (wanted(image.pixel(x, y)))
        box |= QRect(x, y, 1, 1);
  return box;
}

// Pixels that are neither the background nor white: the glyphs' ink.
QRect InkBox(const QImage& image)
{
  return BoxOfPixels(image, [](QRgb c) { return c != KGrey && c != KWhite; });
}

// Each line's cell is painted opaque white, so on grey the white pixels show exactly where it lies.
QRect WhiteBox(const QImage& image)
{
  return BoxOfPixels(image, [](QRgb c) { return c == KWhite; });
}

// The image is filled grey before painting, so every white pixel afterwards comes from
// DrawRotatedText.
QImage Draw(const QStringList& lines, const TDotRect& rect, const TRotatedTextFont& font, int HAlign, int VAlign,
            QSize size = {400, 400})
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(KGrey);
  QPainter painter(&image);
  DrawRotatedText(&painter, lines, rect, font, HAlign, VAlign);
  return image;
}

int Round(double v)
{
  // nearbyint uses the default rounding mode, which rounds halves to even: 80.5 gives 80 and 81.5
  // gives 82.
  return static_cast<int>(std::nearbyint(v));
}

// The rotated cell of a line whose reference point is p: along the line cx, across it cy.
QRect CellAt(int direction, QPoint p, int cx, int cy)
{
  // The cell hangs off p in the direction the line runs. For direction 1 it lies above p and to
  // its right, for 2 above and to the left, for 3 below and to the left. In direction 0 it starts
  // at p.
  switch (direction) {
  case 1:
    return QRect(p.x(), p.y() - cx, cy, cx);
  case 2:
    return QRect(p.x() - cx, p.y() - cy, cx, cy);
  case 3:
    return QRect(p.x() - cy, p.y(), cy, cx);
  default:
    return QRect(p.x(), p.y(), cx, cy);
  }
}

// The reference point of a single line (n = 1, so the line space drops out).
QPoint SingleLinePoint(int direction, const TDotRect& r, int cx, int cy, int h, int v)
{
  // h aligns along the line (0 start, 1 centre, 2 end) and v across it. In direction 0 with L = 60
  // and W = cx + 41, centring gives Round(20.5 + 60) = 80, while L = 61 gives 82. Across, T +
  // Round(11.5) always adds 12, because only the half is rounded there.
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, W = r.Width(), H = r.Height();
  switch (direction) {
  case 1:
    return {v == 0 ? L : v == 1 ? L + Round((W - cy) / 2.0) : L + W - cy,
            h == 0 ? B : h == 1 ? Round(B - (H - cx) / 2.0) : B + cx - H};
  case 2:
    return {h == 0 ? R : h == 1 ? Round(R - (W - cx) / 2.0) : R + cx - W,
            v == 0 ? B : v == 1 ? B - Round((H - cy) / 2.0) : B - (H - cy)};
  case 3:
    return {v == 0 ? R : v == 1 ? R - Round((W - cy) / 2.0) : R - (W - cy),
            h == 0 ? T : h == 1 ? Round((H - cx) / 2.0 + T) : T + H - cx};
  default:
    return {h == 0 ? L : h == 1 ? Round((W - cx) / 2.0 + L) : L + W - cx,
            v == 0 ? T : v == 1 ? T + Round((H - cy) / 2.0) : T + H - cy};
  }
}

} // namespace

TEST(UTextLayout, WrapNarrowerThanOneCharacterGivesOneCharacterPerLine)
{
  // The box is 3 units wide, narrower than any character, yet each line still keeps one character.
  // The needed width is that of the widest one, W.
  const TRotatedTextFont font = TestFont(40);
  const auto layout = LayoutRotatedText({"AWi"}, {0, 0, 3, 200}, font, false, false, true);
  EXPECT_EQ(layout.Lines, QStringList({"A", "W", "i"}));
  EXPECT_EQ(layout.NeedWidth, Extent("W", font));
  EXPECT_FALSE(layout.Overhang);
}

TEST(UTextLayout, PunctuationOverhangsAndOtherCharactersBreak)
{
  const TRotatedTextFont font = TestFont(40);
  // The box is exactly as wide as "ABC". A trailing comma may hang past its end and is reported as
  // overhang, while a fourth letter goes to a new line instead.
  const TDotRect box{0, 0, Extent("ABC", font), 200};
  const auto comma = LayoutRotatedText({"ABC,"}, box, font, false, false, true);
  EXPECT_EQ(comma.Lines, QStringList({"ABC,"}));
  EXPECT_TRUE(comma.Overhang);
  EXPECT_GT(comma.NeedWidth, box.Width());
  const auto letter = LayoutRotatedText({"ABCD"}, box, font, false, false, true);
  EXPECT_EQ(letter.Lines, QStringList({"ABC", "D"}));
  EXPECT_FALSE(letter.Overhang);
  EXPECT_EQ(letter.NeedWidth, box.Width());
}

TEST(UTextLayout, AutoWidthIgnoresWordWrapAndTheBoxLength)
{
  const TRotatedTextFont font = TestFont(40);
  // The three flags are used throughout as automatic width, automatic height and word wrap. With
  // automatic width on, a box 20 wide still keeps "ABCDEFGH" on one line.
  const auto wide = LayoutRotatedText({"ABCDEFGH"}, {0, 0, 20, 200}, font, true, false, true);
  EXPECT_EQ(wide.Lines, QStringList({"ABCDEFGH"}));
  EXPECT_EQ(wide.NeedWidth, Extent("ABCDEFGH", font));
  const auto narrow = LayoutRotatedText({"AB"}, {0, 0, 1000, 200}, font, true, false, false);
  EXPECT_EQ(narrow.NeedWidth, Extent("AB", font));
  EXPECT_LT(narrow.NeedWidth, 1000);
  // Without automatic width the longest line counts from the box's length.
  EXPECT_EQ(LayoutRotatedText({"AB"}, {0, 0, 1000, 200}, font, false, false, false).NeedWidth, 1000);
}

TEST(UTextLayout, LinesBrokenStopAtWhatTheBoxShowsOrPlaces)
{
  const TRotatedTextFont font = TestFont(20);
  const QString text(100000, u'W');
  // The box holds exactly five line cells, so Shown stops after the partly visible sixth line plus
  // one line marking that more follow.
  const TDotRect box{0, 0, 200, 5 * CellHeight(font)};
  const auto shown = LayoutRotatedText({text}, box, font, false, false, true, TLinesLaidOut::Shown);
  EXPECT_TRUE(shown.Truncated);
  ASSERT_EQ(shown.Lines.size(), 7);  // five whole lines, a part of one, one that tells more follow
  const auto all = LayoutRotatedText({text}, box, font, false, false, true, TLinesLaidOut::All);
  EXPECT_FALSE(all.Truncated);
  EXPECT_GT(all.Lines.size(), 1000);
  EXPECT_EQ(all.Lines.mid(0, 7), shown.Lines);
  // Unbroken lines are cut alike; a box that grows with its text shows them all.
  const QStringList fifty(50, "W");
  EXPECT_EQ(LayoutRotatedText(fifty, box, font, true, false, false, TLinesLaidOut::Shown).Lines.size(), 7);
  EXPECT_FALSE(LayoutRotatedText({text}, box, font, false, true, true, TLinesLaidOut::Shown).Truncated);
  // A block placed past what shows breaks 16 times as many; unbroken lines are all kept.
  const auto placed = LayoutRotatedText({text}, box, font, false, false, true, TLinesLaidOut::Placed);
  EXPECT_TRUE(placed.Truncated);
  EXPECT_EQ(placed.Lines, all.Lines.mid(0, 7 * 16));
  const QStringList thousand(1000, "W");
  const auto unbroken = LayoutRotatedText(thousand, box, font, true, false, false, TLinesLaidOut::Placed);
  EXPECT_FALSE(unbroken.Truncated);
  EXPECT_EQ(unbroken.Lines, thousand);
}

TEST(UTextLayout, CharacterSpaceCountsAfterEveryCharacter)
{
  TRotatedTextFont font = TestFont(40);
  const int plain = Extent("ABCD", font);
  font.CharSpace = 3;
  // With a box of 10 by 10 and both automatic flags on, only the text decides: the plain extent
  // plus 3 after each of four characters.
  EXPECT_EQ(LayoutRotatedText({"ABCD"}, {0, 0, 10, 10}, font, true, true, false).NeedWidth, plain + 12);
}

TEST(UTextLayout, BlockAcrossTheLinesCountsLineSpacesBetweenLines)
{
  TRotatedTextFont font = TestFont(20);
  const int cy = CellHeight(font);
  EXPECT_GE(cy, 18);
  EXPECT_LE(cy, 20);
  font.LineSpace = 5;
  // One line space lies between two lines, so the block is 2 * cy + 5. In direction 1 the same
  // block is measured as a width.
  EXPECT_EQ(LayoutRotatedText({"A", "B"}, {0, 0, 100, 100}, font, true, true, false).NeedHeight, 2 * cy + 5);
  font.Direction = 1;
  EXPECT_EQ(LayoutRotatedText({"A", "B"}, {0, 0, 100, 100}, font, true, true, false).NeedWidth, 2 * cy + 5);
}

struct TRectCase {
  int direction;
  bool autoHeight;
  TDotRect expected; // with longest = 1000 (no automatic width) and block b
};

TEST(UTextLayout, LaidOutRectangleIsAnchoredWhereTheTextStarts)
{
  const TDotRect box{100, 200, 400, 300};
  TRotatedTextFont font = TestFont(20);
  font.LineSpace = 4;
  // The block of two lines with one line space of 4 between them.
  const int b = 2 * CellHeight(font) + 4;
  // Without automatic height the rectangle is the box itself. With it, the block runs from the
  // edge where the text starts: the top for direction 0, the left for 1, the bottom for 2 and the
  // right for 3.
  const TRectCase cases[] = {
    {0, false, {100, 200, 400, 300}}, {0, true, {100, 200, 400, 200 + b}},
    {1, false, {100, 200, 400, 300}}, {1, true, {100, 200, 100 + b, 300}},
    {2, false, {100, 200, 400, 300}}, {2, true, {100, 300 - b, 400, 300}},
    {3, false, {100, 200, 400, 300}}, {3, true, {400 - b, 200, 400, 300}},
  };
  for (const auto& c : cases) {
    font.Direction = c.direction;
    const auto layout = LayoutRotatedText({"A", "B"}, box, font, false, c.autoHeight, false);
    EXPECT_EQ(layout.Rect, c.expected) << c.direction << " " << c.autoHeight;
    const bool along = c.direction % 2 == 0;
    EXPECT_EQ(along ? layout.NeedHeight : layout.NeedWidth, b) << c.direction;
    EXPECT_EQ(along ? layout.NeedWidth : layout.NeedHeight, along ? box.Width() : box.Height()) << c.direction;
  }
}

TEST(UTextLayout, AutoWidthRectangleFollowsTheLongestLine)
{
  TRotatedTextFont font = TestFont(20);
  const int cx = Extent("ABC", font);
  const int cy = CellHeight(font);
  const TDotRect box{100, 200, 400, 300};
  // With both automatic flags on, the rectangle hugs the one line from the corner where the text
  // starts: top-left, bottom-left, bottom-right and top-right for directions 0 to 3.
  const TDotRect expected[] = {{100, 200, 100 + cx, 200 + cy},
                               {100, 300 - cx, 100 + cy, 300},
                               {400 - cx, 300 - cy, 400, 300},
                               {400 - cy, 200, 400, 200 + cx}};
  for (int direction = 0; direction < 4; ++direction) {
    font.Direction = direction;
    EXPECT_EQ(LayoutRotatedText({"ABC"}, box, font, true, true, false).Rect, expected[direction]) << direction;
  }
}

// Every direction and alignment, at both parities of the rectangle's edges so that halves round to even
// where the sums are rounded.
TEST(UTextLayout, LineCellsLandOnTheReferencePoints)
{
  // 4 directions, 2 edge parities and 3 by 3 alignments give 72 drawn cases.
  for (int direction = 0; direction < 4; ++direction) {
    const TRotatedTextFont font = TestFont(30, direction);
    const int cx = Extent("AB", font);
    const int cy = CellHeight(font);
    for (const int edge : {60, 61})
      for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
          // Odd spare room along and across the line, so that centring meets a half.
          const int along = cx + 41;
          const int across = cy + 23;
          const TDotRect r = direction % 2 == 0 ? TDotRect{edge, edge, edge + along, edge + across}
                                                : TDotRect{edge, edge, edge + across, edge + along};
          const QImage image = Draw({"AB"}, r, font, h, v);
          const QRect expected = CellAt(direction, SingleLinePoint(direction, r, cx, cy, h, v), cx, cy);
          EXPECT_EQ(WhiteBox(image), expected) << "direction " << direction << " edge " << edge << " h " << h
                                               << " v " << v;
        }
  }
}

TEST(UTextLayout, LinesStackWithTheLineSpace)
{
  TRotatedTextFont font = TestFont(24);
  font.LineSpace = 7;
  const int cy = CellHeight(font);
  // Three lines with spaces of 7 make the white block 3 * cy + 14 high. The spaces themselves stay
  // unpainted.
  const QImage image = Draw({"AB", "AB", "AB"}, {10, 10, 300, 300}, font, 0, 0);
  EXPECT_EQ(WhiteBox(image).height(), 3 * cy + 2 * 7);
  // Row 10 + cy + 3 falls inside the first gap, which covers rows 10 + cy to 10 + cy + 6.
  EXPECT_EQ(image.pixel(12, 10 + cy + 3), KGrey); // inside the first line space
}

TEST(UTextLayout, UpsideDownTextStartsAtTheRightEdge)
{
  const TRotatedTextFont font = TestFont(30, 2);
  const QImage image = Draw({"ABC"}, {50, 50, 350, 150}, font, 0, 0);
  const QRect cell = WhiteBox(image);
  // Direction 2 with alignment 0 starts at the right and bottom edges. QRect's right() and
  // bottom() are the last pixel, one short of the exclusive edges at 350 and 150.
  EXPECT_EQ(cell.right(), 349);
  EXPECT_EQ(cell.bottom(), 149);
  EXPECT_EQ(cell.width(), Extent("ABC", font));
}

TEST(UTextLayout, DrawingIsClippedToTheRectangle)
{
  const TRotatedTextFont font = TestFont(40);
  const QImage image = Draw({"ABCDEFGHIJ"}, {20, 20, 80, 70}, font, 0, 0);
  const QRect ink = InkBox(image) | WhiteBox(image);
  // The rectangle from 20 to 80 and from 20 to 70 is QRect(20, 20, 60, 50). Both the white cell
  // and the ink of a line that is too long must stay inside it.
  EXPECT_TRUE(QRect(20, 20, 60, 50).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                   << ink.height();
}

TEST(UTextLayout, ItalicIsClippedHalfAFontHeightPastTheLineEnd)
{
  TRotatedTextFont font = TestFont(60);
  font.Italic = true;
  const int cx = Extent("WWW", font);
  // The rectangle ends 10 short of the line's extent, so the glyphs reach past it.
  const QImage image = Draw({"WWW"}, {20, 20, 20 + cx - 10, 100}, font, 0, 0);
  const QRect ink = InkBox(image);
  EXPECT_GT(ink.right(), 20 + cx - 10 - 1); // reaches past the rectangle
  // For a font height of 60 the italic clip runs at most 30 past the rectangle's last column.
  // Without italic the ink stops at that column.
  EXPECT_LE(ink.right(), 20 + cx - 10 + 30 - 1);
  font.Italic = false;
  EXPECT_LE(InkBox(Draw({"WWW"}, {20, 20, 20 + cx - 10, 100}, font, 0, 0)).right(), 20 + cx - 10 - 1);
}

TEST(UTextLayout, DrawingLeavesThePainterAsItWas)
{
  QImage image(50, 50, QImage::Format_RGB32);
  QPainter painter(&image);
  const QPen pen(Qt::red, 3);
  painter.setPen(pen);
  painter.setBrush(Qt::green);
  painter.translate(3, 4);
  // Pen, brush, clipping and the existing translation must all be as they were after a rotated,
  // centred draw.
  DrawRotatedText(&painter, {"A"}, {0, 0, 40, 40}, TestFont(20, 1), 1, 1);
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.brush().color(), QColor(Qt::green));
  EXPECT_FALSE(painter.hasClipping());
  EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 4));
}
