/*
 * Drives the main design window with synthetic wheel, mouse, key and double-click events sent
 * straight to its surface and panels, then checks the zoom, the scroll positions, the stored zoom
 * rate and the dialogs that open. TMainInputTest builds on TMainWindowTest and adds helpers that
 * turn label millimetres into surface pixels and deliver events. Table-driven cases in KWheelCases
 * and KEditorCases run in loops, and each case first restores the state it depends on. A modal
 * dialog is answered by a TModalAnswers handler queued before the event that opens it. BusyEnds
 * waits for the global busy flag to clear between dialogs.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QDockWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "designer/UFmImageStore.h"
#include "designer/ULabelDesign.h"
#include "designer/UMainDesign.h"
#include "designer/UPaperProperty.h"
#include "designer/UVecRuler.h"
#include "designer/UVecScrollBox.h"
#include "elements/UElementClasses.h"
#include "elements/ULabelPic.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UGSet.h"
#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

// The picture-store answer places this SVG text in the store, and the picture test then compares
// GetSvgText against it character for character.
const char* const KSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                         "<rect width=\"10\" height=\"5\"/></svg>";

// The main window with its input pause over.
class TMainInputTest : public TMainWindowTest {
protected:
  void SetUp() override
  {
    // The base SetUp must run first, because it creates FWindow, which Design() reads.
    TMainWindowTest::SetUp();
    // Calling the timer handler directly means no test has to wait for the timer to fire.
    Design()->Timer1Timer();
  }

  TLabelDesign* Design() { return FWindow->aDesigner; }
  double Zoom() { return Design()->Zoom(); }

  // A large label at 100 %, scrolled to its middle, so that every direction can scroll.
  void ShowLargeLabel()
  {
    // At 200 x 200 mm and 100 %, the surface is larger than the view, so the scroll bars have room
    // in every direction.
    Doc().FWidth = 200_mm;
    Doc().FHeight = 200_mm;
    FWindow->ApplyZoomPercent(100);
    Design()->Timer1Timer();
  }

  // The point of the surface in the middle of the view.
  QPointF ViewCentre()
  {
    const QWidget* view = FWindow->pnl3->viewport();
    // mapFrom converts the viewport centre into surface coordinates, so the result moves with the
    // scroll position; callers fetch it again after each scroll.
    return Design()->mapFrom(view, QPointF(view->width() / 2.0, view->height() / 2.0));
  }

  // A real wheel event at a point of a widget, as the window system delivers it.
  static void Wheel(QWidget* target, QPointF at, int angle, Qt::KeyboardModifiers shift = Qt::NoModifier)
  {
    // The pixel delta is empty and the angle delta is vertical only, so any horizontal scroll the
    // cases expect must come from the Shift handling.
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, shift, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(target, &e);
  }

  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers shift = Qt::NoModifier)
  {
    // A release reports no held buttons, while a press or double click reports the button itself,
    // matching what a real mouse delivers.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, Design()->mapToGlobal(at), button, held, shift);
    QApplication::sendEvent(Design(), &e);
  }

  void DoubleClick(QPointF at, Qt::KeyboardModifiers shift = Qt::NoModifier)
  {
    // Press, release, double click, release is the order in which a real double click arrives.
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, shift);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, shift);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, shift);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, shift);
  }

  // The surface pixel of a label point.
  QPointF Pixel(double x, double y)
  {
    const double p = Design()->PixelsPerMM();
    // A label point is offset by the margin and then scaled; with p = 10 and a 5 mm margin, x = 2
    // mm gives (2 + 5) * 10 = 70 pixels.
    return {(x + Design()->MarginX().ToMM()) * p, (y + Design()->MarginY().ToMM()) * p};
  }

  QPointF LabelMiddle() { return Pixel(Doc().FWidth.ToMM() / 2, Doc().FHeight.ToMM() / 2); }

  void SetWheelMode(int mode)
  {
    // A middle-button press toggles the mode, so one press is sent only when the mode differs; the
    // assert then fails if that single toggle did not reach the requested mode.
    if (Design()->wheelMode != mode)
      Mouse(QEvent::MouseButtonPress, ViewCentre(), Qt::MiddleButton);
    ASSERT_EQ(Design()->wheelMode, mode);
  }

  // The busy state of a closed picture dialog ends by itself.
  static bool BusyEnds()
  {
    QElapsedTimer t;
    t.start();
    // Runs the event loop in 20 ms slices for at most 10 seconds, and returns false if the flag is
    // still set when time runs out.
    while (gSet->BusyEvent && t.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !gSet->BusyEvent;
  }
};

// Each entry in Angles is sent as a separate event; ZoomChange is the expected difference in
// Zoom(); HorzLines and VertLines count scroll-bar single steps and are checked only when
// ZoomChange is zero.
struct TWheelCase {
  const char* Name;
  int Mode;
  Qt::KeyboardModifiers Shift;
  std::vector<int> Angles;
  double ZoomChange;
  int HorzLines;
  int VertLines;
};

// A negative angle means the wheel turned down. Four events of 40 add up to 160, which is one
// whole notch of 120, so the zoom rises by exactly one 0.01 step.
const TWheelCase KWheelCases[] = {
  {"scroll mode: down scrolls down", 1, Qt::NoModifier, {-120}, 0, 0, 1},
  {"scroll mode: up scrolls up", 1, Qt::NoModifier, {120}, 0, 0, -1},
  {"scroll mode: two notches at once", 1, Qt::NoModifier, {-240}, 0, 0, 2},
  {"scroll mode: shift down scrolls right", 1, Qt::ShiftModifier, {-120}, 0, 1, 0},
  {"scroll mode: shift up scrolls left", 1, Qt::ShiftModifier, {120}, 0, -1, 0},
  {"scroll mode: shift with ctrl scrolls down", 1, Qt::ShiftModifier | Qt::ControlModifier, {-120}, 0, 0, 1},
  {"zoom mode: down zooms out", 0, Qt::NoModifier, {-120}, -0.01, 0, 0},
  {"zoom mode: up zooms in", 0, Qt::NoModifier, {120}, 0.01, 0, 0},
  {"zoom mode: a fine wheel zooms per whole notch", 0, Qt::NoModifier, {40, 40, 40, 40}, 0.01, 0, 0},
  {"zoom mode: shift changes nothing", 0, Qt::ShiftModifier, {-120}, -0.01, 0, 0},
};

} // namespace

// The middle button switches the wheel between scrolling the view and zooming it.
TEST_F(TMainInputTest, WheelScrollsOrZoomsByTheWheelMode)
{
  for (const TWheelCase& c : KWheelCases) {
    // Every case starts from the large label at 100 %, so the zoom or scroll left by the previous
    // case does not carry over.
    ShowLargeLabel();
    SetWheelMode(c.Mode);
    TVecScrollBox* box = FWindow->pnl3;
    const int h = box->HorzPosition(), v = box->VertPosition();
    const double zoom = Zoom();
    // The vertical ruler's start is compared afterwards to show that the ruler redraws when the
    // view scrolls.
    const double rulerStart = FWindow->vcrlr2->Start();
    for (int angle : c.Angles)
      Wheel(Design(), ViewCentre(), angle, c.Shift);
    EXPECT_NEAR(Zoom() - zoom, c.ZoomChange, 1e-9) << c.Name;
    // When the zoom changes, the scroll positions move to keep the pointer's point in place, so
    // they are compared only in the scroll cases.
    if (c.ZoomChange == 0) {
      EXPECT_EQ(box->HorzPosition() - h, c.HorzLines * box->horizontalScrollBar()->singleStep()) << c.Name;
      EXPECT_EQ(box->VertPosition() - v, c.VertLines * box->verticalScrollBar()->singleStep()) << c.Name;
      if (c.VertLines != 0) {
        EXPECT_NE(FWindow->vcrlr2->Start(), rulerStart) << c.Name << ": the ruler follows the view";
      }
    }
  }
}

// Each step keeps the label point under the pointer within the half pixel that a scroll position rounds.
TEST_F(TMainInputTest, WheelZoomKeepsTheLabelPointUnderThePointer)
{
  ShowLargeLabel();
  SetWheelMode(0);
  // The pointer stays fixed in global coordinates, 150 pixels left of and 80 below the view
  // centre, while the surface moves under it; underPointer maps it back on every call.
  const QPoint global = Design()->mapToGlobal(ViewCentre() + QPointF(-150, 80)).toPoint();
  const auto underPointer = [this, global] {
    const QPointF at = Design()->mapFromGlobal(QPointF(global));
    return QPointF(Design()->PixelToX(at.x()).ToMM(), Design()->PixelToY(at.y()).ToMM());
  };
  for (int angle : {120, 120, 120, -120, 120}) {
    const QPointF before = underPointer();
    Wheel(Design(), Design()->mapFromGlobal(QPointF(global)), angle);
    const QPointF after = underPointer();
    // The tolerance is half a surface pixel expressed in millimetres, plus 0.001 mm of slack for
    // floating-point error.
    const double halfPixel = 0.5 / Design()->PixelsPerMM() + 1e-3;
    EXPECT_NEAR(after.x(), before.x(), halfPixel) << angle;
    EXPECT_NEAR(after.y(), before.y(), halfPixel) << angle;
  }
  // Four notches up and one down from 1.0, at 0.01 per notch: 1.0 + 0.04 - 0.01 = 1.03.
  EXPECT_NEAR(Zoom(), 1.03, 1e-9);
}

TEST_F(TMainInputTest, WheelZoomStopsAtTheStepLimits)
{
  SetWheelMode(0);
  FWindow->SetZoom(7.995);
  for (int i = 0; i < 2; ++i)
    Wheel(Design(), ViewCentre(), 120);
  // 7.995 + 0.01 = 8.005 after the first notch; the second notch leaves it there.
  EXPECT_NEAR(Zoom(), 8.005, 1e-9);
  const int rate = Doc().FzoomRate;
  // FzoomRate is an int, so the 0.5 tolerance around 800.5 accepts either 800 or 801 after
  // rounding.
  EXPECT_NEAR(rate, 800.5, 0.5);
  FWindow->SetZoom(0.205);
  for (int i = 0; i < 2; ++i)
    Wheel(Design(), ViewCentre(), -120);
  // Going down, 0.205 becomes 0.195 and then stops at the lower limit.
  EXPECT_NEAR(Zoom(), 0.195, 1e-9);
  EXPECT_EQ(Doc().FzoomRate, rate) << "the zoom-out step leaves the stored rate";
}

// Over the property panels the window scrolls the panel shown, before any of its controls sees the wheel;
// elsewhere (the rulers) the wheel is left to the control.
TEST_F(TMainInputTest, WheelOverThePropertyPanelScrollsThePanel)
{
  // A height of 360 pixels makes the panel's content taller than its viewport.
  FWindow->resize(FWindow->width(), 360);
  QApplication::processEvents();
  // The dock's widget is a stacked widget, and its current page must be a scroll area for the test
  // to continue.
  auto* panel = qobject_cast<QAbstractScrollArea*>(
    qobject_cast<QStackedWidget*>(FWindow->panelHoder->widget())->currentWidget());
  ASSERT_TRUE(panel);
  QScrollBar* bar = panel->verticalScrollBar();
  ASSERT_GT(bar->maximum(), bar->singleStep()) << "the window is low enough for the panel to scroll";
  // The printer list lies at the foot of the paper panel.
  auto* combo = panel->findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  // Index 0 is set here and checked at the end to show that the wheel scrolled the panel rather
  // than changing the combo's item.
  combo->setCurrentIndex(0);
  // Starting at the maximum means one notch up moves by exactly one single step, and the notch
  // down returns to the maximum.
  bar->setValue(bar->maximum());
  // Precondition: the combo's point (5, 5) must lie inside the visible viewport, or the wheel
  // would land outside the panel.
  ASSERT_TRUE(panel->viewport()->rect().contains(combo->mapTo(panel->viewport(), QPoint(5, 5))));
  Wheel(combo, QPointF(5, 5), 120);
  EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
  Wheel(combo, QPointF(5, 5), -120);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(combo->currentIndex(), 0);

  Design()->Timer1Timer();
  SetWheelMode(0);
  const double zoom = Zoom();
  // A wheel turn over the horizontal ruler, with zoom mode on, must leave the zoom exactly as it
  // was.
  Wheel(FWindow->vcrlr1, QPointF(50, 5), 120);
  EXPECT_EQ(Zoom(), zoom);
}

// The keys of the surface perform the zoom messages at once; the paper setup of a double click posts
// its zoom, which applies once the dialog is gone.
TEST_F(TMainInputTest, KeysPerformTheZoomMessagesAtOnce)
{
  struct TKeyCase {
    int Key;
    double Zoom;
  };
  // The zoom present after SetUp is taken as the fitted zoom that Ctrl+9 must restore.
  const double fit = Zoom();
  FWindow->ApplyZoomPercent(150);
  // Ctrl+0 gives 1.0 even from 150 %; Ctrl+= and Ctrl++ each add 0.01 (1.01, 1.02); Ctrl+- takes
  // one away (1.01).
  const TKeyCase cases[] = {{Qt::Key_0, 1.0}, {Qt::Key_Equal, 1.01}, {Qt::Key_Plus, 1.02},
                            {Qt::Key_Minus, 1.01}, {Qt::Key_9, fit}};
  for (const TKeyCase& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.Key, Qt::ControlModifier);
    QApplication::sendEvent(Design(), &e);
    EXPECT_NEAR(Zoom(), c.Zoom, 1e-9) << c.Key;
  }
}

TEST_F(TMainInputTest, DoubleClickOnTheEmptyLabelOpensThePaperSetupAndPostsTheZoom)
{
  const QSize before = Design()->size();
  const double zoom = Zoom();
  {
    TModalAnswers answers;
    answers.Add(TModalAnswers::Reject());
    DoubleClick(LabelMiddle());
    answers.Wait();
    QApplication::processEvents();
    EXPECT_EQ(Design()->size(), before) << "a cancelled setup changes nothing";
  }
  TModalAnswers answers;
  answers.Add([](QWidget* w) {
    auto* dialog = qobject_cast<TFmPaperProperty*>(w);
    ASSERT_TRUE(dialog);
    dialog->Edit_PaperWidth->setText("150");
    dialog->Edit_PaperHeight->setText("80");
    dialog->Edit_Width->setText("150");
    dialog->Edit_Height->setText("80");
    // A picture of the filled-in dialog is kept beside the build folder.
    EXPECT_TRUE(dialog->grab().save(QDir(BinDir()).filePath("../vantrel-paper-from-double-click.png")));
    dialog->ActionOKExecute();
  });
  DoubleClick(LabelMiddle());
  answers.Wait();
  EXPECT_EQ(Doc().FWidth, 150_mm);
  EXPECT_EQ(Doc().FHeight, 80_mm);
  // Right after OK, and before any events run, the surface keeps its size; processEvents then lets
  // the posted zoom take effect.
  EXPECT_EQ(Design()->size(), before) << "the zoom is posted, not performed";
  QApplication::processEvents();
  // p is pixels per millimetre at the unchanged zoom. The expected surface is 20 mm larger than
  // the label each way (150 to 170 and 80 to 100), or the view size if that is larger.
  const double p = zoom * Doc().FDPI / 25.4;
  EXPECT_EQ(Zoom(), zoom);
  EXPECT_EQ(Design()->width(), std::max(FWindow->pnl3->maximumViewportSize().width(),
                                        static_cast<int>(std::nearbyint(170 * p))));
  EXPECT_EQ(Design()->height(), std::max(FWindow->pnl3->maximumViewportSize().height(),
                                         static_cast<int>(std::nearbyint(100 * p))));
  // The stored rate is the zoom as a rounded percentage, for example 0.8386 becomes 84.
  EXPECT_EQ(Doc().FzoomRate, static_cast<int>(std::nearbyint(zoom * 100)));
}

namespace {

// An empty ClassName adds no element, so the click lands on the bare label.
struct TEditorCase {
  const char* ClassName; // none: the label without an anchor
  Qt::KeyboardModifiers Shift;
  const char* Opened;    // "content", "store", "paper" or nothing
};

// Only text and the two barcode classes open the content editor, a picture opens the store and a
// bare label opens the paper setup; Ctrl on text or Shift on the bare label opens nothing.
const TEditorCase KEditorCases[] = {
  {"TLabelText", Qt::NoModifier, "content"},   {"TLabelBar1D", Qt::NoModifier, "content"},
  {"TLabelBar2D", Qt::NoModifier, "content"},  {"TLabelPic", Qt::NoModifier, "store"},
  {"", Qt::NoModifier, "paper"},               {"TLabelLine", Qt::NoModifier, ""},
  {"TLabelRect", Qt::NoModifier, ""},          {"TLabelPdf", Qt::NoModifier, ""},
  {"TLabelConvert", Qt::NoModifier, ""},       {"TLabelGrid", Qt::NoModifier, ""},
  {"TLabelGridEx", Qt::NoModifier, ""},        {"TLabelText", Qt::ControlModifier, ""},
  {"", Qt::ShiftModifier, ""},
};

} // namespace

TEST_F(TMainInputTest, DoubleClickOpensTheEditorOfTheAnchorsClass)
{
  QString opened;
  // The hook stands in for the content editor: it records that it was called and returns false,
  // and no dialog appears.
  Design()->OnEditContent = [&opened](TLabelItem*) {
    opened = "content";
    return false;
  };
  for (const TEditorCase& c : KEditorCases) {
    // Elements from earlier cases stay in the document, so the selection and anchor are cleared
    // first and the new element becomes the anchor.
    Doc().SelectNo();
    Doc().CurPrintItem = nullptr;
    if (*c.ClassName) {
      TLabelItem* it = Doc().AddItem(CreateLabelItem(c.ClassName, &Doc()));
      ASSERT_EQ(Doc().CurPrintItem, it);
    }
    opened.clear();
    TModalAnswers answers;
    answers.Add([&opened](QWidget* w) {
      // Any dialog is recorded by its type and rejected; when no dialog opens, opened stays empty,
      // matching the "" cases.
      opened = qobject_cast<TFmImageStore*>(w) ? "store" : qobject_cast<TFmPaperProperty*>(w) ? "paper" : "other";
      qobject_cast<QDialog*>(w)->reject();
    });
    Mouse(QEvent::MouseButtonDblClick, Pixel(1, 1), Qt::LeftButton, c.Shift);
    QApplication::processEvents();
    EXPECT_EQ(opened, c.Opened) << c.ClassName << " " << c.Shift;
    // The loop stops here if a dialog left the busy flag set, so later cases do not run in a busy
    // state.
    ASSERT_TRUE(BusyEnds());
  }
}

TEST_F(TMainInputTest, DoubleClickOnAPictureTakesAStoredPictureOrAFile)
{
  const QString png = Path("dot.png");
  // An 8 x 4 black PNG is loaded first, giving the picture a known file type and size before the
  // store replaces it.
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::black);
  ASSERT_TRUE(image.save(png));
  auto* pic = static_cast<TLabelPic*>(Doc().AddItem(CreateLabelItem("TLabelPic", &Doc())));
  ASSERT_TRUE(pic->LoadImageFromFile(png));
  bool busyWhileShown = false;
  TModalAnswers answers;
  answers.Add([&busyWhileShown](QWidget* w) {
    auto* store = qobject_cast<TFmImageStore*>(w);
    ASSERT_TRUE(store);
    busyWhileShown = gSet->BusyEvent;
    store->sSvgText = KSvg;
    // Closing with KResultOK after setting sSvgText makes the picture take the SVG drawing.
    store->done(TFmImageStore::KResultOK);
  });
  // The flag is cleared so that the later check proves the store's change marked the label
  // modified.
  Doc().IsModified = false;
  Mouse(QEvent::MouseButtonDblClick, Pixel(1, 1), Qt::LeftButton);
  answers.Wait();
  EXPECT_TRUE(busyWhileShown);
  EXPECT_EQ(pic->FileType(), "svg");
  EXPECT_EQ(pic->GetSvgText(), KSvg);
  // After the dialog, the mouse state is back to selecting.
  EXPECT_EQ(Design()->OPeratingType, TLabelMouseState::SELECTING);
  EXPECT_TRUE(Doc().IsModified);
  ASSERT_TRUE(BusyEnds());

  // A locked picture keeps its drawing: no store opens.
  pic->SetIsLock(true);
  Mouse(QEvent::MouseButtonDblClick, Pixel(1, 1), Qt::LeftButton);
  EXPECT_EQ(pic->GetSvgText(), KSvg);
  pic->SetIsLock(false);

  // The store's file action: the chosen picture file replaces the drawing.
  answers.Add([](QWidget* w) { qobject_cast<QDialog*>(w)->done(TFmImageStore::KResultSelectFile); });
  answers.Add(TModalAnswers::ChooseFile(png));
  Mouse(QEvent::MouseButtonDblClick, Pixel(1, 1), Qt::LeftButton);
  answers.Wait();
  EXPECT_EQ(pic->FileType(), "png");
  EXPECT_EQ(pic->Picture().size(), QSize(8, 4));
  ASSERT_TRUE(BusyEnds());

  // A file that is no picture is refused with the message, the picture kept, the mouse freed again.
  WriteFileBytes(Path("bad.png"), "not a picture");
  answers.Add([](QWidget* w) { qobject_cast<QDialog*>(w)->done(TFmImageStore::KResultSelectFile); });
  answers.Add(TModalAnswers::ChooseFile(Path("bad.png")));
  // ChoosePicture is called directly so the EVantrelError reaches the test rather than the event
  // loop.
  EXPECT_THROW(Design()->ChoosePicture(*pic), EVantrelError);
  EXPECT_EQ(pic->FileType(), "png");
  EXPECT_TRUE(BusyEnds());
}

// The store is made once and kept, for the double click and the add-picture command alike.
TEST_F(TMainInputTest, PictureStoreIsKept)
{
  TFmImageStore* store = Design()->ImageStore();
  TModalAnswers answers;
  answers.Add(TModalAnswers::Reject());
  FWindow->ActionAddPicExecute();
  answers.Wait();
  // The same store object comes back after the add-picture command, and the rejected command adds
  // no element.
  EXPECT_EQ(Design()->ImageStore(), store);
  EXPECT_EQ(Doc().ItemCount(), 0);
  EXPECT_TRUE(BusyEnds());
}

// The fit of a 50 x 24 mm label at 300 dpi into a 730 x 610 view, capped at 1.0 for a small label;
// a view of no size leaves the zoom alone.
TEST_F(TMainInputTest, FitsTheLabelIntoTheViewAndCentresIt)
{
  struct TFitCase {
    TLength Width, Height;
    QSize View;
    double Zoom;
    int Rate;
  };
  // The expected zooms agree with fitting the label plus 20 mm into the view with a 0.95 factor:
  // 70 mm at 300 dpi rounds to 827 pixels, and 730 / 827 * 0.95 ≈ 0.8386, stored as 84; 320 mm
  // gives 3780 pixels.
  const TFitCase cases[] = {
    {50_mm, 24_mm, QSize(730, 610), 0.8386, 84},
    {10_mm, 8_mm, QSize(730, 610), 1.0, 100},
    {300_mm, 200_mm, QSize(730, 610), 730.0f / 3780 * 0.95, 18},
  };
  for (const TFitCase& c : cases) {
    Doc().FWidth = c.Width;
    Doc().FHeight = c.Height;
    Doc().FDPI = 300;
    FWindow->pnl3->setFixedSize(c.View);
    QApplication::processEvents();
    // The fixed size becomes the viewport size, so the fit is computed against exactly the numbers
    // in each case.
    ASSERT_EQ(FWindow->pnl3->maximumViewportSize(), c.View);
    FWindow->Perform(WM_ZOOM_FIT);
    EXPECT_NEAR(Zoom(), c.Zoom, 1e-4) << c.Width.ToMM();
    EXPECT_EQ(Doc().FzoomRate, c.Rate) << c.Width.ToMM();
    const QSize client = FWindow->pnl3->viewport()->size();
    // Centring puts the scroll position at half of the surface's excess over the viewport, or 0
    // when the surface fits.
    EXPECT_EQ(FWindow->pnl3->HorzPosition(), std::max(0, (Design()->width() - client.width()) / 2));
    EXPECT_EQ(FWindow->pnl3->VertPosition(), std::max(0, (Design()->height() - client.height()) / 2));
  }
  FWindow->ApplyZoomPercent(150);
  FWindow->pnl3->setFixedSize(0, 0);
  QApplication::processEvents();
  // With a view of zero size, the fit keeps the 150 % set just before it, and the stored rate
  // stays 150.
  FWindow->Perform(WM_ZOOM_FIT);
  EXPECT_EQ(Zoom(), 1.5);
  EXPECT_EQ(Doc().FzoomRate, 150);
}

// The zoom menu's items keep their percentages in their data: each sets the zoom and the stored rate
// and centres the label, whatever the caption reads.
TEST_F(TMainInputTest, ZoomMenuPresetsCentreTheLabel)
{
  // Object names in menu order; the assert below expects exactly 15 items.
  const char* names[] = {"NN500", "NN400", "NN300", "NN200", "NN150", "NN120", "NN100", "NN80",
                         "NN60",  "NN50",  "N401",  "N301",  "N201",  "N151",  "N101"};
  const QList<QAction*> items = FWindow->PopupMenu1->actions();
  ASSERT_EQ(items.size(), 15);
  Doc().FWidth = 100_mm;
  Doc().FHeight = 60_mm;
  for (int i = 0; i < items.size(); ++i) {
    QAction* item = items[i];
    EXPECT_EQ(item->objectName(), names[i]);
    const int percent = item->data().toInt();
    EXPECT_EQ(item->text(), QString("%1%").arg(percent));
    // The caption gains an accelerator and a suffix, so the zoom can only come from the item's
    // data, not from reading its text.
    item->setText("&" + item->text() + " x");
    // The view is scrolled to the origin first, so any centring must be done by the menu item.
    FWindow->pnl3->SetHorzPosition(0);
    FWindow->pnl3->SetVertPosition(0);
    item->trigger();
    EXPECT_DOUBLE_EQ(Zoom(), percent / 100.0) << names[i];
    EXPECT_EQ(Doc().FzoomRate, percent) << names[i];
    const QSize client = FWindow->pnl3->viewport()->size();
    EXPECT_EQ(FWindow->pnl3->HorzPosition(), std::max(0, (Design()->width() - client.width()) / 2)) << names[i];
    EXPECT_EQ(FWindow->pnl3->VertPosition(), std::max(0, (Design()->height() - client.height()) / 2)) << names[i];
    if (percent == 500) {
      // At 500 % the 100 mm label is wider than the view, so centring must give a positive
      // position; this shows the centring check is not passing just because both sides are 0.
      EXPECT_GT(FWindow->pnl3->HorzPosition(), 0);
    }
  }
}
