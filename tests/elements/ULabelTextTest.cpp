/*
 * Tests the text element against its own layout functions and against images it draws. The fixture
 * makes elements in a fixed font at a given position that are not added to FDoc's items; the
 * helpers find the box of matching pixels or count a colour within a rectangle of a rendered
 * QImage. Most drawings use 300 dots per inch on both axes, and element edges are turned into dots
 * by rounding each edge on its own. The tests cover line splitting, the XML keys and their
 * defaults, refitting and shrinking, long blocks cut to what shows, turned pages, inversion, CPCL
 * commands, hit testing, sizing handles and copying.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelText.h"
#include "formats/UDataTable.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"
#include "model/UTextWrap.h"
#include "model/UXmlDocument.h"

namespace {

// Dots per millimetre at 300 dpi, about 11.811; 4.92 mm is 58.11 of these dots.
constexpr double K300 = 300 / 25.4;
const QRgb KBlack = qRgb(0, 0, 0);
const QRgb KWhite = qRgb(255, 255, 255);

// Rounds with std::nearbyint, which under the default rounding mode sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int Round(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

// Truncates toward zero, as each shrink step does: 58 * 0.95 = 55.1 gives 55.
int Trunc(double v)
{
  return static_cast<int>(std::trunc(v));
}

TLength MM(double mm)
{
  return TLength::FromMM(mm);
}

// Unites a 1 x 1 rectangle for every matching pixel, scanning the whole image; with no match the
// result is an empty QRect, which callers test with isEmpty before using its edges.
QRect BoxOfPixels(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (wanted(image.pixel(x, y)))
        box |= QRect(x, y, 1, 1);
  return box;
}

// Ink is any pixel not pure white, so grey anti-aliased edges count as ink.
QRect InkBox(const QImage& image)
{
  return BoxOfPixels(image, [](QRgb c) { return c != KWhite; });
}

// The area's edges are inclusive and must lie inside the image, since QImage::pixel is read at
// every point.
int Count(const QImage& image, const QRect& area, QRgb colour)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.pixel(x, y) == colour;
  return n;
}

// Formats a rectangle as its position and size for failure messages.
QString Rect(const QRect& r)
{
  return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class ULabelTextTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    ProcessDataTable().Reopen();
  }
  void TearDown() override
  {
    ProcessDataTable().Reopen();
    TProgramDirTest::TearDown();
  }

  // The element is placed at (l, t) after its font and text are set; it keeps FDoc only as its
  // document and is owned by the returned pointer.
  std::unique_ptr<TLabelText> NewText(const QString& text, TLength l = 5_mm, TLength t = 5_mm)
  {
    auto item = std::make_unique<TLabelText>(&FDoc);
    item->SetFontName("DejaVu Sans");
    item->SetText(text);
    item->OffsetTo(l, t);
    return item;
  }

  // A 30 x 12 mm box at 1 mm, its size fixed.
  std::unique_ptr<TLabelText> NewFixedBox(const QString& text, int vAlign, bool wrap)
  {
    auto item = NewText(text, 1_mm, 1_mm);
    item->SetAutoWidth(false);
    item->SetAutoHeight(false);
    item->SetWordWrap(wrap);
    item->SetVAlign(vAlign);
    item->SetWidth(30_mm);
    item->SetHeight(12_mm);
    return item;
  }
  // The image is 32 x 14 mm at 300 dpi, 378 x 165 dots, which is the 30 x 12 mm box at (1, 1) mm
  // with a 1 mm margin on every side; the element is printed with no offset.
  QImage DrawFixedBox(const QString& text, int vAlign, bool wrap)
  {
    QImage image(Round(K300 * 32), Round(K300 * 14), QImage::Format_RGB32);
    image.fill(KWhite);
    QPainter painter(&image);
    NewFixedBox(text, vAlign, wrap)->PrintSelf(&painter, TLength(), TLength(), K300, K300);
    return image;
  }

  // Each edge is rounded separately, so the width in dots can differ by one from the rounded
  // width: a left edge at 5 mm becomes dot 59 (59.06).
  static TDotRect Box(const TLabelText& item, double d)
  {
    return {Round(d * item.Left().ToMM()), Round(d * item.Top().ToMM()), Round(d * item.Right().ToMM()),
            Round(d * item.Bottom().ToMM())};
  }

  // Child element names in document order, repeats included.
  static QStringList ChildNames(const TXmlNode& node)
  {
    QStringList names;
    for (const TXmlNode& n : node.Children())
      names << n.Name();
    return names;
  }

  TLabelPrint FDoc;
};

} // namespace

TEST_F(ULabelTextTest, NewElementDefaults)
{
  TLabelText item(&FDoc);
  EXPECT_EQ(item.ClassName(), "TLabelText");
  EXPECT_EQ(item.Left(), 10_mm);
  EXPECT_EQ(item.Top(), 10_mm);
  EXPECT_EQ(item.Width(), MM(31.98));
  EXPECT_EQ(item.Height(), MM(4.92));
  EXPECT_EQ(item.FontName(), QString::fromUtf8("微软雅黑"));
  EXPECT_EQ(item.FontHeight(), MM(4.92));
  EXPECT_EQ(item.FontWidth(), TLength());
  EXPECT_EQ(item.FontSizeIndex(), 10);
  EXPECT_EQ(item.FontWeight(), 400);
  EXPECT_EQ(item.Text(), "1234567890");
  // With no fields in the text, the resolved value equals the stored text.
  EXPECT_EQ(item.TextValue(), "1234567890");
  EXPECT_TRUE(item.AutoWidth());
  EXPECT_TRUE(item.AutoHeight());
  EXPECT_FALSE(item.AutoSmall());
  EXPECT_FALSE(item.WordWrap());
  EXPECT_EQ(item.CharFace(), 0);
  EXPECT_TRUE(item.IsRegularRect);
  EXPECT_TRUE(item.CanSizingLeftTop && item.CanSizingLeftBottom && item.CanSizingRightTop &&
              item.CanSizingRightBottom);
}

TEST_F(ULabelTextTest, LinesAreCutAtEveryKindOfLineBreak)
{
  // CRLF counts as one break, a lone CR or LF each as one, and LF followed by CR as two with an
  // empty line between; a trailing break leaves a trailing empty line, and empty text is one empty
  // line.
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {
    {"A", {"A"}},
    {"", {""}},
    {"A\r\n\r\nB", {"A", "", "B"}},
    {"A\rB", {"A", "B"}},
    {"A\nB", {"A", "B"}},
    {"A\r\nB", {"A", "B"}},
    {"A\n\rB", {"A", "", "B"}},
    {"A\r\n", {"A", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLabelText::SplitLines(c.text), c.lines) << c.text;
}

TEST_F(ULabelTextTest, SavedTextIsCutAtCRLFOnlyButDrawsAtEveryBreak)
{
  // Each case gives the Text children the save writes and the number of lines the layout draws.
  const struct {
    const char* text;
    QStringList children;
    int drawnLines;
  } cases[] = {
    {"AB\r\nC", {"AB", "C"}, 2},
    {"A\nB", {"A\nB"}, 2},
    {"A\rB", {"A\rB"}, 2},
    {"A\r\n\r\nB", {"A", "", "B"}, 3},
  };
  // Saving cuts only at CRLF, so a lone CR or LF stays inside one child, yet the layout breaks at
  // it; loading joins the children back into the same text.
  for (const auto& c : cases) {
    auto item = NewText(c.text);
    TXmlDocument xml("TLabelText");
    item->Save2Node(xml.Root());
    QStringList children;
    xml.Root().vecGetSonStrList("Text", children);
    EXPECT_EQ(children, c.children) << c.text;
    TRotatedTextFont font = item->FontInDots(K300, false, 0);
    EXPECT_EQ(item->LayoutInBox(Box(*item, K300), font).Lines.size(), c.drawnLines) << c.text;
    TLabelText back(&FDoc);
    back.Load4Node(xml.Root());
    EXPECT_EQ(back.Text(), item->Text());
  }
}

// The element's keys follow the base item's keys from Name to GS1Template; Text appears once per
// line, here "A" and "B".
TEST_F(ULabelTextTest, KeysFollowTheBaseKeysInOrder)
{
  auto item = NewText("A\r\nB");
  TXmlDocument xml("TLabelText");
  item->Save2Node(xml.Root());
  EXPECT_EQ(ChildNames(xml.Root()),
            QStringList({"Name", "Left", "Top", "Width", "Height", "Order", "Selected", "IsLock", "IsConvert", "IsGS1",
                         "GS1Template", "FontName", "FontHeight", "FontWidth", "FontSizeIndex", "FontWeight",
                         "Escapement", "Italic", "UnderLine", "RightAlign", "HAlign", "VAlign", "CharSpace",
                         "LineSpace", "WordWrap", "AutoWidth", "AutoHeight", "AutoSmall", "CharFace", "Text",
                         "Text"}));
}

// Every key is set to a value other than its default; the save, load and save again must give
// identical XML strings, spaces around the text included.
TEST_F(ULabelTextTest, EveryKeyRoundTrips)
{
  auto item = NewText(QString::fromUtf8(" 条码 \r\nline two"));
  item->SetFontName("Tahoma");
  item->SetFontHeight(MM(3.163));
  item->SetFontWidth(MM(1.5));
  item->SetFontSizeIndex(13);
  item->SetFontWeight(800);
  item->SetEscapement(90);
  item->SetItalic(true);
  item->SetUnderLine(true);
  item->SetRightAlign(true);
  item->SetHAlign(2);
  item->SetVAlign(1);
  item->SetCharSpace(MM(0.25));
  item->SetLineSpace(MM(1.125));
  item->SetWordWrap(true);
  item->SetAutoWidth(false);
  item->SetAutoHeight(true);
  item->SetAutoSmall(true);
  item->SetCharFace(3);
  item->SetIsConvert(true);
  TXmlDocument xml("TLabelText");
  item->Save2Node(xml.Root());
  TLabelText back(&FDoc);
  back.Load4Node(xml.Root());
  TXmlDocument again("TLabelText");
  back.Save2Node(again.Root());
  EXPECT_EQ(again.SaveToString(), xml.SaveToString());
  EXPECT_EQ(back.Text(), item->Text());
  EXPECT_EQ(back.FontWidth(), MM(1.5));
  EXPECT_EQ(back.CharFace(), 3);
}

// An empty node leaves the font name empty and both automatic sizes off, unlike a new element,
// while the font height, size index and weight keep their defaults.
TEST_F(ULabelTextTest, LoadDefaultsAndOddValues)
{
  TXmlDocument xml("TLabelText");
  TLabelText item(&FDoc);
  item.Load4Node(xml.Root());
  EXPECT_EQ(item.FontName(), "");
  EXPECT_EQ(item.FontHeight(), MM(4.92));
  EXPECT_EQ(item.FontWidth(), TLength());
  EXPECT_EQ(item.FontSizeIndex(), 10);
  EXPECT_EQ(item.FontWeight(), 400);
  EXPECT_FALSE(item.AutoWidth());
  EXPECT_FALSE(item.AutoHeight());
  EXPECT_FALSE(item.AutoSmall());
  EXPECT_FALSE(item.WordWrap());
  EXPECT_EQ(item.HAlign(), 0);
  EXPECT_EQ(item.CharFace(), 0);
  EXPECT_EQ(item.Text(), "");

  // Each case loads one key alone: a zero or unreadable font height keeps 4.92 mm, a comma decimal
  // reads as 2.5 mm, weight 700 is not taken while 800 is, and AutoWidth takes "1" but not "true".
  const struct {
    const char* key;
    const char* value;
    std::function<bool(const TLabelText&)> check;
  } cases[] = {
    {"FontHeight", "0", [](const TLabelText& t) { return t.FontHeight() == MM(4.92); }},
    {"FontHeight", "abc", [](const TLabelText& t) { return t.FontHeight() == MM(4.92); }},
    {"FontHeight", "2,5", [](const TLabelText& t) { return t.FontHeight() == MM(2.5); }},
    {"FontWeight", "700", [](const TLabelText& t) { return t.FontWeight() == 400; }},
    {"FontWeight", "800", [](const TLabelText& t) { return t.FontWeight() == 800; }},
    {"FontSizeIndex", "x", [](const TLabelText& t) { return t.FontSizeIndex() == 10; }},
    {"FontSizeIndex", "3", [](const TLabelText& t) { return t.FontSizeIndex() == 3; }},
    {"HAlign", "two", [](const TLabelText& t) { return t.HAlign() == 0; }},
    {"AutoWidth", "true", [](const TLabelText& t) { return !t.AutoWidth(); }},
    {"AutoWidth", "1", [](const TLabelText& t) { return t.AutoWidth(); }},
  };
  for (const auto& c : cases) {
    TXmlDocument entry("TLabelText");
    entry.Root().vecSetSonValue(c.key, c.value);
    TLabelText t(&FDoc);
    t.Load4Node(entry.Root());
    EXPECT_TRUE(c.check(t)) << c.key << "=" << c.value;
  }
}

// The whole label saved to a string and loaded back recreates the element by its class name, which
// needs the registered classes; both elements must then save identical nodes.
TEST_F(ULabelTextTest, LabelFileRoundTripCreatesTextElementsByName)
{
  RegisterElementClasses();
  auto* item = static_cast<TLabelText*>(FDoc.AddItem(NewText("A\r\nB")));
  item->SetCharFace(1);
  item->SetLineSpace(MM(0.5));
  const QString saved = FDoc.SaveToString();
  TLabelPrint back;
  back.LoadFromString(saved);
  ASSERT_EQ(back.ItemCount(), 1);
  auto* loaded = dynamic_cast<TLabelText*>(back.Item(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Text(), "A\r\nB");
  EXPECT_EQ(loaded->CharFace(), 1);
  EXPECT_EQ(loaded->LineSpace(), MM(0.5));
  TXmlDocument a("TLabelText");
  TXmlDocument b("TLabelText");
  item->Save2Node(a.Root());
  loaded->Save2Node(b.Root());
  EXPECT_EQ(b.SaveToString(), a.SaveToString());
}

// After registration the class name is known, and the factory makes an element of that class for
// the document.
TEST_F(ULabelTextTest, RegistrationCreatesTheTextClass)
{
  RegisterElementClasses();
  EXPECT_TRUE(IsLabelItemClass("TLabelText"));
  const auto item = CreateLabelItem("TLabelText", &FDoc);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ClassName(), "TLabelText");
  EXPECT_NE(dynamic_cast<TLabelText*>(item.get()), nullptr);
}

// The refit measures with rounded metrics (a character space of 0.15 mm is 2 dots, not 1) and moves the
// edges of the direction's table.
TEST_F(ULabelTextTest, RefitFollowsTheTextInEachDirection)
{
  // Faces 0 to 3 are each refitted from the same start; the char space of 0.15 mm is 1.77 dots and
  // the line space of 0.3 mm is 3.54 dots, rounded to 2 and 4.
  for (int face = 0; face < 4; ++face) {
    auto item = NewText("1234567890");
    item->SetCharSpace(MM(0.15));
    item->SetLineSpace(MM(0.3));
    item->SetText("1234567890\r\nAB");
    item->SetCharFace(face);
    const TLength l = item->Left(), t = item->Top(), r = item->Right(), b = item->Bottom();
    TRotatedTextFont font = item->FontInDots(K300, true, face);
    EXPECT_EQ(font.CharSpace, 2);
    EXPECT_EQ(font.LineSpace, 4);
    // The expected size comes from laying out the same two lines in the element's box with the
    // same font.
    const auto layout = LayoutRotatedText({"1234567890", "AB"}, Box(*item, K300), font, true, true, false);
    // Converts the layout's size in dots back to millimetres at 300 dpi for comparing edges.
    const TLength W = MM(layout.Rect.Width() / K300);
    const TLength H = MM(layout.Rect.Height() / K300);
    item->ChangeSizeByFontSize();
    // Face 0 keeps the left and top edges, face 1 the left and bottom, face 2 the right and top,
    // face 3 the right and bottom; the other edges move by the text's size.
    switch (face) {
    case 0:
      EXPECT_EQ(item->Right(), l + W);
      EXPECT_EQ(item->Bottom(), t + H);
      EXPECT_EQ(item->Left(), l);
      break;
    case 1:
      EXPECT_EQ(item->Top(), b - H);
      EXPECT_EQ(item->Right(), l + W);
      EXPECT_EQ(item->Bottom(), b);
      break;
    case 2:
      EXPECT_EQ(item->Left(), r - W);
      EXPECT_EQ(item->Bottom(), t + H);
      break;
    case 3:
      EXPECT_EQ(item->Top(), b - H);
      EXPECT_EQ(item->Left(), r - W);
      break;
    }
    // For faces 0 and 2 the longest line runs along the width, for 1 and 3 along the height; its
    // extent in that direction includes the rounded char space of 2 dots.
    const bool along = face % 2 == 0;
    const int extent = TextExtentWithExtra("1234567890", QFontMetricsF(font.ToQFont()), 2);
    EXPECT_EQ(along ? layout.Rect.Width() : layout.Rect.Height(), extent) << face;
  }
}

// A single narrow character in a 1.2 mm font refits to less than 2 mm, so both sides stay at 2 mm;
// face 1 keeps the bottom edge.
TEST_F(ULabelTextTest, RefitNeverGoesBelowTwoMillimetres)
{
  auto item = NewText("i", 5_mm, 5_mm);
  item->SetFontHeight(MM(1.2));
  item->SetCharFace(1);
  const TLength bottom = item->Bottom();
  item->ChangeSizeByFontSize();
  EXPECT_EQ(item->Bottom(), bottom);
  EXPECT_EQ(item->Height(), 2_mm);
  EXPECT_EQ(item->Width(), 2_mm);
}

// With both automatic sizes off the refit leaves all four edges where they were.
TEST_F(ULabelTextTest, RefitLeavesEdgesWithoutAutomaticSize)
{
  auto item = NewText("1234567890");
  item->SetAutoWidth(false);
  item->SetAutoHeight(false);
  const QRectF before = item->ItemRect();
  item->ChangeSizeByFontSize();
  EXPECT_EQ(item->ItemRect(), before);
}

// The expected sizes come from the shrinking rule itself: 5 % off each metric, truncated, per step.
TEST_F(ULabelTextTest, ShrinkingTakesFivePercentStepsUntilTheTextFits)
{
  // The heights 3, 2 and 1 mm give boxes too short for two lines at full size, each shrinking by a
  // different number of steps.
  for (const double heightMM : {3.0, 2.0, 1.0}) {
    auto item = NewText("1234567890\r\nABC");
    item->SetAutoWidth(false);
    item->SetAutoHeight(false);
    item->SetAutoSmall(true);
    item->SetCharSpace(MM(0.3));
    item->SetLineSpace(MM(0.6));
    item->SetWidth(20_mm);
    item->SetHeight(MM(heightMM));
    const TDotRect box = Box(*item, K300);

    // At full size the font is 58 dots high with char and line spaces of 3 and 7 dots; one step
    // gives 55, 2 and 6.
    TRotatedTextFont expected = item->FontInDots(K300, false, 0);
    EXPECT_EQ(expected.FontHeight, 58);
    EXPECT_EQ(expected.CharSpace, 3);
    EXPECT_EQ(expected.LineSpace, 7);
    auto fits = [&] {
      const auto l = LayoutRotatedText({"1234567890", "ABC"}, box, expected, false, false, false);
      return l.NeedWidth <= box.Width() && l.NeedHeight <= box.Height();
    };
    // Steps stop once the text fits the box or when the next height would fall below 1 dot.
    while (!fits() && Trunc(expected.FontHeight * 0.95) >= 1) {
      expected.FontHeight = Trunc(expected.FontHeight * 0.95);
      expected.FontWidth = Trunc(expected.FontWidth * 0.95);
      expected.CharSpace = Trunc(expected.CharSpace * 0.95);
      expected.LineSpace = Trunc(expected.LineSpace * 0.95);
    }

    TRotatedTextFont font = item->FontInDots(K300, false, 0);
    const auto layout = item->LayoutInBox(box, font);
    EXPECT_EQ(font.FontHeight, expected.FontHeight) << heightMM;
    EXPECT_EQ(font.CharSpace, expected.CharSpace) << heightMM;
    EXPECT_EQ(font.LineSpace, expected.LineSpace) << heightMM;
    // Every height here needs at least one step.
    EXPECT_LT(font.FontHeight, 58);
    EXPECT_LE(layout.NeedHeight, box.Height()) << heightMM;
  }
}

// The box of 0.1 x 0.05 mm is smaller than one dot, so shrinking runs until the font is 1 dot
// high; drawing that layout must still return.
TEST_F(ULabelTextTest, ShrinkingStopsAtTheSmallestHeightThatDraws)
{
  auto item = NewText("1234567890");
  item->SetAutoWidth(false);
  item->SetAutoHeight(false);
  item->SetAutoSmall(true);
  item->SetWidth(MM(0.1));
  item->SetHeight(MM(0.05));
  TRotatedTextFont font = item->FontInDots(K300, false, 0);
  item->LayoutInBox(Box(*item, K300), font);
  EXPECT_EQ(font.FontHeight, 1);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  item->DrawSelf(&painter, TLength(), TLength(), 1.0, false); // ends
}

// A block far longer than its box draws exactly as the lines that show: the first ones at the top,
// the middle ones centred, the last ones at the end; wrapped text as its start.
TEST_F(ULabelTextTest, TextFarPastItsBoxDrawsAsTheLinesThatShow)
{
  // 20001 lines, far more than the 12 mm box holds.
  QStringList many;
  for (int i = 0; i < 20001; ++i)
    many << QString("line %1").arg(i);
  // Far more lines than a 12 mm box shows, as many more as keeps the centred ones on the same dots.
  const qsizetype shown = 41;
  const struct {
    int VAlign;
    qsizetype First;
  } cases[] = {{0, 0}, {1, (many.size() - shown) / 2}, {2, many.size() - shown}};
  // The whole block must draw pixel for pixel as the shown lines alone, for each vertical
  // alignment.
  for (const auto& c : cases) {
    const QImage whole = DrawFixedBox(many.join("\r\n"), c.VAlign, false);
    EXPECT_FALSE(InkBox(whole).isEmpty()) << c.VAlign;
    EXPECT_EQ(whole, DrawFixedBox(many.mid(c.First, shown).join("\r\n"), c.VAlign, false)) << c.VAlign;
  }
  // 420000 characters of words wrapped at the top draw the same as their first 2000 characters.
  const QString words = QString("The quick brown fox. ").repeated(20000);
  EXPECT_EQ(DrawFixedBox(words, 0, true), DrawFixedBox(words.left(2000), 0, true));
}

// A centred or end-aligned block that wraps draws its lines where the whole text broken at once puts
// them, whether it fits its box or runs far past it; past 16 times what the box shows it draws as
// though the text ended there.
TEST_F(ULabelTextTest, WrappedBlockCentredOrAtTheEndDrawsAsTheWholeTextBroken)
{
  // The sentence once, cut to "The quick", fits one line; the longer texts run past the box, and
  // at 2000 copies the kept lines stop short of the whole break.
  const QString words = "The quick brown fox jumps over the lazy dog ";
  // One line that fits, a few past the box, many more, and more than are placed.
  const struct {
    QString text;
    bool fits;
    bool cut;
  } cases[] = {{words.left(9), true, false},
               {words, false, false},
               {words.repeated(10), false, false},
               {words.repeated(2000), false, true}};
  for (const int vAlign : {1, 2}) {
    for (const auto& c : cases) {
      const auto item = NewFixedBox(c.text, vAlign, true);
      TRotatedTextFont font = item->FontInDots(K300, false, 0);
      const TDotRect box = Box(*item, K300);
      // The reference break: the whole text laid out at once in the same box and font.
      const auto whole = LayoutRotatedText(TLabelText::SplitLines(c.text), box, font, false, false, true);
      EXPECT_EQ(whole.NeedHeight <= box.Height(), c.fits) << vAlign << " " << c.text.size();
      const QStringList kept = item->LayoutInBox(box, font).Lines;
      // The element keeps a leading run of the reference lines, never lines broken differently.
      EXPECT_EQ(kept, whole.Lines.mid(0, kept.size())) << vAlign << " " << c.text.size();
      EXPECT_EQ(kept.size() < whole.Lines.size(), c.cut) << vAlign << " " << c.text.size();
      // The wrapped text must draw the same as its kept lines joined by CRLF and drawn without
      // wrapping.
      const QImage image = DrawFixedBox(c.text, vAlign, true);
      EXPECT_FALSE(InkBox(image).isEmpty()) << vAlign << " " << c.text.size();
      EXPECT_EQ(image, DrawFixedBox(kept.join("\r\n"), vAlign, false)) << vAlign << " " << c.text.size();
    }
  }
}

// AutoHeight is still on, so the 1 mm height does not shrink the font, which stays at 58 dots.
TEST_F(ULabelTextTest, ShrinkingNeedsBothAutomaticSizesOff)
{
  auto item = NewText("1234567890");
  item->SetAutoSmall(true);
  item->SetAutoWidth(false);
  item->SetHeight(MM(1));
  TRotatedTextFont font = item->FontInDots(K300, false, 0);
  item->LayoutInBox(Box(*item, K300), font);
  EXPECT_EQ(font.FontHeight, 58);
}

struct TTurnCase {
  int face;
  int angle;
};

// Paper 70 x 50 mm at 300 dpi; the element sits at (4, 3) mm fitted to its text. The turned page is
// drawn into an image of the turned paper, and the ink must lie inside the turned element.
TEST_F(ULabelTextTest, InkStaysInsideTheElementAtEveryTurn)
{
  // The 70 x 50 mm paper is 827 x 591 dots at 300 dpi.
  FDoc.FPaperWidth = 70_mm;
  FDoc.FPaperHeight = 50_mm;
  const int W = Round(K300 * 70);
  const int H = Round(K300 * 50);
  for (int face = 0; face < 4; ++face)
    for (int angle = 0; angle < 4; ++angle) {
      auto item = NewText("1234567890");
      item->SetCharFace(face);
      item->ChangeSizeByFontSize();
      item->OffsetTo(4_mm, 3_mm);
      // A quarter or three-quarter turn swaps the image's width and height.
      QImage image(angle % 2 ? QSize(H, W) : QSize(W, H), QImage::Format_RGB32);
      image.fill(KWhite);
      QPainter painter(&image);
      // Each turn has its own print method; angle 0 uses the plain PrintSelf.
      switch (angle) {
      case 1:
        item->PrintSelf90(&painter, TLength(), TLength(), K300, K300);
        break;
      case 2:
        item->PrintSelf180(&painter, TLength(), TLength(), K300, K300);
        break;
      case 3:
        item->PrintSelf270(&painter, TLength(), TLength(), K300, K300);
        break;
      default:
        item->PrintSelf(&painter, TLength(), TLength(), K300, K300);
        break;
      }
      // The painter is ended before the image's pixels are read.
      painter.end();
      // The element's box in dots is mapped into the turned paper, which is where its ink must
      // fall.
      const QRect box = RotateRectInPaper(Box(*item, K300), W, H, angle).ToQRect();
      const QRect ink = InkBox(image);
      ASSERT_FALSE(ink.isEmpty()) << face << " " << angle;
      EXPECT_TRUE(box.contains(ink)) << face << " " << angle << " box " << Rect(box).toStdString() << " ink "
                                     << Rect(ink).toStdString();
      // The text runs across the image when the face and the turn together make an even number of
      // quarter turns.
      const bool runsAcross = (face + angle) % 2 == 0;
      EXPECT_EQ(ink.width() > ink.height(), runsAcross) << face << " " << angle;
      // Ten digits fill most of the line's length.
      EXPECT_GT(runsAcross ? ink.width() : ink.height(), 8 * (runsAcross ? ink.height() : ink.width()) / 3);
    }
}

TEST_F(ULabelTextTest, DesignDrawingUsesTheDocumentResolutionAndOffsets)
{
  // At 203 dpi a millimetre is about 7.992 dots; the design offsets of 2 and 3 mm move the element
  // from (5, 5) to (7, 8) mm.
  FDoc.FDPI = 203;
  const double d = 203 / 25.4;
  auto item = NewText("1234567890");
  item->ChangeSizeByFontSize();
  QImage image(600, 300, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  item->DrawSelf(&painter, 2_mm, 3_mm, 1.0, true);
  painter.end();
  // The right and bottom edges are exclusive, hence the one dot taken off each.
  const QRect box(QPoint(Round(d * 7), Round(d * 8)),
                  QPoint(Round(d * (item->Right() + 2_mm).ToMM()) - 1, Round(d * (item->Bottom() + 3_mm).ToMM()) - 1));
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(box.contains(ink)) << Rect(box).toStdString() << " " << Rect(ink).toStdString();
}

TEST_F(ULabelTextTest, CJKTextDrawsWithTheNamedChineseFont)
{
  auto item = NewText(QString::fromUtf8("条码标签"));
  item->SetFontName(QString::fromUtf8("宋体"));
  item->ChangeSizeByFontSize();
  // Four CJK characters refit to a width more than three times the height.
  EXPECT_GT(item->Width(), item->Height() * 3);
  QImage image(600, 300, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  item->DrawSelf(&painter, TLength(), TLength(), 1.0, false);
  painter.end();
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.width(), 3 * ink.height());
}

// A black rectangle lies under the text: after inversion the text shows white on a black line cell and
// the rest of the element turns white.
TEST_F(ULabelTextTest, InvertedTextOverBlackShowsWhite)
{
  // A 40 x 15 mm box fixed around four letters, with black drawn 20 dots past it on every side.
  auto item = NewText("HHHH");
  item->SetAutoWidth(false);
  item->SetAutoHeight(false);
  item->SetWidth(40_mm);
  item->SetHeight(15_mm);
  item->SetIsConvert(true);
  const QRect box = Box(*item, K300).ToQRect();
  QImage image(700, 400, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  painter.fillRect(box.adjusted(-20, -20, 20, 20), Qt::black);
  item->PrintSelf(&painter, TLength(), TLength(), K300, K300);
  painter.end();
  TRotatedTextFont font = item->FontInDots(K300, false, 0);
  const auto layout = item->LayoutInBox(Box(*item, K300), font);
  // The line cell is the text's width without extra spacing by the layout's needed height,
  // starting at the box's top-left dot.
  const int cx = TextExtentWithExtra("HHHH", QFontMetricsF(font.ToQFont()), 0);
  const int cy = layout.NeedHeight;
  const QRect cell(box.topLeft(), QSize(cx, cy));
  EXPECT_GT(Count(image, cell, KWhite), cx * cy / 20);          // white glyphs
  EXPECT_GT(Count(image, cell, KBlack), cx * cy / 2);           // on a black cell
  // Inside the box the black beneath turns white, while the black just outside its right and top
  // edges is untouched.
  EXPECT_EQ(image.pixel(box.right(), box.bottom()), KWhite);    // the black beneath turned white
  EXPECT_EQ(image.pixel(box.right() + 1, box.bottom()), KBlack); // outside the element: untouched
  EXPECT_EQ(image.pixel(box.left(), box.top() - 1), KBlack);
}

// On white paper the inverted element is a black box matching its own box exactly, with white
// glyphs inside.
TEST_F(ULabelTextTest, InvertedTextOnWhiteIsABlackBoxWithWhiteText)
{
  auto item = NewText("HHHH");
  item->ChangeSizeByFontSize();
  item->SetIsConvert(true);
  const QRect box = Box(*item, K300).ToQRect();
  QImage image(700, 400, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  item->PrintSelf(&painter, TLength(), TLength(), K300, K300);
  painter.end();
  EXPECT_EQ(image.pixel(box.right(), box.bottom()), KBlack);
  EXPECT_EQ(image.pixel(box.right() + 1, box.bottom()), KWhite);
  EXPECT_GT(Count(image, box, KWhite), 0);
  EXPECT_EQ(InkBox(image), box);
}

TEST_F(ULabelTextTest, CpclCommands)
{
  // At 8 dots per mm the element at (10, 10) mm with the label offset (1, 2) mm gives the position
  // 88, 96.
  const struct {
    const char* text;
    double fontMM;
    const char* expected; // at 8 dots per mm, element at (10, 10) mm, label offset (1, 2) mm
  } cases[] = {
    {"条码", 4.92, "SETMAG 2 2\r\nTEXT 55 0 88 96 条码\r\n"},
    {"ABC", 4.92, "SETMAG 1 1\r\nTEXT 0 5 88 96 ABC\r\n"},
    {"条", 23 / 8.0, "SETMAG 1 1\r\nTEXT 55 0 88 96 条\r\n"},
    {"条", 24 / 8.0, "SETMAG 1 1\r\nTEXT 8 0 88 96 条\r\n"},
    {"条", 31 / 8.0, "SETMAG 1 1\r\nTEXT 8 0 88 96 条\r\n"},
    {"条", 32 / 8.0, "SETMAG 2 2\r\nTEXT 55 0 88 96 条\r\n"},
    {"条", 47 / 8.0, "SETMAG 2 2\r\nTEXT 55 0 88 96 条\r\n"},
    {"条", 48 / 8.0, "SETMAG 3 3\r\nTEXT 55 0 88 96 条\r\n"},
    {"㐀", 48 / 8.0, "SETMAG 3 3\r\nTEXT 55 0 88 96 㐀\r\n"},
    {"A", 9 / 8.0, "SETMAG 1 1\r\nTEXT 0 0 88 96 A\r\n"},
    {"A", 10 / 8.0, "SETMAG 1 1\r\nTEXT 0 2 88 96 A\r\n"},
    {"A", 18 / 8.0, "SETMAG 1 1\r\nTEXT 0 2 88 96 A\r\n"},
    {"A", 19 / 8.0, "SETMAG 1 1\r\nTEXT 0 5 88 96 A\r\n"},
    {"한글", 4.92, "SETMAG 1 1\r\nTEXT 0 5 88 96 한글\r\n"},
    {"A\r\nB %1", 4.92, "SETMAG 1 1\r\nTEXT 0 5 88 96 A\r\nB %1\r\n"},
  };
  // The font height in dots picks the command: for the CJK character 23 dots gives font 55 at
  // magnification 1, 24 to 31 dots font 8, 32 to 47 dots font 55 at 2 and 48 dots at 3; Latin text
  // uses font 0, size 0 at 9 dots, 2 from 10 to 18 and 5 from 19, with 4.92 mm being 39 dots.
  for (const auto& c : cases) {
    auto item = NewText(QString::fromUtf8(c.text), 10_mm, 10_mm);
    item->SetFontHeight(MM(c.fontMM));
    // The commands are appended after what the buffer already holds.
    QString sb = "head\r\n";
    item->ConvertToCmd(sb, 8.0f, 1_mm, 2_mm);
    EXPECT_EQ(sb, "head\r\n" + QString::fromUtf8(c.expected)) << c.text << " " << c.fontMM;
  }
}

TEST_F(ULabelTextTest, HitTestFollowsTheEscapementAndAnchor)
{
  // The 20 x 5 mm box anchored at (5, 5) mm is half open: its left and top edges hit, its right
  // and bottom edges do not.
  const struct {
    int escapement;
    bool rightAlign;
    double x, y;
    bool hit;
  } cases[] = {
    {0, false, 5.0, 5.0, true},     // left-top corner included
    {0, false, 5.0, 7.0, true},     // left edge included
    {0, false, 25.0, 7.0, false},   // right edge excluded
    {0, false, 15.0, 10.0, false},  // bottom edge excluded
    {0, false, 24.99, 9.99, true},
    {0, false, 4.99, 7.0, false},
    {0, true, 0.0, 7.0, true},      // the box lies left of the anchor
    {0, true, 15.0, 7.0, false},
    {90, false, 7.0, 0.0, true},    // turned up from the anchor
    {90, false, 7.0, 7.0, false},
    {180, false, 0.0, 2.0, true},
  };
  // Right alignment puts the box left of the anchor; 90 degrees turns it up from the anchor, and
  // 180 degrees puts it left of and above the anchor.
  for (const auto& c : cases) {
    auto item = NewText("A", 5_mm, 5_mm);
    item->SetWidth(20_mm);
    item->SetHeight(5_mm);
    item->SetEscapement(c.escapement);
    item->SetRightAlign(c.rightAlign);
    EXPECT_EQ(item->IsMatch(MM(c.x), MM(c.y)), c.hit) << c.escapement << " " << c.rightAlign << " " << c.x << ","
                                                      << c.y;
  }
}

// The bottom handle adds its move to the font height, 4.92 + 1.5 = 6.42 mm, and stops at 1 mm; the
// right handle leaves a natural width of zero unchanged, adds its move to a set width, 2 + 0.5 =
// 2.5 mm, and stops at 0.5 mm.
TEST_F(ULabelTextTest, FontHandles)
{
  auto item = NewText("A");
  item->SizingBottomFont_d(TLength(), MM(1.5));
  EXPECT_EQ(item->FontHeight(), MM(6.42));
  item->SizingBottomFont_d(TLength(), -10_mm);
  EXPECT_EQ(item->FontHeight(), 1_mm);
  item->SizingRightFont_d(5_mm, TLength()); // natural width stays natural
  EXPECT_EQ(item->FontWidth(), TLength());
  item->SetFontWidth(2_mm);
  item->SizingRightFont_d(MM(0.5), TLength());
  EXPECT_EQ(item->FontWidth(), MM(2.5));
  item->SizingRightFont_d(MM(-2.3), TLength());
  EXPECT_EQ(item->FontWidth(), MM(0.5));
}

// Widening by half the width scales the font by 1.5: height 7.38 mm, width 3 mm, char space 0.3 mm
// and line space 0.15 mm.
TEST_F(ULabelTextTest, SizingWithAutomaticWidthScalesTheFont)
{
  auto item = NewText("1234567890");
  item->SetAutoWidth(true);
  item->SetCharSpace(MM(0.2));
  item->SetLineSpace(MM(0.1));
  item->SetFontWidth(MM(2));
  const TLength w = item->Width();
  item->StartSizing(item->Right(), item->Bottom());
  item->SizingRight(item->Right() + w.DivRound(2), item->Bottom());
  item->StopSizing();
  EXPECT_EQ(item->FontHeight(), MM(4.92 * 1.5));
  EXPECT_EQ(item->FontWidth(), MM(3));
  EXPECT_EQ(item->CharSpace(), MM(0.3));
  EXPECT_EQ(item->LineSpace(), MM(0.15));
  EXPECT_FALSE(item->IsSizing);
}

// For face 1 the height drives the scale: 20 mm grown to 30 mm scales the font by 1.5 once
// WidthChange runs.
TEST_F(ULabelTextTest, SizingUpwardTextScalesByHeight)
{
  auto item = NewText("1234567890");
  item->SetCharFace(1);
  item->SetHeight(20_mm);
  item->StartSizing(item->Right(), item->Bottom());
  item->SizingBottom(item->Right(), item->Bottom() + 10_mm);
  item->WidthChange();
  EXPECT_EQ(item->FontHeight(), MM(4.92 * 1.5));
}

// Without automatic width a wider box keeps the font height.
TEST_F(ULabelTextTest, SizingWithoutAutomaticWidthKeepsTheFont)
{
  auto item = NewText("1234567890");
  item->SetAutoWidth(false);
  item->StartSizing(item->Right(), item->Bottom());
  item->SizingRight(item->Right() + 10_mm, item->Bottom());
  item->StopSizing();
  EXPECT_EQ(item->FontHeight(), MM(4.92));
}

// The copy is shifted 5 mm right and down and keeps the font, face, shrinking, alignment, text,
// name and order, but comes back unselected, unlocked, not inverted and not GS1, with template 0.
TEST_F(ULabelTextTest, CopyTakesTheFontButNotTheFlags)
{
  auto item = NewText("A\r\nB", 3_mm, 4_mm);
  item->SetOrder(7);
  item->SetName("T1");
  item->SetFontHeight(3_mm);
  item->SetCharFace(2);
  item->SetAutoSmall(true);
  item->SetHAlign(1);
  item->SetSelected(true);
  item->SetIsLock(true);
  item->SetIsConvert(true);
  item->SetIsGS1(true);
  item->SetGS1Template(2);
  const auto copy = item->Copy();
  auto* text = dynamic_cast<TLabelText*>(copy.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Order(), 7);
  EXPECT_EQ(text->Name(), "T1");
  EXPECT_EQ(text->Left(), item->Left() + 5_mm);
  EXPECT_EQ(text->Bottom(), item->Bottom() + 5_mm);
  EXPECT_EQ(text->FontHeight(), 3_mm);
  EXPECT_EQ(text->FontName(), "DejaVu Sans");
  EXPECT_EQ(text->CharFace(), 2);
  EXPECT_TRUE(text->AutoSmall());
  EXPECT_EQ(text->HAlign(), 1);
  EXPECT_EQ(text->Text(), "A\r\nB");
  EXPECT_FALSE(text->Selected() || text->IsLock() || text->IsConvert() || text->IsGS1());
  EXPECT_EQ(text->GS1Template(), 0);
}

// Taking the anchor's font copies its name, height, weight, horizontal alignment, char space and
// word wrap but not its direction or automatic size, then refits, so the larger font widens the
// element; an item that is not text is refused.
TEST_F(ULabelTextTest, SameFontTakesTheAnchorsFontAndRefits)
{
  auto anchor = NewText("X");
  anchor->SetFontName("Nimbus Sans");
  anchor->SetFontHeight(MM(7.381));
  anchor->SetFontWeight(800);
  anchor->SetHAlign(2);
  anchor->SetCharSpace(MM(0.5));
  anchor->SetWordWrap(true);
  anchor->SetCharFace(1);
  anchor->SetAutoWidth(false);
  auto item = NewText("1234567890");
  const TLength widthBefore = item->Width();
  EXPECT_TRUE(item->SameFontAs(anchor.get()));
  EXPECT_EQ(item->FontName(), "Nimbus Sans");
  EXPECT_EQ(item->FontHeight(), MM(7.381));
  EXPECT_EQ(item->FontWeight(), 800);
  EXPECT_EQ(item->HAlign(), 2);
  EXPECT_EQ(item->CharSpace(), MM(0.5));
  EXPECT_TRUE(item->WordWrap());
  EXPECT_EQ(item->CharFace(), 0);  // direction not taken
  EXPECT_TRUE(item->AutoWidth());  // nor the automatic size
  EXPECT_GT(item->Width(), widthBefore);
  TLabelItem other(&FDoc);
  EXPECT_FALSE(item->SameFontAs(&other));
}

// With GS1 template 1 the application identifier field in brackets shows as "(01)", both as the
// resolved text and as its GS1 form.
TEST_F(ULabelTextTest, ResolvedTextIsTheGS1DisplayForm)
{
  auto item = NewText("x");
  item->SetIsGS1(true);
  item->SetGS1Template(1);
  item->SetText("[#A01A#]123");
  EXPECT_EQ(item->TextValue(), "(01)123");
  EXPECT_EQ(item->TextValueGS1(), "(01)123");
}

// "ABC," in a box that holds "ABC": the comma overhangs, and a centred or end-aligned line moves back
// by half or all of the excess; a start-aligned one keeps overhanging past the box.
TEST_F(ULabelTextTest, OverhangingLineMovesBackByItsAlignment)
{
  // Grey paper, so the white pixels come only from the line cell the element draws; the painter is
  // shifted 100 dots right so a cell moved left of the box stays in the image.
  const QRgb grey = qRgb(128, 128, 128);
  for (int align = 0; align < 3; ++align) {
    auto item = NewText("ABC,", TLength(), 1_mm);
    item->SetAutoWidth(false);
    item->SetAutoHeight(false);
    item->SetWordWrap(true);
    item->SetHAlign(align);
    TRotatedTextFont font = item->FontInDots(K300, false, 0);
    const QFontMetricsF metrics(font.ToQFont());
    const int abc = TextExtentWithExtra("ABC", metrics, 0);
    const int line = TextExtentWithExtra("ABC,", metrics, 0);
    // The box is one dot wider than "ABC", so "ABC," overhangs by line - (abc + 1) dots.
    item->SetWidth(MM((abc + 1) / K300));
    item->SetHeight(10_mm);
    const TDotRect box = Box(*item, K300);
    ASSERT_EQ(box.Width(), abc + 1);
    const auto layout = item->LayoutInBox(box, font);
    ASSERT_TRUE(layout.Overhang);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(grey);
    QPainter painter(&image);
    painter.translate(100, 0);
    item->PrintSelf(&painter, TLength(), TLength(), K300, K300);
    painter.end();
    const QRect cell = BoxOfPixels(image, [](QRgb c) { return c == KWhite; }).translated(-100, 0);
    const int excess = line - box.Width();
    // Start alignment keeps the cell at the box's left edge; centring moves it back by half the
    // excess, truncated, and end alignment by all of it.
    const int expectedLeft[] = {0, -(excess / 2), -excess};
    EXPECT_EQ(cell.left(), expectedLeft[align]) << align;
    EXPECT_EQ(cell.width(), line) << align;
  }
}

// On a printer whose dots are not square the box's vertical edges follow the vertical resolution.
TEST_F(ULabelTextTest, VerticalEdgesFollowTheVerticalResolution)
{
  // 8 dots per mm across and 16 down, so the box at 6 mm with a 10 mm height spans rows 96 to 256
  // rather than 48 to 128.
  const double dx = 8.0;
  const double dy = 16.0;
  auto item = NewText("HHHH", 4_mm, 6_mm);
  item->SetAutoWidth(false);
  item->SetAutoHeight(false);
  item->SetWidth(30_mm);
  item->SetHeight(10_mm);
  item->SetVAlign(2);
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(KWhite);
  QPainter painter(&image);
  item->PrintSelf(&painter, TLength(), TLength(), dx, dy);
  painter.end();
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LE(ink.bottom(), Round(dy * 16) - 1);
  EXPECT_GT(ink.bottom(), Round(dy * 16) - 20); // bottom-aligned in the 96..256 dot box, not at 48..128
  EXPECT_GE(ink.top(), Round(dy * 6));
}
