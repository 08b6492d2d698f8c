/*
 * Tests the label design surface: pixel and label-unit mapping at a zoom, painting, selection
 * handles, the input pause, the property panel caption, rulers, the mouse state machine, key
 * nudges with undo, and pasting elements, text, pictures and files. TBlockItem paints a plain
 * black rectangle so pixel checks depend only on geometry. TLabelDesignTest builds a 50 × 24 mm,
 * 300 dpi label, and Show sizes the widget before attaching the document and zoom.
 * TLabelDesignInputTest adds two blocks, A and B, and sends events at label millimetres turned
 * into pixels by Pixel. Hostile clipboard contents must raise EVantrelError and leave the document
 * unchanged.
 */
#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QMimeData>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "designer/ULabelDesign.h"
#include "designer/UVecRuler.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "model/UGVar.h"
#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

// A black block that draws itself at one pixel per dot, as every element does on the surface.
class TBlockItem : public TLabelItem {
public:
  // The class name defaults to TLabelRect; other names let a test make the editor pick a panel by
  // class, as EditorCaptionFollowsTheAnchor does.
  TBlockItem(TLabelPrint* owner, QString className = "TLabelRect") : TLabelItem(owner), FClass(std::move(className)) {}
  QString ClassName() const override { return FClass; }
  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double, bool) override
  {
    const double s = FOwner->DotsPerMM();
    // The rectangle is the item's millimetre box shifted by the draw offset and scaled by the
    // owner's dots per millimetre.
    Canvas->fillRect(QRectF((Left() + xOff).ToMM() * s, (Top() + yOff).ToMM() * s, Width().ToMM() * s,
                            Height().ToMM() * s),
                     Qt::black);
  }

private:
  QString FClass;
};

// The document takes ownership through AddItem; the returned pointer stays valid while the item is
// in the document.
TLabelItem* AddBlock(TLabelPrint& doc, TLength left, TLength top, TLength w, TLength h,
                     const QString& className = "TLabelRect")
{
  TLabelItem* it = doc.AddItem(std::make_unique<TBlockItem>(&doc, className));
  it->OffsetTo(left, top);
  it->SetWidth(w);
  it->SetHeight(h);
  return it;
}

class TLabelDesignTest : public ::testing::Test {
protected:
  TLabelDesignTest()
  {
    // Parented to FOwner, so the surface is deleted along with the fixture's owner widget.
    FDesign = new TLabelDesign(&FOwner);
    FDoc.FWidth = 50_mm;
    FDoc.FHeight = 24_mm;
    FDoc.FDPI = 300;
  }

  // As the main window sizes the surface for a zoom: the label plus 20 mm.
  void Show(double zoom)
  {
    // Pixels per millimetre. TLength holds 10000 raw units per mm, so adding 200000 adds the 20
    // mm. At zoom 1, p = 300 / 25.4 ≈ 11.811, and the width is (500000 + 200000) × 11.811 / 10000
    // ≈ 826.8, which rounds to 827; the height is 440000 × 11.811 / 10000 ≈ 519.7, which rounds to
    // 520.
    const double p = zoom * FDoc.FDPI / 25.4;
    FDesign->resize(static_cast<int>(std::nearbyint((FDoc.FWidth.Raw() + 200000) * p / 10000)),
                    static_cast<int>(std::nearbyint((FDoc.FHeight.Raw() + 200000) * p / 10000)));
    FDesign->SetLabelPrint(&FDoc);
    FDesign->SetZoom(zoom);
  }

  QWidget FOwner;
  TLabelPrint FDoc;
  TLabelDesign* FDesign;
};

} // namespace

TEST_F(TLabelDesignTest, MarginsAndMappingOfASmallLabel)
{
  Show(1.0);
  EXPECT_EQ(FDesign->size(), QSize(827, 520));
  // The label is centred in the widget. Across, (827 − 50 × 11.811) / 2 ≈ 118.23 px, or about
  // 10.0097 mm, giving 100097 raw; down, (520 − 24 × 11.811) / 2 gives 100133.
  EXPECT_EQ(FDesign->MarginX().Raw(), 100097);
  EXPECT_EQ(FDesign->MarginY().Raw(), 100133);
  EXPECT_EQ(FDesign->PixelToX(0).Raw(), -100097);
  EXPECT_EQ(FDesign->PixelToY(0).Raw(), -100133);
  // 118.11 px is 10 mm at 11.811 px/mm, so the band starts at minus the margin and is 10 mm wide.
  const QRectF band = FDesign->PixelRectToMM(QRectF(0, 0, 118.11, 59.055));
  EXPECT_NEAR(band.left(), -10.0097, 1e-4);
  EXPECT_NEAR(band.width(), 10.0, 1e-3);
}

