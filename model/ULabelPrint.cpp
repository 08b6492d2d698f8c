/*
 * The label document: it owns its elements in FItems, whose list order is the z-order and whose
 * Order fields ReOrder renumbers 1..n. CurPrintItem is the anchor element that alignment and
 * sizing commands measure against; the selection commands keep it on a selected element or null.
 * Each editing command holds a TUndoStep for its duration. Adding an element assigns its order, a
 * free name and a free position. Deleting moves the element into ItemsRemoved, which keeps the
 * object alive.
 */
#include "model/ULabelPrint.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "model/UGPaper.h"
#include "model/UGLang.h"
#include "model/ULabelBatchGenNoRepeat.h"
#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelScanSet.h"
#include "model/ULabelScanStrategy.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSql.h"
#include "model/ULabelTxtData.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

namespace {

QString NamePrefix(const QString& className)
{
  // A class missing from this table gets an empty prefix, so its generated names are bare numbers.
  static const QHash<QString, QString> prefixes{
    {"TLabelBar1D", "Barcode"}, {"TLabelBar2D", "Barcode2D"}, {"TLabelConvert", "ConvertBox"},
    {"TLabelGrid", "Grid"},     {"TLabelLine", "Line"},       {"TLabelPic", "Picture"},
    {"TLabelRect", "Shape"},    {"TLabelText", "Text"}};
  return prefixes.value(className);
}

// Whole millimetres between two edges, rounded half to even.
double RoundedMM(TLength a, TLength b)
{
  // Example: 2.5 mm rounds to 2 and 3.5 mm to 4.
  return std::nearbyint((a - b).ToMM());
}

bool OverlapsBand(const TLabelItem* item, const QRectF& band)
{
  // The comparisons are strict, so a band that only touches an edge does not hit the element.
  return item->Left().ToMM() < band.right() && item->Right().ToMM() > band.left() &&
         item->Top().ToMM() < band.bottom() && item->Bottom().ToMM() > band.top();
}

QRectF BoundingBox(const std::vector<TLabelItem*>& items)
{
  if (items.empty())
    return QRectF();
  // The first element seeds the box and is visited again harmlessly in the loop. Min and Max take
  // in reversed rectangles. An empty list gives a null rectangle.
  TLength l = Min(items[0]->Left(), items[0]->Right());
  TLength t = Min(items[0]->Top(), items[0]->Bottom());
  TLength r = Max(items[0]->Left(), items[0]->Right());
  TLength b = Max(items[0]->Top(), items[0]->Bottom());
  for (const TLabelItem* it : items) {
    l = Min(l, Min(it->Left(), it->Right()));
    t = Min(t, Min(it->Top(), it->Bottom()));
    r = Max(r, Max(it->Left(), it->Right()));
    b = Max(b, Max(it->Top(), it->Bottom()));
  }
  return QRectF(QPointF(l.ToMM(), t.ToMM()), QPointF(r.ToMM(), b.ToMM()));
}

} // namespace

TLabelPrint::TLabelPrint()
  : FLabelSql(std::make_unique<TLabelSql>()),
    FLabelTxtData(std::make_unique<TLabelTxtData>()),
    FLabelScanSet(std::make_unique<TLabelScanSet>()),
    FLabelSearchSet(std::make_unique<TLabelSearchSet>()),
    FLabelScanStrategy(std::make_unique<TLabelScanStrategy>()),
    FLabelBatchGenNoRepeat(std::make_unique<TLabelBatchGenNoRepeat>())
{
  StartUndo();
}

TLabelPrint::~TLabelPrint() = default;

int TLabelPrint::IndexOf(const TLabelItem* item) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item)
      return static_cast<int>(i);
  return -1;
}

void TLabelPrint::RefuseMoreItems(qsizetype adding) const
{
  // The check throws before anything changes, so a full label is left as it was.
  if (ItemCount() + adding > KMaxLabelItems)
    throw EVantrelError(LangMsg(&TGLang::sMsgLabelFull).arg(KMaxLabelItems));
}

