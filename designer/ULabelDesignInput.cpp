/*
 * Turns the mouse and the keys on the design surface into operations of the document. A hit test
 * picks a state and a cursor whenever the pointer moves without the left button and again at each
 * press. The press then starts a band selection, a move or a sizing, each move of the pointer
 * carries it on, and the release finishes it and returns the state to band selection. Pointer
 * positions are turned into label lengths with PixelToX and PixelToY before they reach the
 * document. Keys are split by modifier: Ctrl sizes, zooms, copies and undoes, Alt moves by one
 * printer dot, and plain keys move by a millimetre, delete, change the selection or step the font.
 */
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <cmath>
#include <cstdlib>

#include "designer/ULabelDesign.h"
#include "designer/UMainMessage.h"
#include "designer/UPaperProperty.h"
#include "designer/UVecScrollBox.h"
#include "elements/ULabelPic.h"
#include "model/ULabelPrint.h"

namespace {

// The corner a sizing drag takes: within this distance of the anchor's corner in both axes.
constexpr TLength KCorner = 2_mm;
// Raw lengths are in 0.0001 mm, as the dot size in AltKey shows, so this is 0.25 mm per
// Ctrl+arrow.
constexpr TLength KResizeStep = TLength::FromRaw(2500);
// 0.5 mm of height per plus or minus key, which the document turns into a font step.
constexpr TLength KFontStep = TLength::FromRaw(5000);
// One plain arrow press moves the selection by 1 mm; Alt+arrow moves by one printer dot instead.
constexpr TLength KMoveStep = 1_mm;

// One row of the corner test: the anchor's flag that allows sizing from this corner, the drag
// direction and cursor it sets, and which edges meet at the corner.
struct TCorner {
  bool TLabelItem::*Allowed;
  TSizingDirection Direction;
  Qt::CursorShape Cursor;
  bool AtLeft;
  bool AtTop;
};

// In the order of the test: the first corner that holds wins.
constexpr TCorner KCorners[] = {
  {&TLabelItem::CanSizingLeftTop, TSizingDirection::sdLeftTop, Qt::SizeFDiagCursor, true, true},
  {&TLabelItem::CanSizingRightTop, TSizingDirection::sdRightTop, Qt::SizeBDiagCursor, false, true},
  {&TLabelItem::CanSizingRightBottom, TSizingDirection::sdRightBottom, Qt::SizeFDiagCursor, false, false},
  {&TLabelItem::CanSizingLeftBottom, TSizingDirection::sdLeftBottom, Qt::SizeBDiagCursor, true, false},
};

// Inclusive on both sides: an edge at 10 mm (raw 100000) and a press at 11.5 mm (raw 115000)
// differ by 15000, which is within 20000, so they count as near.
bool Near(TLength a, TLength b)
{
  return std::llabs((a - b).Raw()) <= KCorner.Raw();
}

// The states in which a drag draws the rubber band instead of moving or sizing elements.
bool IsBandState(TLabelMouseState state)
{
  return state == TLabelMouseState::SELECTING || state == TLabelMouseState::MS_SELECT_CTRL ||
         state == TLabelMouseState::MS_SELECT_SHIFT;
}

// One step in the direction of an arrow key, or none for any other key.
bool ArrowStep(int key, TLength step, TLength& dx, TLength& dy)
{
  // Both steps are cleared first, so a key that is not an arrow leaves no movement behind.
  dx = dy = TLength();
  switch (key) {
  case Qt::Key_Left:
    dx = -step;
    return true;
  case Qt::Key_Right:
    dx = step;
    return true;
  case Qt::Key_Up:
    dy = -step;
    return true;
  case Qt::Key_Down:
    dy = step;
    return true;
  default:
    return false;
  }
}

// The plus/equals and minus keys of the main keyboard and the keypad.
int FontKeySign(int key)
{
  if (key == Qt::Key_Plus || key == Qt::Key_Equal)
    return 1;
  if (key == Qt::Key_Minus)
    return -1;
  return 0;
}

} // namespace

