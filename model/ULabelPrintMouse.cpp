/*
 * Turns pointer and key gestures into changes of a label's elements. Hit tests pick or toggle
 * elements and find which corner handle of the current element lies under the pointer. Move and
 * resize steps reach each selected, unlocked element through ApplyToMovable. A gesture runs a
 * start call, any number of steps, then a stop call: starts record the state with UpdateCurState
 * and stops save it with SaveChangedState, while each key resize brackets itself in one TUndoStep.
 */
#include "model/ULabelPrint.h"

#include <algorithm>

namespace {

// The corner handles are squares of this side outside the anchor's corners, bounds included.
constexpr TLength KHandle = 2_mm;

// Inclusive at both ends, so a point exactly on an element's corner lies in that corner's handle.
bool Between(TLength low, TLength value, TLength high)
{
  return low <= value && value <= high;
}

// One corner handle: Allowed names the element flag that permits sizing from it, AtLeft and AtTop
// pick the sides it lies beyond, and Direction and Cursor are what a hit reports.
struct THandle {
  bool TLabelItem::*Allowed;
  TSizingDirection Direction;
  Qt::CursorShape Cursor;
  bool AtLeft;
  bool AtTop;
};

// In the order the test runs: the first square that holds wins.
constexpr THandle KHandles[] = {
  {&TLabelItem::CanSizingLeftTop, TSizingDirection::sdLeftTop, Qt::SizeFDiagCursor, true, true},
  {&TLabelItem::CanSizingRightTop, TSizingDirection::sdRightTop, Qt::SizeBDiagCursor, false, true},
  {&TLabelItem::CanSizingRightBottom, TSizingDirection::sdRightBottom, Qt::SizeFDiagCursor, false, false},
  {&TLabelItem::CanSizingLeftBottom, TSizingDirection::sdLeftBottom, Qt::SizeBDiagCursor, true, false},
};

// Example: Left 10 mm and Width 20 mm give right 30 mm, so a right-hand handle spans X from 30 to
// 32 mm; Y must fall in the matching band and the Allowed flag must be set.
bool InHandle(const TLabelItem& item, const THandle& h, TLength X, TLength Y)
{
  const TLength right = item.Left() + item.Width();
  const TLength bottom = item.Top() + item.Height();
  const bool inX = h.AtLeft ? Between(item.Left() - KHandle, X, item.Left()) : Between(right, X, right + KHandle);
  const bool inY = h.AtTop ? Between(item.Top() - KHandle, Y, item.Top()) : Between(bottom, Y, bottom + KHandle);
  return inX && inY && item.*h.Allowed;
}

} // namespace

// A label-wide lock stops everything; otherwise each selected element whose own lock is off gets
// the action.
void TLabelPrint::ApplyToMovable(const std::function<void(TLabelItem*)>& action)
{
  if (FIsLock)
    return;
  for (TLabelItem* it : SelectedItems())
    if (!it->IsLock())
      action(it);
}

// Scans from the last element back, so the later of overlapping selected elements wins. A click on
// a selected element while several are selected keeps the selection and makes that element
// current; any other click goes to SelectObj. A move starts only if some element is current
// afterwards.
void TLabelPrint::DoSelectingObj(TLength X, TLength Y)
{
  TLabelItem* hitSelected = nullptr;
  for (int i = ItemCount() - 1; i >= 0 && !hitSelected; --i)
    if (Item(i)->Selected() && Item(i)->IsMatch(X, Y))
      hitSelected = Item(i);
  if (hitSelected && GetSelectCnt() > 1)
    CurPrintItem = hitSelected; // the user is about to drag the whole selection
  else
    SelectObj(X, Y);
  if (CurPrintItem)
    StartMoving(X, Y);
}

// Only the last element under the point is toggled, and a miss changes nothing. It becomes current
// only if none is, even when this click deselected it.
void TLabelPrint::DoSelectingObj_append(TLength X, TLength Y)
{
  for (int i = ItemCount() - 1; i >= 0; --i) {
    TLabelItem* it = Item(i);
    if (!it->IsMatch(X, Y))
      continue;
    it->SetSelected(!it->Selected());
    if (!CurPrintItem)
      CurPrintItem = it;
    return;
  }
}

// A drag is one command: it starts from the label as it stands and ends in one state.
void TLabelPrint::StartMoving(TLength X, TLength Y)
{
  UpdateCurState();
  ApplyToMovable([&](TLabelItem* it) { it->StartMoving(X, Y); });
}