TLabelItem* TLabelPrint::AddItem(std::unique_ptr<TLabelItem> item)
{
  RefuseMoreItems(1);
  const TUndoStep step(*this);
  TLabelItem* added = item.get();
  // Count plus one puts the new element above all the others. Name and position are chosen before
  // the push, so they are checked only against existing elements.
  added->SetOrder(ItemCount() + 1);
  GenItemName(added);
  GenItemPosition(added);
  FItems.push_back(std::move(item));
  // Afterwards the new element is the only selected one and becomes the anchor.
  SelectNo();
  added->SetSelected(true);
  CurPrintItem = added;
  return added;
}

TLabelItem* TLabelPrint::CopyItem(TLabelItem* item)
{
  RefuseMoreItems(1);
  // The limit is checked before copying, so a full label throws even for an element whose Copy
  // gives nothing.
  std::unique_ptr<TLabelItem> copy = item ? item->Copy() : nullptr;
  if (!copy)
    return nullptr;
  const TUndoStep step(*this);
  TLabelItem* added = copy.get();
  // The copy starts unselected, so the selection still holds the original.
  added->SetSelected(false);
  added->SetOrder(ItemCount() + 1);
  // Messages name the element they are about, so the copy never shares its original's name.
  GenItemName(added);
  FItems.push_back(std::move(copy));
  return added;
}

// An empty or repeated name gets a generated one in list order, as an added or copied element does
// (messages name the element they are about); one pass, so that a file of many repeats loads in linear time.
void TLabelPrint::GiveUniqueNames()
{
  // The first holder of a name keeps it; later repeats and empty names are collected for renaming.
  QSet<QString> taken;
  std::vector<TLabelItem*> renamed;
  for (const auto& it : FItems) {
    if (it->Name().isEmpty() || taken.contains(it->Name()))
      renamed.push_back(it.get());
    else
      taken.insert(it->Name());
  }
  QHash<QString, int> lastNumber;
  for (TLabelItem* it : renamed) {
    const QString prefix = NamePrefix(it->ClassName());
    // lastNumber makes each prefix continue from its last tried number. Example: names Text1,
    // Text1 and Text2 leave the second Text1 to try Text1 and Text2, so it becomes Text3.
    int& n = lastNumber[prefix];
    QString candidate;
    do
      candidate = prefix + QString::number(++n);
    while (taken.contains(candidate));
    taken.insert(candidate);
    it->SetName(candidate);
  }
}

void TLabelPrint::DelItem(TLabelItem* item)
{
  const int index = IndexOf(item);
  if (index < 0)
    return;
  const TUndoStep step(*this);
  // The element is moved aside instead of destroyed, so the caller's pointer stays usable after
  // the erase.
  ItemsRemoved.push_back(std::move(FItems[static_cast<size_t>(index)]));
  FItems.erase(FItems.begin() + index);
  if (CurPrintItem == item)
    CurPrintItem = nullptr;
}

void TLabelPrint::DelSelectedItem()
{
  if (FIsLock)
    return;
  const TUndoStep step(*this);
  // The loop runs backwards so that erasing does not shift indices still to be visited. The outer
  // step spans all the deletions.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    TLabelItem* it = Item(i);
    if (it->Selected() && !it->IsLock())
      DelItem(it);
  }
  // The anchor is cleared even when it was locked and kept.
  CurPrintItem = nullptr;
}

QString TLabelPrint::GenItemName(TLabelItem* item) const
{
  const QString prefix = NamePrefix(item->ClassName());
  // The lowest free number from 1 is taken, ignoring the element itself: with Text1 and Text3
  // present, a text becomes Text2.
  for (int n = 1;; ++n) {
    const QString candidate = prefix + QString::number(n);
    const bool taken = std::any_of(FItems.begin(), FItems.end(), [&](const auto& other) {
      return other.get() != item && other->Name() == candidate;
    });
    if (!taken) {
      item->SetName(candidate);
      return candidate;
    }
  }
}

