/*
 * Tests the shared 2D barcode base: its defaults, its pixel size, Assign, and drawing under
 * quarter turns and scaling. Also covers caption placement, empty symbols and SVG output.
 * TTestSymbol fills the module bitmap directly, so every expected pixel can be worked out by hand.
 * Drawings go onto a mid-grey canvas, so untouched pixels can be told apart from white light
 * modules and black dark ones by counting colours.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "barcode/UBarcode2DBase.h"
#include "platform/UError.h"

namespace {

// A symbol of chosen modules, as an encoder would fill it.
class TTestSymbol : public TfrxBarcode2DBase {
public:
  // The bitmap is sized first, then only the listed (row, column) modules are made dark; all
  // others stay light.
  TTestSymbol(int width, int height, std::initializer_list<std::pair<int, int>> dark)
  {
    FImage.Reset(width, height);
    for (const auto& [r, c] : dark)
      FImage.SetDark(r, c);
  }
};

// Mid grey matches neither the white light modules nor the black dark ones, so counting it
// measures how much was left undrawn.
const QColor Background(0x80, 0x80, 0x80);

QImage Canvas(int w, int h)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Background);
  return image;
}

// Pixels of a colour inside a rectangle.
int Count(const QImage& image, const QRect& rect, QColor colour)
{
  int n = 0;
  // QRect's right() and bottom() are the last pixels inside, hence the inclusive bounds.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      n += image.pixelColor(x, y) == colour ? 1 : 0;
  return n;
}

} // namespace

TEST(Barcode2DBase, Defaults)
{
  TfrxBarcode2DBase b;
  EXPECT_EQ(b.ModuleWidth(), 0);
  EXPECT_EQ(b.ModuleHeight(), 0);
  EXPECT_EQ(b.PixelWidth(), 2);
  EXPECT_EQ(b.PixelHeight(), 2);
  EXPECT_TRUE(b.ShowText());
  EXPECT_EQ(b.Text(), "12345678");
  EXPECT_EQ(b.Zoom(), 1.0);
  EXPECT_EQ(b.QuietZone(), 0);
  EXPECT_EQ(b.Rotation(), 0);
  EXPECT_EQ(b.Font().family(), "Arial");
  EXPECT_EQ(b.Font().pointSize(), 9);
  EXPECT_EQ(b.Color(), QColor(Qt::white));
  EXPECT_TRUE(b.ErrorText().isEmpty());
  // Arial 9 on the 96-dpi reference is 12 pixels high, plus a quarter.
  EXPECT_EQ(b.GetFooterHeight(), 15);
}

TEST(Barcode2DBase, SizeInPixels)
{
  TTestSymbol s(21, 21, {});
  s.SetPixelWidth(4);
  s.SetPixelHeight(4);
  s.SetShowText(false);
  // 21 modules times 4 pixels gives 84 in each direction.
  EXPECT_EQ(s.GetWidth(), 84);
  EXPECT_EQ(s.GetHeight(), 84);
  s.SetShowText(true);
  // The caption adds only its footer height of 15 to the height; the width is unchanged.
  EXPECT_EQ(s.GetHeight(), 84 + 15);
  s.SetQuietZone(3);
  // A quiet zone of 3 adds 6 to the width of 84, twice the zone.
  EXPECT_EQ(s.GetWidth(), 90);
}

TEST(Barcode2DBase, AssignCopiesSettingsNotTheSymbol)
{
  TTestSymbol src(5, 5, {{0, 0}});
  src.SetShowText(false);
  src.SetRotation(180);
  src.SetText("abc");
  src.SetZoom(2.5);
  src.SetPixelWidth(7);
  src.SetColor(Qt::red);
  src.SetErrorText("err");
  src.SetQuietZone(2);
  TfrxBarcode2DBase dst;
  dst.Assign(src);
  EXPECT_FALSE(dst.ShowText());
  EXPECT_EQ(dst.Rotation(), 180);
  EXPECT_EQ(dst.Text(), "abc");
  EXPECT_EQ(dst.Zoom(), 2.5);
  EXPECT_EQ(dst.PixelWidth(), 7);
  EXPECT_EQ(dst.Color(), QColor(Qt::red));
  EXPECT_EQ(dst.ErrorText(), "err");
  EXPECT_EQ(dst.QuietZone(), 2);
  // A module width of 0 shows that Assign left the destination's bitmap empty.
  EXPECT_EQ(dst.ModuleWidth(), 0);
}

TEST(Barcode2DBase, QuarterTurnsPlaceTheFirstModule)
{
  // 3 x 2 modules of 2 x 2 pixels, only row 0 column 0 dark, drawn at (10, 20).
  const struct {
    int Rotation;
    QRect Dark;
    QRect Symbol;
  } cases[] = {
    {0, QRect(10, 20, 2, 2), QRect(10, 20, 6, 4)},
    {90, QRect(10, 24, 2, 2), QRect(10, 20, 4, 6)},   // first column at the bottom
    {180, QRect(14, 22, 2, 2), QRect(10, 20, 6, 4)},
    {270, QRect(12, 20, 2, 2), QRect(10, 20, 4, 6)},
  };
  // Each case anchors the symbol's frame at (10, 20); a quarter turn swaps the 6 x 4 pixel frame
  // to 4 x 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rotation);
    TTestSymbol s(3, 2, {{0, 0}});
    s.SetShowText(false);
    s.SetRotation(c.Rotation);
    QImage image = Canvas(40, 40);
    QPainter p(&image);
    s.Draw2DBarcode(p, 1, 1, 10, 20);
    p.end();
    // The dark module is exactly 4 pixels, and there is no black anywhere else.
    EXPECT_EQ(Count(image, c.Dark, Qt::black), 4);
    EXPECT_EQ(Count(image, image.rect(), Qt::black), 4);
    // The frame holds 24 pixels; minus the 4 dark ones, 20 stay white.
    EXPECT_EQ(Count(image, c.Symbol, Qt::white), 20);
    EXPECT_EQ(Count(image, image.rect(), Background), 40 * 40 - 24);
  }
}

TEST(Barcode2DBase, BelowScaleOneTheSymbolIsStretched)
{
  TTestSymbol s(3, 2, {{0, 0}, {1, 2}});
  s.SetShowText(false);
  s.SetPixelWidth(4);
  s.SetPixelHeight(4);
  QImage image = Canvas(20, 20);
  QPainter p(&image);
  s.Draw2DBarcode(p, 0.5, 0.5, 1, 1);
  p.end();
  // 12 x 8 pixels at 1:1 become 6 x 4 at (1, 1); each module is 2 x 2.
  EXPECT_EQ(Count(image, image.rect(), Background), 400 - 24);
  // Module (0, 0) lands at the offset (1, 1).
  EXPECT_EQ(Count(image, QRect(1, 1, 2, 2), Qt::black), 4);
  // Module (1, 2) lands at x = 1 + 2 * 2 = 5 and y = 1 + 1 * 2 = 3.
  EXPECT_EQ(Count(image, QRect(5, 3, 2, 2), Qt::black), 4);
  EXPECT_EQ(Count(image, image.rect(), Qt::black), 8);
}

TEST(Barcode2DBase, CaptionGoesBelowTheSymbolInItsOwnFrame)
{
  for (int rotation : {0, 180}) {
    TTestSymbol s(40, 10, {});
    s.SetRotation(rotation);
    QImage image = Canvas(120, 60);
    // 3780 dots per metre is about 96 dpi, the reference on which the caption's height is 15
    // pixels.
    image.setDotsPerMeterY(3780); // 96 dpi
    QPainter p(&image);
    // 40 x 10 modules at the default 2 x 2 pixels draw an 80 x 20 symbol.
    s.Draw2DBarcode(p, 1, 1, 0, 0);
    p.end();
    const QRect below(0, 20, 80, 15);
    const QRect above(0, 0, 80, 15);
    // At 180 the whole frame turns, so the caption moves from y 20-34 to y 0-14, and the symbol
    // moves down to y 15.
    const QRect caption = rotation == 0 ? below : above;
    EXPECT_GT(Count(image, caption, Qt::black), 0) << rotation;
    // With no dark modules, any black inside the symbol's area could only come from the caption.
    EXPECT_EQ(Count(image, rotation == 0 ? QRect(0, 0, 80, 20) : QRect(0, 15, 80, 20), Qt::black), 0) << rotation;
  }
}

TEST(Barcode2DBase, EmptySymbolDrawsNothing)
{
  TfrxBarcode2DBase b;
  b.SetShowText(false);
  QImage image = Canvas(10, 10);
  QPainter p(&image);
  b.Draw2DBarcode(p, 0.5, 0.5, 0, 0);
  // Drawing an empty base symbol at scale 0.5 and at scale 2 leaves every pixel untouched.
  b.Draw2DBarcode(p, 2, 2, 0, 0);
  p.end();
  EXPECT_EQ(Count(image, image.rect(), Background), 100);
  EXPECT_EQ(b.GetWidth(), 0);
}

TEST(Barcode2DBase, MetafileHoldsOneCirclePerDarkModule)
{
  QTemporaryDir dir;
  const QString light = dir.filePath("light.svg");
  const QString two = dir.filePath("two.svg");
  TTestSymbol(3, 2, {}).CreateMetaFile(light);
  TTestSymbol(3, 2, {{0, 0}, {1, 2}}).CreateMetaFile(two);
  const QByteArray lightSvg = ReadFileBytes(light);
  const QByteArray twoSvg = ReadFileBytes(two);
  EXPECT_EQ(lightSvg.count("<circle"), 0);
  EXPECT_EQ(twoSvg.count("<circle"), 2);
  // Each module is a 50-unit cell with a circle at its centre: module (0, 0) is at (25, 25), and
  // module (1, 2) is at (2 * 50 + 25, 1 * 50 + 25) = (125, 75).
  EXPECT_TRUE(twoSvg.contains("<circle cx=\"25\" cy=\"25\" r=\"25\"/>"));
  EXPECT_TRUE(twoSvg.contains("<circle cx=\"125\" cy=\"75\" r=\"25\"/>"));
  EXPECT_TRUE(twoSvg.contains("fill=\"#0000ff\""));
  QSvgRenderer renderer(light);
  ASSERT_TRUE(renderer.isValid());
  // 3 x 2 modules of 50 units give a 150 x 100 picture.
  EXPECT_EQ(renderer.defaultSize(), QSize(150, 100));
  // A file in a folder that does not exist cannot be written, and this raises EVantrelError.
  EXPECT_THROW(TTestSymbol(1, 1, {}).CreateMetaFile(dir.filePath("missing/x.svg")), EVantrelError);
}