void TLabelPrint::DoingMoving(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) { it->DoingMoving(X, Y); });
}

void TLabelPrint::StopMoving(TLength, TLength)
{
  if (!FIsLock)
    SaveChangedState();
}

void TLabelPrint::StartSizing(TLength, TLength)
{
  // Records the start state only; the Sizing steps do the work and StopSizing saves.
  UpdateCurState();
}

void TLabelPrint::SizingLeft(TLength X, TLength Y)
{
  // Edge steps let each element react to the dimension they change: WidthChange for left and
  // right, HeightChange for top and bottom. Corner steps call both.
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingLeft(X, Y);
    it->WidthChange();
  });
}

void TLabelPrint::SizingTop(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingTop(X, Y);
    it->HeightChange();
  });
}

void TLabelPrint::SizingRight(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingRight(X, Y);
    it->WidthChange();
  });
}

void TLabelPrint::SizingBottom(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingBottom(X, Y);
    it->HeightChange();
  });
}

void TLabelPrint::SizingLeftTop(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingLeftTop(X, Y);
    it->WidthChange();
    it->HeightChange();
  });
}

void TLabelPrint::SizingLeftBottom(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingLeftBottom(X, Y);
    it->WidthChange();
    it->HeightChange();
  });
}

void TLabelPrint::SizingRightTop(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingRightTop(X, Y);
    it->WidthChange();
    it->HeightChange();
  });
}

void TLabelPrint::SizingRightBottom(TLength X, TLength Y)
{
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingRightBottom(X, Y);
    it->WidthChange();
    it->HeightChange();
  });
}

// Each sizing by a key is one command.
void TLabelPrint::SizingRight_d(TLength X, TLength Y)
{
  // The step lives until return, so every selected element's change falls inside the one command.
  const TUndoStep step(*this);
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingRight_d(X, Y);
    it->WidthChange();
  });
}

void TLabelPrint::SizingBottom_d(TLength X, TLength Y)
{
  const TUndoStep step(*this);
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingBottom_d(X, Y);
    it->HeightChange();
  });
}

void TLabelPrint::SizingRightFont_d(TLength X, TLength Y)
{
  const TUndoStep step(*this);
  ApplyToMovable([&](TLabelItem* it) {
    // Font steps resize through ChangeSizeByFontSize rather than WidthChange or HeightChange.
    it->SizingRightFont_d(X, Y);
    it->ChangeSizeByFontSize();
  });
}

void TLabelPrint::SizingBottomFont_d(TLength X, TLength Y)
{
  const TUndoStep step(*this);
  ApplyToMovable([&](TLabelItem* it) {
    it->SizingBottomFont_d(X, Y);
    it->ChangeSizeByFontSize();
  });
}

void TLabelPrint::StopSizing()
{
  // A locked label ends without calling StopSizing on any element and without saving.
  if (FIsLock)
    return;
  ApplyToMovable([](TLabelItem* it) { it->StopSizing(); });
  SaveChangedState();
}

void TLabelPrint::IsInSmallRect(TLength X, TLength Y, bool& bInSmallRect, TSizingDirection& nDirection,
                                Qt::CursorShape& Cursor) const
{
  // Reset first, so a miss reports sdNull and the arrow cursor.
  bInSmallRect = false;
  nDirection = TSizingDirection::sdNull;
  Cursor = Qt::ArrowCursor;
  if (!CurPrintItem || !CurPrintItem->Selected())
    return;
  // With zero width the left and right squares share the line X = Left; if both corners are
  // allowed, the left-hand one wins because it is tested first.
  for (const THandle& h : KHandles)
    if (InHandle(*CurPrintItem, h, X, Y)) {
      bInSmallRect = true;
      nDirection = h.Direction;
      Cursor = h.Cursor;
      return;
    }
}

void TLabelPrint::IsInSelectedItem(TLength X, TLength Y, bool& bInSelectedItem) const
{
  bInSelectedItem = std::any_of(FItems.begin(), FItems.end(),
                                [&](const auto& it) { return it->Selected() && it->IsMatch(X, Y); });
}

void TLabelPrint::IsInNotSelectedItem(TLength X, TLength Y, bool& bInNotSelectedItem) const
{
  bInNotSelectedItem = std::any_of(FItems.begin(), FItems.end(),
                                   [&](const auto& it) { return !it->Selected() && it->IsMatch(X, Y); });
}