// The picture covers the part painted, at one pixel per dot down to half size and at fewer pixels per
// dot below, never more than a few times the pixels shown.
TEST_F(TLabelDesignTest, ThePictureCoversWhatIsPainted)
{
  // Pixels per dot equal the zoom, so the painted pixel rectangle, divided by the zoom, gives the
  // dots that must be in the picture.
  for (const double zoom : {2.0, 1.0, 0.5, 0.1, 0.01}) {
    Show(zoom);
    FDesign->resize(400, 300);
    FDesign->grab(QRect(10, 10, 100, 50));
    const QRect dots = FDesign->BitmapDots();
    EXPECT_TRUE(dots.contains(QRectF(10 / zoom, 10 / zoom, 100 / zoom, 50 / zoom).toRect())) << zoom;
    if (zoom >= 0.5) {
      EXPECT_EQ(FDesign->Bitmap().size(), dots.size()) << zoom;
    }
    // A bound on the picture's pixel count: four times the 5000 pixels shown, plus 2000.
    EXPECT_LE(FDesign->Bitmap().width() * FDesign->Bitmap().height(), 4 * 100 * 50 + 2000) << zoom;
  }
}

TEST_F(TLabelDesignTest, ShowsTheLabelsDotsAtTheZoom)
{
  AddBlock(FDoc, 10_mm, 5_mm, 20_mm, 10_mm);
  FDoc.SelectNo();
  for (double zoom : {0.5, 1.0, 2.0, 4.0}) {
    Show(zoom);
    const QImage shot = FDesign->grab().toImage();
    const double p = FDesign->PixelsPerMM();
    const auto px = [&](double mmX, double mmY) {
      return shot.pixelColor(static_cast<int>((mmX + FDesign->MarginX().ToMM()) * p),
                             static_cast<int>((mmY + FDesign->MarginY().ToMM()) * p));
    };
    // Each sample is the label point plus the margin, scaled by pixels per millimetre, so the same
    // millimetre positions are checked at every zoom.
    EXPECT_EQ(px(20, 10), QColor(Qt::black)) << zoom;         // inside the block
    EXPECT_EQ(px(40, 20), QColor(Qt::white)) << zoom;         // on the label, off the block
    EXPECT_EQ(px(-5, -5), QColor(188, 208, 219)) << zoom;     // beside the label
  }
}

TEST_F(TLabelDesignTest, SelectionMarksAreDrawnAtScreenScale)
{
  AddBlock(FDoc, 10_mm, 5_mm, 20_mm, 10_mm);
  Show(4.0);
  const QImage shot = FDesign->grab().toImage();
  const double p = FDesign->PixelsPerMM();
  // The handles keep their screen size whatever the zoom: 5 pixels from the corner is still a handle.
  const int cx = static_cast<int>(std::nearbyint((10 + FDesign->MarginX().ToMM()) * p));
  const int cy = static_cast<int>(std::nearbyint((5 + FDesign->MarginY().ToMM()) * p));
  EXPECT_EQ(shot.pixelColor(cx - 2, cy - 2), QColor(0, 51, 204));
  EXPECT_NE(shot.pixelColor(cx - 8, cy - 8), QColor(0, 51, 204));
}

TEST_F(TLabelDesignTest, PaintsOnlyWhatIsAsked)
{
  Show(1.0);
  QImage target(FDesign->size(), QImage::Format_RGB32);
  target.fill(Qt::red);
  // Only the 20 × 20 region is rendered: its pixels get the background colour, and (400, 300),
  // outside the region, keeps the red fill.
  FDesign->render(&target, QPoint(), QRegion(0, 0, 20, 20));
  EXPECT_EQ(target.pixelColor(5, 5), QColor(188, 208, 219));
  EXPECT_EQ(target.pixelColor(400, 300), QColor(Qt::red));
}

