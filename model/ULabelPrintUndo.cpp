#include <QSet>
#include <algorithm>
#include <exception>

#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"
#include "platform/UError.h"

namespace {

const QString KPosRoot = QStringLiteral("LablePrint_POS");
const QString KItemsRoot = QStringLiteral("LablePrintItems");
const QString KItems = QStringLiteral("Items");
constexpr TLength KPasteShift = 10_mm;

// Only these classes come from the clipboard; anything else in the text is skipped.
bool IsPastableClass(const QString& name)
{
  static const QSet<QString> classes{"TLabelLine", "TLabelRect", "TLabelText", "TLabelBar1D", "TLabelBar2D",
                                     "TLabelPic",  "TLabelConvert", "TLabelGrid", "TLabelPdf", "TLabelGridEx"};
  return classes.contains(name);
}

// What moving, arranging and selecting change, kept apart from the rest of an element's entry.
const char* const KLayoutKeys[] = {"Left", "Top", "Width", "Height", "Order", "Selected"};

// The "Items" node of a text with the expected root, or a null node.
TXmlNode ItemsOf(const TXmlDocument& xml, const QString& rootName, bool& rootOk)
{
  const TXmlNode root = xml.Root();
  rootOk = !root.IsNull() && root.Name() == rootName;
  return rootOk ? root.FindNode(KItems) : TXmlNode();
}

} // namespace

TLabelPrint::TUndoStep::TUndoStep(TLabelPrint& doc) : FDoc(doc)
{
  if (FDoc.FUndoDepth++ == 0)
    FDoc.UpdateCurState();
}

TLabelPrint::TUndoStep::~TUndoStep()
{
  if (--FDoc.FUndoDepth == 0)
    FDoc.SaveChangedState();
}

TLabelPrint::TUndoEntry TLabelPrint::CaptureEntry(TLabelItem* item, const TUndoEntry* previous) const
{
  TXmlDocument xml(item->ClassName());
  item->Save2Node(xml.Root());
  for (const char* key : KLayoutKeys)
    xml.Root().Raw().remove_child(key);
  TUndoEntry entry{item,
                   {item->Left(), item->Top(), item->Width(), item->Height(), item->Order(), item->Selected()},
                   xml.SaveToBytes()};
  // An element the step did not change shares its entry with the state before.
  if (previous && previous->Content == entry.Content)
    entry.Content = previous->Content;
  return entry;
}

TLabelPrint::TUndoState TLabelPrint::CaptureState() const
{
  QHash<const TLabelItem*, const TUndoEntry*> previous;
  if (!listContent.isEmpty())
    for (const TUndoEntry& e : listContent.at(std::max(listPos, 0)).Entries)
      previous.insert(e.Item, &e);
  TUndoState state;
  state.Entries.reserve(FItems.size());
  for (const auto& it : FItems)
    state.Entries.push_back(CaptureEntry(it.get(), previous.value(it.get())));
  state.Anchor = CurPrintItem;
  return state;
}

void TLabelPrint::SaveCurState(bool bModified)
{
  PushState(CaptureState(), bModified);
}

// The first state is taken when a command first needs it: a label that is only printed (as the
// print service's are) never copies its elements for undo.
void TLabelPrint::StartUndo()
{
  listContent = {TUndoState{{}, nullptr, true}};
  listPos = 0;
  IsModified = false;
  ++FUndoRevision;
}

void TLabelPrint::PushState(TUndoState state, bool bModified)
{
  IsModified = bModified;
  // After an undo down to the first state the label is still as that state left it: it stays, so
  // that the new command can be undone too.
  while (listContent.size() > std::max(listPos, 0) + 1)
    listContent.removeLast();
  // A first state never taken cannot be given back.
  if (!listContent.isEmpty() && listContent.last().Pending)
    listContent.removeLast();
  listContent.append(std::move(state));
  if (listContent.size() > KMaxUndoStates)
    listContent.removeFirst();
  listPos = static_cast<int>(listContent.size()) - 1;
  ++FUndoRevision;
  FreeUnreachableItems();
}

void TLabelPrint::UpdateCurState()
{
  if (!listContent.isEmpty())
    listContent[std::max(listPos, 0)] = CaptureState();
}

// The selection and the anchor alone are no change of the label.
void TLabelPrint::SaveChangedState()
{
  TUndoState state = CaptureState();
  if (!listContent.isEmpty() && !listContent.at(std::max(listPos, 0)).Pending) {
    TUndoState& current = listContent[std::max(listPos, 0)];
    const auto sameLabel = [](const TUndoEntry& a, const TUndoEntry& b) {
      TUndoLayout la = a.Layout;
      la.Selected = b.Layout.Selected;
      return a.Item == b.Item && la == b.Layout && a.Content == b.Content;
    };
    if (std::equal(state.Entries.begin(), state.Entries.end(), current.Entries.begin(), current.Entries.end(),
                   sameLabel)) {
      current = std::move(state);
      return;
    }
  }
  PushState(std::move(state), true);
}

void TLabelPrint::JoinLastStep()
{
  if (listPos < 1 || listPos != static_cast<int>(listContent.size()) - 1)
    return;
  listContent.removeAt(listPos - 1);
  --listPos;
  ++FUndoRevision;
}