// The tests run in a fixed order: modifiers first, then the sizing handles, then the selected
// elements, then the unselected ones, and band selection when nothing is hit. Both hovering and
// pressing call this, so the cursor shows what a press would do.
void TLabelDesign::UpdateOperatingType(QPointF pos, Qt::KeyboardModifiers shift)
{
  // Wheel mode 0 makes the wheel zoom; the size-all cursor then marks the free surface.
  const Qt::CursorShape freeCursor = wheelMode == 0 ? Qt::SizeAllCursor : Qt::ArrowCursor;
  if (shift & (Qt::ControlModifier | Qt::ShiftModifier)) {
    // Ctrl wins when Ctrl and Shift are held together. This branch runs even without a document.
    OPeratingType = (shift & Qt::ControlModifier) ? TLabelMouseState::MS_SELECT_CTRL : TLabelMouseState::MS_SELECT_SHIFT;
    setCursor(freeCursor);
    return;
  }
  if (!FLabelPrint)
    return;
  const TLength X = PixelToX(pos.x());
  const TLength Y = PixelToY(pos.y());
  // The handles are tested only while exactly one element is selected; with several, a press on a
  // handle falls through to the element tests.
  if (FLabelPrint->GetSelectCnt() == 1) {
    bool inHandle = false;
    TSizingDirection direction;
    Qt::CursorShape cursor;
    FLabelPrint->IsInSmallRect(X, Y, inHandle, direction, cursor);
    if (inHandle) {
      OPeratingType = TLabelMouseState::MS_SIZING;
      setCursor(cursor);
      return;
    }
    // Outside the handle the cursor returns to the free one, so it does not keep the handle's
    // shape.
    setCursor(freeCursor);
  }
  bool hit = false;
  FLabelPrint->IsInSelectedItem(X, Y, hit);
  if (hit) {
    OPeratingType = TLabelMouseState::MS_MOVING;
    return;
  }
  FLabelPrint->IsInNotSelectedItem(X, Y, hit);
  // A hit on an unselected element selects it and starts a move in the same press; a miss starts a
  // band.
  OPeratingType = hit ? TLabelMouseState::MS_SELECT_MOVING : TLabelMouseState::SELECTING;
}

QRectF TLabelDesign::BandRect() const
{
  // Normalised so that a drag up or to the left still gives a rectangle of positive width and
  // height.
  return QRectF(MovingStartPos, MovingLastPos).normalized();
}

void TLabelDesign::Refresh()
{
  update();
  UpdateRuler();
  UpdateEditor();
}

// The document counts as modified only when a state was there to restore; an undo with nothing
// left changes nothing.
void TLabelDesign::UndoRedo(bool undo)
{
  if (!FLabelPrint)
    return;
  if (undo ? FLabelPrint->CanUnDo() : FLabelPrint->CanReDo())
    FLabelPrint->IsModified = true;
  if (undo)
    FLabelPrint->UnDo();
  else
    FLabelPrint->ReDo();
  // An element that undo took away leaves the panels too.
  Refresh();
}

// The hit element becomes the selection; repaint draws it at once rather than at the next paint.
void TLabelDesign::SelectObj(QPointF pos)
{
  FLabelPrint->SelectObj(PixelToX(pos.x()), PixelToY(pos.y()));
  repaint();
  UpdateRuler();
  UpdateEditor();
}

// The band is hidden before it is read. Its pixel rectangle becomes millimetres, and the modifier
// held at the press decides between adding to, changing or replacing the selection.
void TLabelDesign::SelectBand(TLabelMouseState state)
{
  FBand->hide();
  const QRectF band = PixelRectToMM(BandRect());
  if (state == TLabelMouseState::MS_SELECT_CTRL)
    FLabelPrint->SelectObj_ctrl(band);
  else if (state == TLabelMouseState::MS_SELECT_SHIFT)
    FLabelPrint->SelectObj_shift(band);
  else
    FLabelPrint->SelectObj(band);
  repaint();
  UpdateRuler();
  UpdateEditor();
}

void TLabelDesign::ShowBand()
{
  // The band is made on first use as a child of the surface and kept for later drags.
  if (!FBand)
    FBand = new QRubberBand(QRubberBand::Rectangle, this);
  // The band's corners are rounded outwards to whole pixels.
  FBand->setGeometry(BandRect().toAlignedRect());
  FBand->show();
}

void TLabelDesign::DoStartMoving(QPointF pos)
{
  FLabelPrint->StartMoving(PixelToX(pos.x()), PixelToY(pos.y()));
}

void TLabelDesign::DoMoving(QPointF pos)
{
  FLabelPrint->DoingMoving(PixelToX(pos.x()), PixelToY(pos.y()));
}

void TLabelDesign::DoStopMoving(QPointF pos)
{
  FLabelPrint->StopMoving(PixelToX(pos.x()), PixelToY(pos.y()));
}