TEST_F(TLabelDesignTest, InputPauseAndBusyStateIgnoreTheMouse)
{
  EXPECT_TRUE(FDesign->IgnoresMouse()); // no document yet
  Show(1.0);
  EXPECT_FALSE(FDesign->IgnoresMouse());
  // A resize starts a 1000 ms pause on timer1 during which the mouse is ignored; the timer handler
  // ends the pause and starts a 100 ms timer2.
  FDesign->UpdateSize();
  EXPECT_TRUE(FDesign->IgnoresMouse());
  EXPECT_TRUE(FDesign->timer1->isActive());
  EXPECT_EQ(FDesign->timer1->interval(), 1000);
  FDesign->Timer1Timer();
  EXPECT_FALSE(FDesign->IgnoresMouse());
  EXPECT_FALSE(FDesign->timer1->isActive());
  EXPECT_TRUE(FDesign->timer2->isActive());
  EXPECT_EQ(FDesign->timer2->interval(), 100);
}

TEST_F(TLabelDesignTest, IgnoredMouseEventsNeverReachTheHandlers)
{
  // Counts presses that reach the handler. Of the three sent, only the one after a document is
  // attached and before the resize pause gets through.
  struct TCounting : TLabelDesign {
    using TLabelDesign::TLabelDesign;
    int Presses{0};
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
  };
  QWidget owner;
  auto* design = new TCounting(&owner);
  const auto press = [design] {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(design, &e);
  };
  press();
  design->SetLabelPrint(&FDoc);
  press();
  design->UpdateSize();
  press();
  EXPECT_EQ(design->Presses, 1);
}

TEST_F(TLabelDesignTest, EditorCaptionFollowsTheAnchor)
{
  QDockWidget holder;
  auto* stack = new QStackedWidget(&holder);
  holder.setWidget(stack);
  auto* paper = new QWidget;
  auto* grid = new QWidget;
  stack->addWidget(paper);
  stack->addWidget(grid);
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  // Binds the rulers, the check label and the dock; the dock's caption and stacked page follow the
  // current element.
  FDesign->Bind(&rx, &ry, &check, &holder);
  // An empty class name registers the paper panel. It is also used for a class with no panel of
  // its own, as the TLabelUnknown step shows.
  FDesign->SetPropertyPanel(QString(), paper);
  FDesign->SetPropertyPanel("TLabelGridEx", grid);
  Show(1.0);
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-纸张标签"));
  AddBlock(FDoc, 1_mm, 1_mm, 5_mm, 5_mm, "TLabelGridEx");
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-表格"));
  EXPECT_EQ(stack->currentWidget(), grid);
  AddBlock(FDoc, 1_mm, 1_mm, 5_mm, 5_mm, "TLabelUnknown");
  FDesign->UpdateEditor();
  EXPECT_EQ(holder.windowTitle(), QString::fromUtf8("属性-纸张标签"));
  EXPECT_EQ(stack->currentWidget(), paper);
}

TEST_F(TLabelDesignTest, RulersMarkTheAnchor)
{
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  FDesign->Bind(&rx, &ry, &check, nullptr);
  Show(1.0);
  // With no element there is no span to mark; once a block exists, the rulers show its left and
  // width, and its top and height, in millimetres.
  FDesign->UpdateRuler();
  EXPECT_FALSE(rx.IsShowBlack());
  AddBlock(FDoc, 3_mm, 4_mm, 12_mm, 7_mm);
  FDesign->UpdateRuler();
  EXPECT_TRUE(rx.IsShowBlack());
  EXPECT_DOUBLE_EQ(rx.StartBlack(), 3.0);
  EXPECT_DOUBLE_EQ(rx.LenBlack(), 12.0);
  EXPECT_DOUBLE_EQ(ry.StartBlack(), 4.0);
  EXPECT_DOUBLE_EQ(ry.LenBlack(), 7.0);
  // A label holding only a plain block has no check message.
  FDesign->UpdateCheckResult();
  EXPECT_TRUE(check.text().isEmpty());
}

TEST(TLabelDesignSpanTest, TurnedTextBoxOnTheRulers)
{
  const double w = 300000, h = 50000;
  // The expected values use 3.1415 for π, and the tolerance is one raw unit. At 90°, lx = w × cos
  // + h × sin ≈ 14 + 50000 and ly ≈ −300000, so the span is about the box's height across and
  // minus its width down.
  const double s90 = std::sin(90 * 3.1415 / 180), c90 = std::cos(90 * 3.1415 / 180);
  struct {
    int a;
    bool right;
    int64_t lx, ly;
  } cases[] = {
    {0, false, 300000, 50000},
    {0, true, -300000, 50000},
    {90, false, std::llround(w * c90 + h * s90), std::llround(-(w * s90))},
    {90, true, std::llround(w * c90 + h * s90), -std::llround(-(w * s90))},
    {180, false, std::llround(w * std::cos(3.1415) + h * std::sin(3.1415)),
     std::llround(-(w * std::sin(3.1415) + h * std::fabs(std::cos(3.1415))))},
    {450, false, std::llround(w * c90 + h * s90), std::llround(-(w * s90))},
  };
  for (const auto& c : cases) {
    const auto [lx, ly] = TLabelDesign::TextRulerSpan(c.a, w, h, c.right);
    EXPECT_NEAR(lx, c.lx, 1) << c.a << " " << c.right;
    EXPECT_NEAR(ly, c.ly, 1) << c.a << " " << c.right;
  }
}