void TLabelPrint::UnDo()
{
  if (listPos < 0)
    return;
  UpdateCurState(); // redo comes back to the label as it stands
  ++FUndoRevision;
  if (listPos == 0) {
    listPos = -1; // the label stays as it is; redo brings back the first state
    return;
  }
  --listPos;
  RestoreState(listContent.at(listPos));
}

void TLabelPrint::ReDo()
{
  if (!CanReDo())
    return;
  if (listPos >= 0)
    UpdateCurState();
  ++FUndoRevision;
  ++listPos;
  RestoreState(listContent.at(listPos));
}

// The elements of the state, found by identity among those of the label and those kept aside, take
// the state's order and entries; every other element is kept aside. The lists are whole before any
// entry is read back, and every entry is, even when one of them raises (a value refused as too long),
// so that the label is the state's; the first failure is raised at the end.
void TLabelPrint::RestoreState(const TUndoState& state)
{
  TOwnedList<TLabelItem> pool = std::move(FItems);
  std::move(ItemsRemoved.begin(), ItemsRemoved.end(), std::back_inserter(pool));
  FItems.clear();
  ItemsRemoved.clear();
  QHash<const TLabelItem*, size_t> index;
  for (size_t i = 0; i < pool.size(); ++i)
    index.insert(pool[i].get(), i);
  std::vector<const TUndoEntry*> restored;
  for (const TUndoEntry& entry : state.Entries) {
    const auto found = index.constFind(entry.Item);
    if (found == index.constEnd() || !pool[*found])
      continue;
    FItems.push_back(std::move(pool[*found]));
    restored.push_back(&entry);
  }
  for (auto& it : pool)
    if (it)
      ItemsRemoved.push_back(std::move(it));
  CurPrintItem = IndexOf(state.Anchor) >= 0 ? state.Anchor : nullptr;
  std::exception_ptr failure;
  for (const TUndoEntry* entry : restored) {
    try {
      RestoreEntry(entry->Item, *entry);
    } catch (const EVantrelError&) {
      if (!failure)
        failure = std::current_exception();
    }
  }
  if (failure)
    std::rethrow_exception(failure);
}

void TLabelPrint::RestoreEntry(TLabelItem* item, const TUndoEntry& entry) const
{
  const TUndoEntry now = CaptureEntry(item, nullptr);
  if (now.Content == entry.Content && now.Layout == entry.Layout)
    return;
  const TUndoLayout& l = entry.Layout;
  if (now.Content == entry.Content) {
    item->SetLeft(l.Left);
    item->SetTop(l.Top);
    item->SetWidth(l.Width);
    item->SetHeight(l.Height);
    item->SetOrder(l.Order);
    item->SetSelected(l.Selected);
  } else {
    TXmlDocument xml;
    xml.LoadFromBytes(entry.Content);
    TXmlNode node = xml.Root();
    node.SetSonLength("Left", l.Left);
    node.SetSonLength("Top", l.Top);
    node.SetSonLength("Width", l.Width);
    node.SetSonLength("Height", l.Height);
    node.SetSonInt("Order", l.Order);
    node.SetSonBool("Selected", l.Selected);
    item->Load4Node(node);
  }
  item->GenDesignBits(DotsPerMM());
}

// Elements kept aside that no state holds any more can never come back.
void TLabelPrint::FreeUnreachableItems()
{
  QSet<const TLabelItem*> held;
  for (const TUndoState& state : listContent)
    for (const TUndoEntry& e : state.Entries)
      held.insert(e.Item);
  std::erase_if(ItemsRemoved, [&held](const auto& it) { return !held.contains(it.get()); });
}

QString TLabelPrint::SaveSelectedItemsToString() const
{
  TXmlDocument xml(KItemsRoot);
  SaveSelectedItemsToXml(xml);
  return xml.SaveToString();
}

void TLabelPrint::SaveSelectedItemsToXml(TXmlDocument& xml) const
{
  TXmlNode items = xml.SetRoot(KItemsRoot).NodeNew(KItems);
  for (const auto& it : FItems)
    if (it->Selected())
      it->Save2Node(items.NodeNew(it->ClassName()));
}

int TLabelPrint::LoadItemsFromString(const QString& sItems)
{
  return LoadItemsFromStream(sItems.toUtf8());
}

int TLabelPrint::LoadItemsFromStream(const QByteArray& aStream)
{
  TXmlDocument xml;
  if (!xml.LoadFromBytes(aStream))
    return 0;
  bool rootOk = false;
  const TXmlNode items = ItemsOf(xml, KItemsRoot, rootOk);
  if (items.IsNull())
    return 0;
  const QList<TXmlNode> entries = items.Children();
  RefuseMoreItems(std::count_if(entries.begin(), entries.end(), [](const TXmlNode& e) { return IsPastableClass(e.Name()); }));
  const int before = ItemCount();
  const TUndoStep step(*this);
  for (const TXmlNode& entry : entries)
    if (IsPastableClass(entry.Name()))
      PasteEntry(entry);
  return ItemCount() - before;
}

void TLabelPrint::PasteEntry(TXmlNode entry)
{
  std::unique_ptr<TLabelItem> created = CreateLabelItem(entry.Name(), this);
  if (!created)
    return;
  TLabelItem* item = created.get();
  item->Load4Node(entry);
  FItems.push_back(std::move(created));
  item->SetOrder(ItemCount());
  item->Offset(KPasteShift, KPasteShift);
  GenItemName(item);
  item->GenDesignBits(DotsPerMM());
}