// Both the document and the anchor record where the drag began before the corner is chosen.
// Without a selected anchor nothing starts.
void TLabelDesign::DoStartSizing(QPointF pos)
{
  TLabelItem* anchor = FLabelPrint->CurPrintItem;
  if (!anchor || !anchor->Selected())
    return;
  const TLength X = PixelToX(pos.x());
  const TLength Y = PixelToY(pos.y());
  FLabelPrint->StartSizing(X, Y);
  anchor->StartSizing(X, Y);
  // The first corner in KCorners that the anchor allows and the press is near wins. On an element
  // narrower than twice KCorner both left and right edges can be near, and the left corner is
  // taken.
  for (const TCorner& c : KCorners)
    if (anchor->*c.Allowed && Near(X, c.AtLeft ? anchor->Left() : anchor->Right()) &&
        Near(Y, c.AtTop ? anchor->Top() : anchor->Bottom())) {
      SizingDerection = c.Direction;
      setCursor(c.Cursor);
      OPeratingType = TLabelMouseState::MS_SIZING;
      return;
    }
  // A press on a handle that is no allowed corner falls back to band selection.
  setCursor(Qt::ArrowCursor);
  OPeratingType = TLabelMouseState::SELECTING;
}

void TLabelDesign::DoSizing(QPointF pos)
{
  const TLength X = PixelToX(pos.x());
  const TLength Y = PixelToY(pos.y());
  // Only the four corners size; with no corner chosen the drag neither sizes nor redraws.
  switch (SizingDerection) {
  case TSizingDirection::sdLeftTop:
    FLabelPrint->SizingLeftTop(X, Y);
    break;
  case TSizingDirection::sdLeftBottom:
    FLabelPrint->SizingLeftBottom(X, Y);
    break;
  case TSizingDirection::sdRightTop:
    FLabelPrint->SizingRightTop(X, Y);
    break;
  case TSizingDirection::sdRightBottom:
    FLabelPrint->SizingRightBottom(X, Y);
    break;
  default:
    return;
  }
  Refresh();
}

void TLabelDesign::DoStopSizing()
{
  FLabelPrint->StopSizing();
  Refresh();
}

// The middle button toggles the wheel between scrolling (1) and zooming (0) and shows the matching
// cursor on the surface and its scroll box. Every other press takes the keyboard focus, so the
// keys act on the surface, and only the left button goes on.
void TLabelDesign::mousePressEvent(QMouseEvent* e)
{
  QWidget::mousePressEvent(e);
  // Set for every button; a drag also needs the left button held in the move event.
  IsMouseDown = true;
  if (e->button() == Qt::MiddleButton) {
    wheelMode = (wheelMode + 1) % 2;
    setCursor(wheelMode == 1 ? Qt::ArrowCursor : Qt::SizeAllCursor);
    if (TVecScrollBox* box = ScrollBox())
      box->setCursor(cursor());
    return;
  }
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton)
    return;
  const QPointF pos = e->position();
  UpdateOperatingType(pos, e->modifiers());
  // Start and last positions are equal at the press, so the band begins with no size.
  MovingStartPos = MovingLastPos = pos;
  // SELECTING first selects what lies under the pointer, which may be nothing, and then shows the
  // band for a drag. Ctrl and Shift bands keep the selection until the release.
  switch (OPeratingType) {
  case TLabelMouseState::SELECTING:
    SelectObj(pos);
    ShowBand();
    break;
  case TLabelMouseState::MS_MOVING:
    DoStartMoving(pos);
    break;
  case TLabelMouseState::MS_SIZING:
    DoStartSizing(pos);
    break;
  // The hit element is selected and the state becomes a move, so the release finishes a move.
  case TLabelMouseState::MS_SELECT_MOVING:
    SelectObj(pos);
    OPeratingType = TLabelMouseState::MS_MOVING;
    DoStartMoving(pos);
    break;
  case TLabelMouseState::MS_SELECT_CTRL:
  case TLabelMouseState::MS_SELECT_SHIFT:
    ShowBand();
    break;
  }
}

void TLabelDesign::mouseMoveEvent(QMouseEvent* e)
{
  QWidget::mouseMoveEvent(e);
  const QPointF pos = e->position();
  // Without the left button the move only updates the hover state and the cursor.
  if (!(e->buttons() & Qt::LeftButton)) {
    UpdateOperatingType(pos, e->modifiers());
    return;
  }
  // A drag counts only after a press on this surface.
  if (!IsMouseDown)
    return;
  if (OPeratingType == TLabelMouseState::MS_MOVING) {
    DoMoving(pos);
    // The direction comes from the step since the previous event, so it is taken before
    // MovingLastPos moves on.
    UpdateAutoScrollDirection(pos - MovingLastPos);
    MovingLastPos = pos;
    Refresh();
  } else if (OPeratingType == TLabelMouseState::MS_SIZING) {
    DoSizing(pos);
  } else if (IsBandState(OPeratingType)) {
    // The band follows the pointer; selecting waits for the release.
    MovingLastPos = pos;
    ShowBand();
  }
}