void TLabelPrint::GenItemPosition(TLabelItem* item) const
{
  TLength left = 10_mm;
  TLength top = 10_mm;
  // The candidate starts at 10, 10 mm. Whenever another element's left-top lies within 1 whole
  // millimetre of it, the candidate steps 5 mm diagonally, and the scan restarts so every element
  // is checked again. Once top has reached 50 mm, top goes back to 10 mm and left moves 30 mm to
  // the left: from 50, 50 the next try is 20, 10.
  for (size_t i = 0; i < FItems.size();) {
    const TLabelItem* other = FItems[i].get();
    const double dx = RoundedMM(left, other->Left());
    const double dy = RoundedMM(top, other->Top());
    if (other == item || dx < -1 || dx > 1 || dy < -1 || dy > 1) {
      ++i;
      continue;
    }
    if (top >= 50_mm) {
      top = 10_mm;
      left -= 30_mm;
    } else {
      left += 5_mm;
      top += 5_mm;
    }
    i = 0;
  }
  // SetLeft and SetTop move one edge only, so the size is taken first and reapplied to place the
  // right and bottom edges.
  const TLength width = item->Width();
  const TLength height = item->Height();
  item->SetLeft(left);
  item->SetTop(top);
  item->SetWidth(width);
  item->SetHeight(height);
}

void TLabelPrint::Sort()
{
  // The stable sort keeps list order among equal orders. LevelTop's count plus one and
  // LevelBottom's 0 sort the anchor above or below every element numbered 1..n.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void TLabelPrint::ReOrder()
{
  if (FIsLock)
    return;
  // Renumbers 1..n in list order so orders match z-order again.
  for (int i = 0; i < ItemCount(); ++i)
    Item(i)->SetOrder(i + 1);
}

void TLabelPrint::LevelTop()
{
  if (!CurPrintItem)
    return;
  const TUndoStep step(*this);
  CurPrintItem->SetOrder(ItemCount() + 1);
  Sort();
  ReOrder();
}

void TLabelPrint::LevelBottom()
{
  if (!CurPrintItem)
    return;
  const TUndoStep step(*this);
  CurPrintItem->SetOrder(0);
  Sort();
  ReOrder();
}

void TLabelPrint::SelectAll()
{
  for (const auto& it : FItems)
    it->SetSelected(true);
}

void TLabelPrint::SelectNo()
{
  // With no elements the anchor is left as it is.
  if (FItems.empty())
    return;
  for (const auto& it : FItems) {
    it->SetSelected(false);
    it->ClearCellSelection();
  }
  CurPrintItem = nullptr;
}

void TLabelPrint::SelectObj(TLength X, TLength Y)
{
  SelectNo();
  // The scan runs from the end, so the element highest in z-order wins. Only that one element ends
  // up selected.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    if (Item(i)->IsMatch(X, Y)) {
      Item(i)->SetSelected(true);
      CurPrintItem = Item(i);
      return;
    }
  }
}

void TLabelPrint::SelectObj(const QRectF& aRectF)
{
  // Adds to the current selection without clearing it. The topmost hit becomes the anchor only
  // when there is none.
  for (int i = ItemCount() - 1; i >= 0; --i) {
    TLabelItem* it = Item(i);
    if (!OverlapsBand(it, aRectF))
      continue;
    it->SetSelected(true);
    if (!CurPrintItem)
      CurPrintItem = it;
  }
}

void TLabelPrint::SelectObj_ctrl(const QRectF& aRectF)
{
  for (const auto& it : FItems)
    if (OverlapsBand(it.get(), aRectF)) {
      // A cell table that selected cells in the band stays selected; any other element toggles.
      if (it->SelectCellsInBand(aRectF))
        it->SetSelected(true);
      else
        it->SetSelected(!it->Selected());
    }
  FixAnchorAfterToggle();
}

void TLabelPrint::SelectObj_shift(const QRectF& aRectF)
{
  for (const auto& it : FItems)
    if (OverlapsBand(it.get(), aRectF))
      it->SetSelected(!it->Selected());
  FixAnchorAfterToggle();
}

void TLabelPrint::FixAnchorAfterToggle()
{
  // A deselected anchor is replaced by the selected element latest in list order, or null.
  if (!CurPrintItem || !CurPrintItem->Selected())
    CurPrintItem = GetFirstSlectedItem();
}