TEST_F(TLabelDesignTest, TurnedTextMarksItsTurnedBox)
{
  TVecRuler rx(Qt::Horizontal), ry(Qt::Vertical);
  QLabel check;
  FDesign->Bind(&rx, &ry, &check, nullptr);
  Show(1.0);
  auto* text = static_cast<TLabelText*>(FDoc.AddItem(std::make_unique<TLabelText>(&FDoc)));
  // At 90° the horizontal ruler spans the text's height and the vertical one minus its width,
  // matching the span function's 90° case.
  text->SetEscapement(90);
  FDesign->UpdateRuler();
  EXPECT_DOUBLE_EQ(rx.StartBlack(), text->Left().ToMM());
  EXPECT_NEAR(rx.LenBlack(), text->Height().ToMM(), 0.01);
  EXPECT_NEAR(ry.LenBlack(), -text->Width().ToMM(), 0.01);
}

namespace {

// The selection before the press: none, A alone, or A and B.
enum TPick { pkNone, pkA, pkAB };

// A press at a point in label millimetres, a drag to another, and what the surface must do.
struct TMouseCase {
  const char* Name;
  TPick Before;
  Qt::KeyboardModifiers Shift;
  QPointF Press;
  QPointF Release;
  TLabelMouseState StateAtPress;
  Qt::CursorShape CursorAtPress;
  bool ASelected;
  bool BSelected;
  QRectF ARect; // millimetres after the release
  QRectF BRect;
};

// The starting rectangles of A and B in millimetres, matching the blocks the input fixture adds.
const QRectF KA(5, 5, 10, 5);
const QRectF KB(25, 5, 10, 5);

const TMouseCase KMouseCases[] = {
  {"handle 1 mm outside the corner sizes", pkA, Qt::NoModifier, {4, 4}, {2, 3}, TLabelMouseState::MS_SIZING,
   Qt::SizeFDiagCursor, true, false, QRectF(3, 4, 12, 6), KB},
  {"bottom-right handle sizes", pkA, Qt::NoModifier, {16, 11}, {18, 12}, TLabelMouseState::MS_SIZING,
   Qt::SizeFDiagCursor, true, false, QRectF(5, 5, 12, 6), KB},
  {"3 mm outside starts a band", pkA, Qt::NoModifier, {2, 2}, {2, 2}, TLabelMouseState::SELECTING,
   Qt::ArrowCursor, false, false, KA, KB},
  {"press on a selected element moves the selection", pkAB, Qt::NoModifier, {10, 7}, {12, 8},
   TLabelMouseState::MS_MOVING, Qt::ArrowCursor, true, true, QRectF(7, 6, 10, 5), QRectF(27, 6, 10, 5)},
  {"press on an unselected element selects and moves it", pkA, Qt::NoModifier, {30, 7}, {31, 9},
   TLabelMouseState::MS_MOVING, Qt::ArrowCursor, false, true, KA, QRectF(26, 7, 10, 5)},
  {"band from empty paper selects what it touches", pkNone, Qt::NoModifier, {1, 1}, {40, 20},
   TLabelMouseState::SELECTING, Qt::ArrowCursor, true, true, KA, KB},
  {"click on empty paper deselects", pkAB, Qt::NoModifier, {40, 20}, {40, 20}, TLabelMouseState::SELECTING,
   Qt::ArrowCursor, false, false, KA, KB},
  {"ctrl band swaps the states", pkA, Qt::ControlModifier, {1, 1}, {40, 20}, TLabelMouseState::MS_SELECT_CTRL,
   Qt::ArrowCursor, false, true, KA, KB},
  {"ctrl click toggles a selected element off", pkAB, Qt::ControlModifier, {10, 7}, {10, 7},
   TLabelMouseState::MS_SELECT_CTRL, Qt::ArrowCursor, false, true, KA, KB},
  {"shift click adds an element", pkA, Qt::ShiftModifier, {30, 7}, {30, 7}, TLabelMouseState::MS_SELECT_SHIFT,
   Qt::ArrowCursor, true, true, KA, KB},
};

QRectF RectOf(const TLabelItem* it)
{
  return QRectF(it->Left().ToMM(), it->Top().ToMM(), it->Width().ToMM(), it->Height().ToMM());
}

} // namespace