// Only the left button's release ends a drag: another button never started one.
void TLabelDesign::mouseReleaseEvent(QMouseEvent* e)
{
  QWidget::mouseReleaseEvent(e);
  IsMouseDown = false;
  // Any button's release stops automatic scrolling.
  AutoScrollDirection = TSizingDirection::sdNull;
  if (e->button() != Qt::LeftButton)
    return;
  switch (OPeratingType) {
  case TLabelMouseState::MS_MOVING:
    DoStopMoving(e->position());
    break;
  case TLabelMouseState::MS_SIZING:
    DoStopSizing();
    break;
  // The press replaces this state with a move, so a release does not find it.
  case TLabelMouseState::MS_SELECT_MOVING:
    break;
  // The band states: SELECTING, Ctrl and Shift. A plain click also ends here, with a band of no
  // size.
  default:
    SelectBand(OPeratingType);
    break;
  }
  // Every left release leaves the surface ready for a new band.
  OPeratingType = TLabelMouseState::SELECTING;
}

// The first click of the pair already selected; the second must not run the press again.
void TLabelDesign::mouseDoubleClickEvent(QMouseEvent* e)
{
  // Ctrl or Shift double-clicks belong to band selection and open no editor.
  if (!FLabelPrint || (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
    return;
  TLabelItem* anchor = FLabelPrint->CurPrintItem;
  if (!anchor) {
    EditPaper();
    return;
  }
  const QString cls = anchor->ClassName();
  // Texts and barcodes go to the content editor supplied by the data workflows.
  if (cls == QLatin1String("TLabelText") || cls == QLatin1String("TLabelBar1D") || cls == QLatin1String("TLabelBar2D")) {
    EditContent(anchor);
  } else if (cls == QLatin1String("TLabelPic")) {
    // The picture dialog follows, so the surface goes back to band selection before it opens.
    OPeratingType = TLabelMouseState::SELECTING;
    // A locked label or a locked picture keeps its picture.
    auto* pic = dynamic_cast<TLabelPic*>(anchor);
    if (!pic || FLabelPrint->FIsLock || pic->IsLock())
      return;
    // The undo step spans the choice: the state is taken when the step leaves scope, after the new
    // picture has been loaded and drawn.
    const TLabelPrint::TUndoStep step(*FLabelPrint);
    if (ChoosePicture(*pic)) {
      pic->GenDesignBits(FLabelPrint->DotsPerMM());
      update();
    }
  }
}

void TLabelDesign::EditContent(TLabelItem* anchor)
{
  // Nothing happens when no editor is set or the editor reports no change.
  if (!OnEditContent || !OnEditContent(anchor))
    return;
  // A text is refitted to its font, so the box follows the edited content.
  if (anchor->ClassName() == QLatin1String("TLabelText"))
    anchor->ChangeSizeByFontSize();
  // Drawn at once: a barcode learns its module count while drawing, and the panel shows the X dimension
  // from it.
  repaint();
  UpdateRuler();
  UpdateEditor();
}

// The new label size reaches the surface through the main window's zoom, once the dialog has gone.
void TLabelDesign::EditPaper()
{
  // A cancelled dialog changes nothing.
  if (!ShowPaperProperty(window(), *FLabelPrint))
    return;
  FLabelPrint->IsModified = true;
  UpdateEditor();
  update();
  // Posted, not sent, so the main window applies the new size once the dialog has returned.
  QApplication::postEvent(window(), new QEvent(static_cast<QEvent::Type>(WM_APPLY_ZOOM)));
}

// Ctrl+arrows move the right or bottom edge by 0.25 mm; left and up shrink. Ctrl+0, Ctrl+9, Ctrl+S
// and Ctrl+plus/minus are window commands sent at once to the main window; Ctrl+Z undoes and
// Ctrl+R redoes.
bool TLabelDesign::CtrlKey(int key)
{
  TLength dx, dy;
  if (ArrowStep(key, KResizeStep, dx, dy)) {
    // Horizontal arrows size the width and vertical arrows size the height.
    if (dx != TLength())
      FLabelPrint->SizingRight_d(dx, TLength());
    else
      FLabelPrint->SizingBottom_d(TLength(), dy);
    Refresh();
    return true;
  }
  const auto perform = [this](TMainMessage message) {
    QEvent event(static_cast<QEvent::Type>(message));
    QApplication::sendEvent(window(), &event);
  };
  switch (key) {
  case Qt::Key_0:
    perform(WM_ZOOM_100);
    return true;
  case Qt::Key_9:
    perform(WM_ZOOM_FIT);
    return true;
  case Qt::Key_S:
    perform(WM_SAVE_LABEL);
    return true;
  case Qt::Key_A:
    FLabelPrint->SelectAll();
    Refresh();
    return true;
  case Qt::Key_C:
    CopySelected();
    return true;
  case Qt::Key_X:
    CutSelected();
    return true;
  case Qt::Key_V:
    Paste(QApplication::clipboard()->mimeData());
    return true;
  case Qt::Key_Z:
  case Qt::Key_R:
    UndoRedo(key == Qt::Key_Z);
    return true;
  default:
    break;
  }
  const int sign = FontKeySign(key);
  // Zoom keys are handled, so they do not pass on to the base class.
  if (sign != 0)
    perform(sign > 0 ? WM_ZOOM_IN : WM_ZOOM_OUT);
  return sign != 0;
}

// The step is one dot in raw units: at 203 dpi 25.4 / 203 × 10000 = 1251.2 rounds to 1251, about
// 0.125 mm; at 300 dpi 846.7 rounds to 847.
bool TLabelDesign::AltKey(int key, bool repeated)
{
  // One printer dot of the label's resolution.
  const TLength dot = TLength::FromRaw(static_cast<int64_t>(std::nearbyint(25.4 / FLabelPrint->FDPI * 10000)));
  TLength dx, dy;
  if (!ArrowStep(key, dot, dx, dy))
    return false;
  Nudge(dx, dy, repeated);
  return true;
}

// A held arrow key moves the selection as one undo step: each repeat joins the state of the move
// before it, as long as that is still the last state.
void TLabelDesign::Nudge(TLength dx, TLength dy, bool repeated)
{
  // A repeat joins the last state only when the previous nudge produced it and this offset added
  // exactly one more. For example, a first press takes the revision from 10 to 11 and
  // FNudgeRevision becomes 11; a repeat finds 11, ends at 12 and is joined. A move that changed
  // nothing adds no revision and joins nothing.
  const uint64_t before = FLabelPrint->UndoRevision();
  FLabelPrint->Offset(dx, dy);
  if (repeated && before == FNudgeRevision && FLabelPrint->UndoRevision() == before + 1)
    FLabelPrint->JoinLastStep();
  // Taken after the join, so the next repeat compares with the revision the join left.
  FNudgeRevision = FLabelPrint->UndoRevision();
  Refresh();
}

void TLabelDesign::DeleteSelected()
{
  // The element under the pointer may be gone, so the hover state and cursor are reset.
  FLabelPrint->DelSelectedItem();
  OPeratingType = TLabelMouseState::SELECTING;
  setCursor(Qt::ArrowCursor);
  Refresh();
}

// Plain arrows move the selection by 1 mm, Delete removes it, M and N call SelectLast and
// SelectNext, and plus or minus step the font.
bool TLabelDesign::PlainKey(int key, bool repeated)
{
  TLength dx, dy;
  if (ArrowStep(key, KMoveStep, dx, dy)) {
    Nudge(dx, dy, repeated);
    return true;
  }
  switch (key) {
  case Qt::Key_Delete:
    DeleteSelected();
    return true;
  case Qt::Key_M:
    FLabelPrint->SelectLast();
    Refresh();
    return true;
  case Qt::Key_N:
    FLabelPrint->SelectNext();
    Refresh();
    return true;
  default:
    break;
  }
  const int sign = FontKeySign(key);
  if (sign == 0)
    return false;
  // The font step goes through the bottom edge: plus makes the element 0.5 mm taller, minus 0.5 mm
  // shorter.
  FLabelPrint->SizingBottomFont_d(TLength(), sign > 0 ? KFontStep : -KFontStep);
  Refresh();
  return true;
}

// Ctrl is tested before Alt, so Ctrl+Alt keys go to CtrlKey. Without a document every key goes to
// the base class.
void TLabelDesign::keyPressEvent(QKeyEvent* e)
{
  bool handled = false;
  if (FLabelPrint) {
    if (e->modifiers() & Qt::ControlModifier)
      handled = CtrlKey(e->key());
    else if (e->modifiers() & Qt::AltModifier)
      handled = AltKey(e->key(), e->isAutoRepeat());
    else
      handled = PlainKey(e->key(), e->isAutoRepeat());
  }
  // Unhandled keys go on to the base class, so the parent window can still receive them.
  if (!handled)
    QWidget::keyPressEvent(e);
}