void TLabelPrint::SelectNext()
{
  if (FItems.empty())
    return;
  int next = 0;
  if (CurPrintItem) {
    CurPrintItem->SetSelected(false);
    // Only the anchor is deselected; any other selected elements stay selected. The index wraps
    // around: with 3 elements, index 2 goes to 0.
    next = (IndexOf(CurPrintItem) + 1) % ItemCount();
  }
  Item(next)->SetSelected(true);
  CurPrintItem = Item(next);
}

void TLabelPrint::SelectLast()
{
  if (FItems.empty())
    return;
  int previous = 0;
  if (CurPrintItem) {
    CurPrintItem->SetSelected(false);
    // Adding the count keeps the operand non-negative before %: index 0 of 3 gives (0 + 3 - 1) % 3
    // = 2.
    previous = (IndexOf(CurPrintItem) + ItemCount() - 1) % ItemCount();
  }
  Item(previous)->SetSelected(true);
  CurPrintItem = Item(previous);
}

TLabelItem* TLabelPrint::GetFirstSlectedItem() const
{
  // Returns the selected element latest in list order, the topmost one, not the first.
  for (int i = ItemCount() - 1; i >= 0; --i)
    if (Item(i)->Selected())
      return Item(i);
  return nullptr;
}

TPaperItem TLabelPrint::Layout() const
{
  TPaperItem p;
  p.PaperWidth = FPaperWidth;
  p.PaperHeight = FPaperHeight;
  p.Width = FWidth;
  p.Height = FHeight;
  p.Left = FLeft;
  p.Top = FTop;
  p.ColumnCount = FColumnCount;
  p.RowCount = FRowCount;
  p.ColumnMargin = FColumnMargin;
  p.RowMargin = FRowMargin;
  p.AutoWidth = FAutoWidth;
  p.AutoHeight = FAutoHeight;
  return p;
}

int TLabelPrint::GetSelectCnt() const
{
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [](const auto& it) { return it->Selected(); }));
}

std::vector<TLabelItem*> TLabelPrint::SelectedItems() const
{
  std::vector<TLabelItem*> selected;
  for (const auto& it : FItems)
    if (it->Selected())
      selected.push_back(it.get());
  return selected;
}

QRectF TLabelPrint::SelectedRect() const
{
  return BoundingBox(SelectedItems());
}

QRectF TLabelPrint::MaxItemRect() const
{
  std::vector<TLabelItem*> all;
  for (const auto& it : FItems)
    all.push_back(it.get());
  return BoundingBox(all);
}

namespace {

// Arranging the selection leaves locked elements where they are.
void MoveUnlocked(TLabelItem* it, TLength dx, TLength dy)
{
  if (!it->IsLock())
    it->Offset(dx, dy);
}

} // namespace

// Each arrangement is one command: one undo state when it changed the label.
void TLabelPrint::ApplyToSelected(const std::function<void(TLabelItem*)>& action)
{
  // SelectedItems returns a copy, so an action that changes the selection does not change which
  // elements are visited.
  const TUndoStep step(*this);
  for (TLabelItem* it : SelectedItems())
    action(it);
}

void TLabelPrint::AlignLeft()
{
  // The anchor is part of the selection and moves by zero.
  if (const TLabelItem* a = CurPrintItem)
    ApplyToSelected([a](TLabelItem* it) { MoveUnlocked(it, a->Left() - it->Left(), TLength()); });
}

void TLabelPrint::AlignRight()
{
  if (const TLabelItem* a = CurPrintItem)
    ApplyToSelected([a](TLabelItem* it) { MoveUnlocked(it, a->Right() - it->Right(), TLength()); });
}

void TLabelPrint::AlignTop()
{
  if (const TLabelItem* a = CurPrintItem)
    ApplyToSelected([a](TLabelItem* it) { MoveUnlocked(it, TLength(), a->Top() - it->Top()); });
}

void TLabelPrint::AlignBottom()
{
  if (const TLabelItem* a = CurPrintItem)
    ApplyToSelected([a](TLabelItem* it) { MoveUnlocked(it, TLength(), a->Bottom() - it->Bottom()); });
}