class TLabelDesignInputTest : public TLabelDesignTest {
protected:
  TLabelDesignInputTest()
  {
    // gVar is a global pointer, so its target must outlive every test; registering the element
    // classes lets pasted lists and text create real elements.
    static TGVar var;
    gVar = &var;
    RegisterElementClasses();
    FA = AddBlock(FDoc, 5_mm, 5_mm, 10_mm, 5_mm);
    FB = AddBlock(FDoc, 25_mm, 5_mm, 10_mm, 5_mm);
    Show(1.0);
  }

  // The inverse of the surface's pixel mapping: label millimetres plus the margin, times pixels
  // per millimetre, rounded to a whole pixel.
  QPointF Pixel(QPointF mm) const
  {
    const double p = FDesign->PixelsPerMM();
    return {std::round((mm.x() + FDesign->MarginX().ToMM()) * p), std::round((mm.y() + FDesign->MarginY().ToMM()) * p)};
  }

  void Send(QEvent::Type type, QPointF mm, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers shift)
  {
    const QPointF at = Pixel(mm);
    QMouseEvent e(type, at, FDesign->mapToGlobal(at), button, buttons, shift);
    QCoreApplication::sendEvent(FDesign, &e);
  }

  void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier)
  {
    QKeyEvent e(QEvent::KeyPress, key, shift);
    QCoreApplication::sendEvent(FDesign, &e);
  }

  void Pick(TPick pick)
  {
    FDoc.SelectNo();
    // (7 mm, 7 mm) lies inside A (5–15 by 5–10 mm), so the document's own hit test selects A.
    if (pick != pkNone)
      FDoc.SelectObj(7_mm, 7_mm);
    if (pick == pkAB)
      FB->SetSelected(true);
  }

  TLabelItem* FA;
  TLabelItem* FB;
};

TEST_F(TLabelDesignInputTest, MouseStateTable)
{
  for (const TMouseCase& c : KMouseCases) {
    // Every case starts from the same geometry, because earlier cases move and resize the blocks.
    FA->OffsetTo(5_mm, 5_mm);
    FA->SetWidth(10_mm);
    FA->SetHeight(5_mm);
    FB->OffsetTo(25_mm, 5_mm);
    FB->SetWidth(10_mm);
    FB->SetHeight(5_mm);
    Pick(c.Before);
    // A hover move with no button comes first, as a real pointer would send, so the press happens
    // at a position the surface has already seen.
    Send(QEvent::MouseMove, c.Press, Qt::NoButton, Qt::NoButton, c.Shift);
    Send(QEvent::MouseButtonPress, c.Press, Qt::LeftButton, Qt::LeftButton, c.Shift);
    EXPECT_EQ(FDesign->OPeratingType, c.StateAtPress) << c.Name;
    EXPECT_EQ(FDesign->cursor().shape(), c.CursorAtPress) << c.Name;
    Send(QEvent::MouseMove, c.Release, Qt::NoButton, Qt::LeftButton, c.Shift);
    Send(QEvent::MouseButtonRelease, c.Release, Qt::LeftButton, Qt::NoButton, c.Shift);
    // Whatever the press started, the release returns the surface to SELECTING.
    EXPECT_EQ(FDesign->OPeratingType, TLabelMouseState::SELECTING) << c.Name;
    EXPECT_EQ(FA->Selected(), c.ASelected) << c.Name;
    EXPECT_EQ(FB->Selected(), c.BSelected) << c.Name;
    const QRectF a = RectOf(FA), b = RectOf(FB);
    for (const auto& [got, want] : {std::pair{a, c.ARect}, std::pair{b, c.BRect}}) {
      EXPECT_NEAR(got.left(), want.left(), 0.1) << c.Name;
      EXPECT_NEAR(got.top(), want.top(), 0.1) << c.Name;
      EXPECT_NEAR(got.width(), want.width(), 0.1) << c.Name;
      EXPECT_NEAR(got.height(), want.height(), 0.1) << c.Name;
    }
  }
}

TEST_F(TLabelDesignInputTest, AMoveIsOneUndoStep)
{
  Pick(pkA);
  FDoc.SaveCurState(false);
  // The drag goes from 7 mm to 11 mm, so A moves 4 mm, to 9; one UnDo must bring it back to 5,
  // which proves the whole drag is a single step.
  Send(QEvent::MouseButtonPress, {7, 7}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  Send(QEvent::MouseMove, {9, 7}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  Send(QEvent::MouseMove, {11, 7}, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  Send(QEvent::MouseButtonRelease, {11, 7}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  EXPECT_NEAR(FA->Left().ToMM(), 9, 0.1);
  FDoc.UnDo();
  EXPECT_NEAR(FA->Left().ToMM(), 5, 0.1);
}

TEST_F(TLabelDesignInputTest, MiddleButtonSwitchesWheelMode)
{
  EXPECT_EQ(FDesign->wheelMode, 1);
  // (40, 20) mm is empty paper. The middle button switches the wheel mode from 1 to 0 and shows
  // the move-all cursor.
  Send(QEvent::MouseButtonPress, {40, 20}, Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
  EXPECT_EQ(FDesign->wheelMode, 0);
  EXPECT_EQ(FDesign->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_FALSE(FA->Selected() && FB->Selected());
}

TEST_F(TLabelDesignInputTest, KeyNudgesAtTheLabelsResolution)
{
  struct TKeyCase {
    int Dpi;
    int Key;
    Qt::KeyboardModifiers Shift;
    int64_t LeftRaw;
    int64_t WidthRaw;
  };
  const TKeyCase cases[] = {
    {300, Qt::Key_Left, Qt::NoModifier, 40000, 100000},
    {300, Qt::Key_Right, Qt::AltModifier, 50847, 100000},
    {300, Qt::Key_Left, Qt::AltModifier, 49153, 100000},
    {203, Qt::Key_Left, Qt::AltModifier, 48749, 100000},
    {300, Qt::Key_Left, Qt::ControlModifier, 50000, 97500},
    {203, Qt::Key_Right, Qt::ControlModifier, 50000, 102500},
  };
  for (const TKeyCase& c : cases) {
    FDoc.FDPI = c.Dpi;
    FA->OffsetTo(5_mm, 5_mm);
    FA->SetWidth(10_mm);
    Pick(pkA);
    FDoc.SaveCurState(false);
    Key(c.Key, c.Shift);
    EXPECT_EQ(FA->Left().Raw(), c.LeftRaw) << c.Dpi << " " << c.Key;
    EXPECT_EQ(FA->Width().Raw(), c.WidthRaw) << c.Dpi << " " << c.Key;
    EXPECT_EQ(FB->Left(), 25_mm);
    // The key is one undo step: undo goes back to before it, redo to after it.
    FDoc.UnDo();
    EXPECT_EQ(FA->Left(), 5_mm) << c.Dpi << " " << c.Key;
    EXPECT_EQ(FA->Width(), 10_mm) << c.Dpi << " " << c.Key;
    FDoc.ReDo();
    EXPECT_EQ(FA->Left().Raw(), c.LeftRaw) << c.Dpi << " " << c.Key;
  }
}

TEST_F(TLabelDesignInputTest, DeleteAndUndoKeys)
{
  Pick(pkA);
  FDoc.SaveCurState(false);
  Key(Qt::Key_Right);
  // Ctrl+Z undoes the nudge, Ctrl+R redoes it, and Delete removes the selected A, leaving one
  // element.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FA->Left(), 5_mm);
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(FA->Left(), 6_mm);
  Key(Qt::Key_Delete);
  EXPECT_EQ(FDoc.ItemCount(), 1);
}

namespace {

// Wraps raw bytes in the element-list clipboard format; the caller owns the returned object.
QMimeData* ItemsData(const QByteArray& utf16)
{
  auto* data = new QMimeData;
  data->setData(gVar->ftLabelItem, utf16);
  return data;
}

// Element lists go on the clipboard as UTF-16LE text.
QByteArray Utf16(const QString& s)
{
  QStringEncoder toUtf16(QStringEncoder::Utf16LE);
  return toUtf16(s);
}

} // namespace

TEST_F(TLabelDesignInputTest, PastesTextAndSkipsItWithAFileList)
{
  QMimeData text;
  text.setText("Lot 42");
  FDesign->Paste(&text);
  // Plain text becomes a new text element, added after the two blocks, with a width above zero.
  ASSERT_EQ(FDoc.ItemCount(), 3);
  EXPECT_EQ(FDoc.Item(2)->ClassName(), "TLabelText");
  EXPECT_EQ(FDoc.Item(2)->Text(), "Lot 42");
  EXPECT_GT(FDoc.Item(2)->Width(), TLength());

  QTemporaryDir dir;
  const QString txt = dir.filePath("notes.txt");
  QFile f(txt);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello");
  f.close();
  // The data carries element data, a file list and text together. With a file list that names only
  // a text file, the element data and the text are both skipped, and the count stays 3.
  std::unique_ptr<QMimeData> files(ItemsData(Utf16(FDoc.SaveSelectedItemsToString())));
  files->setUrls({QUrl::fromLocalFile(txt)});
  files->setText(txt);
  FDesign->Paste(files.get());
  EXPECT_EQ(FDoc.ItemCount(), 3);
}

TEST_F(TLabelDesignInputTest, CopyAndPasteElementsRoundTrip)
{
  Pick(pkAB);
  FDesign->CopySelected();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied->hasFormat(gVar->ftLabelItem));
  FDesign->Paste(copied);
  ASSERT_EQ(FDoc.ItemCount(), 4);
  // Pasted copies sit 10 mm right of the originals (A at 5 becomes 15, B at 25 becomes 35) and get
  // names of their own.
  EXPECT_EQ(FDoc.Item(2)->Left(), 15_mm);
  EXPECT_EQ(FDoc.Item(3)->Left(), 35_mm);
  EXPECT_NE(FDoc.Item(2)->Name(), FA->Name());
}

TEST_F(TLabelDesignInputTest, HostileElementListsAreRefused)
{
  QString deep = "<LablePrintItems><Items><TLabelRect>";
  for (int i = 0; i < 100000; ++i)
    deep += "<a>";
  const QByteArray huge(20 * 1024 * 1024, 'a');
  // The entries are: 100000 nested elements, 20 MiB of bytes, a wrong root element, an unknown
  // class, and an odd number of bytes that is not whole UTF-16. Each must throw and add nothing.
  const QByteArray hostile[] = {
    Utf16(deep),
    huge,
    Utf16("<Other><Items><TLabelRect/></Items></Other>"),
    Utf16("<LablePrintItems><Items><TNoSuchClass/></Items></LablePrintItems>"),
    QByteArray("\xff\xfe\x00", 3),
  };
  for (const QByteArray& bytes : hostile) {
    std::unique_ptr<QMimeData> data(ItemsData(bytes));
    EXPECT_THROW(FDesign->Paste(data.get()), EVantrelError);
    EXPECT_EQ(FDoc.ItemCount(), 2);
  }
}

namespace {

// A 2:1 picture, so a 10 mm high element becomes 20 mm wide.
QImage Wide()
{
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

} // namespace

// A picture in any image format becomes a picture element as high as a new element and as wide as its
// aspect asks; beside a text both are added. A copy of the picture element pastes back the same picture.
TEST_F(TLabelDesignInputTest, PastesPicturesSizedToTheirAspect)
{
  QMimeData png;
  png.setData("image/png", Encoded(Wide(), "PNG"));
  QMimeData bmp;
  bmp.setData("image/bmp", Encoded(Wide(), "BMP"));
  QMimeData object;
  object.setImageData(Wide());
  QMimeData withText;
  withText.setData("image/png", Encoded(Wide(), "PNG"));
  withText.setText("Lot 42");
  const struct {
    const QMimeData* Data;
    const char* FileType;
    int Added;
  } cases[] = {{&png, "png", 1}, {&bmp, "bmp", 1}, {&object, "png", 1}, {&withText, "png", 2}};
  for (const auto& c : cases) {
    const int before = FDoc.ItemCount();
    FDesign->Paste(c.Data);
    ASSERT_EQ(FDoc.ItemCount(), before + c.Added) << c.FileType;
    auto* pic = dynamic_cast<TLabelPic*>(FDoc.Item(FDoc.ItemCount() - 1));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(FDoc.CurPrintItem, pic);
    EXPECT_EQ(pic->FileType(), c.FileType);
    EXPECT_EQ(pic->Height(), 10_mm);
    EXPECT_EQ(pic->Width(), 20_mm);
    EXPECT_FALSE(pic->DesignBits().isNull());
  }
  EXPECT_EQ(FDoc.Item(FDoc.ItemCount() - 2)->Text(), "Lot 42");

  // The copy must carry the picture itself: it pastes back at 800 × 400 pixels and the same 20 mm
  // width.
  FDesign->CopySelected();
  FDesign->Paste(QApplication::clipboard()->mimeData());
  auto* copy = dynamic_cast<TLabelPic*>(FDoc.Item(FDoc.ItemCount() - 1));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Picture().size(), QSize(800, 400));
  EXPECT_EQ(copy->Width(), 20_mm);
}

// A file list adds its first picture or PDF file, in the list's order, and never the paths that file
// managers put beside it as text; addresses that are no local files are no file list.
TEST_F(TLabelDesignInputTest, PastesTheFirstPictureOrPdfFileOfAList)
{
  QTemporaryDir dir;
  const QString txt = dir.filePath("notes.txt");
  WriteFileBytes(txt, "hello");
  const QUrl png = QUrl::fromLocalFile(WriteWidePng(dir.filePath("wide.png")));
  const QUrl pdf = QUrl::fromLocalFile(WriteA4Pdf(dir.filePath("a4.pdf")));
  const struct {
    QList<QUrl> Urls;
    const char* ClassName;
    TLength Width;
  } cases[] = {
    {{QUrl::fromLocalFile(txt), png, pdf}, "TLabelPic", 20_mm},
    {{QUrl::fromLocalFile(txt), pdf, png}, "TLabelPdf", TLength::FromMM(7.067)},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setUrls(c.Urls);
    data.setText(c.Urls.front().toLocalFile());
    const int before = FDoc.ItemCount();
    FDesign->Paste(&data);
    ASSERT_EQ(FDoc.ItemCount(), before + 1) << c.ClassName;
    const TLabelItem* added = FDoc.Item(before);
    EXPECT_EQ(added->ClassName(), c.ClassName);
    EXPECT_EQ(added->Height(), 10_mm);
    EXPECT_EQ(added->Width(), c.Width) << c.ClassName;
    EXPECT_FALSE(dynamic_cast<const TLabelPicBase*>(added)->DesignBits().isNull());
  }
  // The PDF element keeps the file's bytes unchanged.
  EXPECT_EQ(dynamic_cast<const TLabelPdf*>(FDoc.Item(FDoc.ItemCount() - 1))->Bytes(), ReadFileBytes(pdf.toLocalFile()));

  QMimeData link;
  // A URL that is not a local file is no file list, so its text is pasted as a text element.
  link.setUrls({QUrl("https://example.com/logo.png")});
  link.setText("https://example.com/logo.png");
  FDesign->Paste(&link);
  EXPECT_EQ(FDoc.Item(FDoc.ItemCount() - 1)->Text(), "https://example.com/logo.png");
}

// Pictures that cannot be decoded, claim a huge size or are huge, and files that are no picture, no
// PDF or no file at all are refused with a message; nothing of the paste is added, not even its text.
TEST_F(TLabelDesignInputTest, HostilePicturesAndFilesAreRefused)
{
  QTemporaryDir dir;
  WriteFileBytes(dir.filePath("broken.png"), "\x89PNG\r\n\x1a\nnot a picture");
  WriteFileBytes(dir.filePath("broken.pdf"), "%PDF-1.4 not a document");
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  // Small when compressed, yet more pixels than a pasted picture may have.
  QImage vast(6000, 5400, QImage::Format_Mono);
  vast.fill(0);
  QImage large(4800, 4800, QImage::Format_RGB32);
  large.fill(Qt::white);
  const struct {
    const char* Name;
    const char* Format;
    QByteArray Bytes;
    QString File;
  } cases[] = {
    {"undecodable", "image/png", QByteArray("\x89PNG\r\n\x1a\ngarbage"), {}},
    {"vast", "image/png", Encoded(vast, "PNG"), {}},
    {"huge", "image/bmp", Encoded(large, "BMP"), {}},
    {"broken picture file", nullptr, {}, dir.filePath("broken.png")},
    {"broken pdf file", nullptr, {}, dir.filePath("broken.pdf")},
    {"folder", nullptr, {}, dir.filePath("folder.png")},
    {"missing file", nullptr, {}, dir.filePath("missing.gif")},
  };
  for (const auto& c : cases) {
    QMimeData data;
    data.setText("Lot 42");
    if (c.Format)
      data.setData(c.Format, c.Bytes);
    else
      data.setUrls({QUrl::fromLocalFile(c.File)});
    EXPECT_THROW(FDesign->Paste(&data), EVantrelError) << c.Name;
    EXPECT_EQ(FDoc.ItemCount(), 2) << c.Name;
  }
}