void TLabelPrint::AlignCenterH()
{
  if (!CurPrintItem)
    return;
  // Centres are compared as half the edge sums, with DivRound in TLength's own units.
  const TLength c = (CurPrintItem->Left() + CurPrintItem->Right()).DivRound(2);
  ApplyToSelected([c](TLabelItem* it) { MoveUnlocked(it, c - (it->Left() + it->Right()).DivRound(2), TLength()); });
}

void TLabelPrint::AlignCenterV()
{
  if (!CurPrintItem)
    return;
  const TLength c = (CurPrintItem->Top() + CurPrintItem->Bottom()).DivRound(2);
  ApplyToSelected([c](TLabelItem* it) { MoveUnlocked(it, TLength(), c - (it->Top() + it->Bottom()).DivRound(2)); });
}

void TLabelPrint::AlignCenterH_Label()
{
  if (GetSelectCnt() == 0)
    return;
  const QRectF box = SelectedRect();
  // Moves the selection box's centre onto the label's: on a 60 mm label a box at 10..30 mm gives
  // dx = (60 - 40) / 2 = 10 mm. Locked elements stay put.
  const TLength dx = TLength::FromMM((FWidth.ToMM() - (box.left() + box.right())) / 2);
  ApplyToSelected([dx](TLabelItem* it) { MoveUnlocked(it, dx, TLength()); });
}

void TLabelPrint::AlignCenterV_Label()
{
  if (GetSelectCnt() == 0)
    return;
  const QRectF box = SelectedRect();
  const TLength dy = TLength::FromMM((FHeight.ToMM() - (box.top() + box.bottom())) / 2);
  ApplyToSelected([dy](TLabelItem* it) { MoveUnlocked(it, TLength(), dy); });
}

void TLabelPrint::SameWidth()
{
  if (!CurPrintItem)
    return;
  const TLength w = CurPrintItem->Width();
  ApplyToSelected([w](TLabelItem* it) {
    // Sizes apply to every selected element, locked ones included. An element that keeps its
    // aspect takes the width as its height too.
    it->SetWidth(w);
    if (it->KeepsSquare())
      it->SetHeight(w);
  });
}

void TLabelPrint::SameHeight()
{
  if (!CurPrintItem)
    return;
  const TLength h = CurPrintItem->Height();
  ApplyToSelected([h](TLabelItem* it) {
    it->SetHeight(h);
    if (it->KeepsSquare())
      it->SetWidth(h);
  });
}

void TLabelPrint::SameFont()
{
  if (!CurPrintItem)
    return;
  const TLabelItem* anchor = CurPrintItem;
  ApplyToSelected([anchor](TLabelItem* it) {
    // The anchor is skipped. The result is ignored, so elements that are not text stay unchanged.
    if (it != anchor)
      it->SameFontAs(anchor);
  });
}

void TLabelPrint::SetSpaceH(TLength cSpace)
{
  const TUndoStep step(*this);
  std::vector<TLabelItem*> items = SelectedItems();
  // Sorted by left edge, each element is placed cSpace right of the previous one's already-moved
  // right edge; the first stays where it is. Example: A at 0..10 mm, B at 15..20 mm and cSpace 2
  // mm move B to 12..17 mm.
  std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
  for (size_t i = 1; i < items.size(); ++i)
    items[i]->Offset(items[i - 1]->Right() + cSpace - items[i]->Left(), TLength());
}

void TLabelPrint::SetSpaceV(TLength cSpace)
{
  const TUndoStep step(*this);
  std::vector<TLabelItem*> items = SelectedItems();
  // Same as SetSpaceH on the vertical axis, sorting by top edge and spacing from each previous
  // bottom.
  std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->Top() < b->Top(); });
  for (size_t i = 1; i < items.size(); ++i)
    items[i]->Offset(TLength(), items[i - 1]->Bottom() + cSpace - items[i]->Top());
}

void TLabelPrint::Offset(TLength offsetX, TLength offsetY)
{
  // A locked document moves nothing, and within the selection each locked element is skipped.
  if (FIsLock)
    return;
  ApplyToSelected([&](TLabelItem* it) {
    if (!it->IsLock())
      it->Offset(offsetX, offsetY);
  });
}
