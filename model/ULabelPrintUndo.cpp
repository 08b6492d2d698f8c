#include <QSet>

#include "model/ULabelItemClasses.h"
#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"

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

void SetLayout(TLabelItem* item, const TLabelItem& entry)
{
  item->SetLeft(entry.Left());
  item->SetTop(entry.Top());
  item->SetWidth(entry.Width());
  item->SetHeight(entry.Height());
}

// The "Items" node of a text with the expected root, or a null node.
TXmlNode ItemsOf(const TXmlDocument& xml, const QString& rootName, bool& rootOk)
{
  const TXmlNode root = xml.Root();
  rootOk = !root.IsNull() && root.Name() == rootName;
  return rootOk ? root.FindNode(KItems) : TXmlNode();
}

} // namespace

void TLabelPrint::SaveCurState(bool bModified)
{
  IsModified = bModified;
  if (listPos == -1)
    listContent.clear();
  else
    listContent = listContent.mid(0, listPos + 1); // the redo branch is cut off
  DropEditsAfter(listPos);
  listContent << SavePosToString();
  if (listContent.size() > KMaxUndoStates) {
    listContent.removeFirst();
    ShiftEditsDown();
  }
  listPos = static_cast<int>(listContent.size()) - 1;
}

void TLabelPrint::DropEditsAfter(int pos)
{
  const auto after = [pos](const auto& e) { return e.Pos > pos; };
  std::erase_if(FContentEdits, after);
  std::erase_if(FPropertyEdits, after);
}

// The oldest snapshot is gone: every edit moves one down, and those of the gone one go with it.
void TLabelPrint::ShiftEditsDown()
{
  const auto shift = [](auto& edits) {
    for (auto& e : edits)
      --e.Pos;
    std::erase_if(edits, [](const auto& e) { return e.Pos < 0; });
  };
  shift(FContentEdits);
  shift(FPropertyEdits);
}

void TLabelPrint::SaveContentState(TLabelItem* item, const QString& before, bool isPath)
{
  SaveCurState(true);
  FContentEdits.push_back({listPos, item->Name(), before, isPath ? item->PathPara() : item->Text(), isPath});
}

TLabelPrint::TItemStates TLabelPrint::SaveItemStates(const TLabelItem* also) const
{
  TItemStates states;
  for (const auto& it : FItems)
    if (it->Selected() || it.get() == also)
      states.push_back({it.get(), EntryText(*it)});
  return states;
}

void TLabelPrint::SavePropertyState(const TItemStates& before)
{
  std::vector<TPropertyEdit> changed;
  for (const TItemState& state : before) {
    const QString after = EntryText(*state.Item);
    if (after != state.Entry)
      changed.push_back({0, state.Item->Name(), state.Entry, after});
  }
  if (changed.empty())
    return;
  SaveCurState(true);
  for (TPropertyEdit& e : changed) {
    e.Pos = listPos;
    FPropertyEdits.push_back(std::move(e));
  }
}

QString TLabelPrint::EntryText(const TLabelItem& item)
{
  TXmlDocument xml(item.ClassName());
  item.Save2Node(xml.Root());
  return xml.SaveToString();
}

// The element keeps its place in the selection; everything else is the entry's.
void TLabelPrint::ApplyPropertyEdits(int pos, bool before)
{
  for (const TPropertyEdit& e : FPropertyEdits) {
    if (e.Pos != pos)
      continue;
    for (const auto& it : FItems)
      if (it->Name() == e.Name) {
        TXmlDocument xml;
        xml.LoadFromBytes((before ? e.Before : e.After).toUtf8());
        const bool selected = it->Selected();
        it->Load4Node(xml.Root());
        it->SetSelected(selected);
        it->GenDesignBits(DotsPerMM());
        break;
      }
  }
}

void TLabelPrint::ApplyContentEdits(int pos, bool before)
{
  for (const TContentEdit& e : FContentEdits) {
    if (e.Pos != pos)
      continue;
    for (const auto& it : FItems)
      if (it->Name() == e.Name) {
        const QString& text = before ? e.Before : e.After;
        e.IsPath ? it->SetPathPara(text) : it->SetText(text);
        break;
      }
  }
}

void TLabelPrint::UnDo()
{
  if (listPos < 0)
    return;
  ApplyContentEdits(listPos, true);
  ApplyPropertyEdits(listPos, true);
  if (listPos == 0) {
    listPos = -1; // the label stays as it is; redo brings back the first state
    return;
  }
  LoadPosFromString(listContent.at(listPos - 1));
  --listPos;
}

void TLabelPrint::ReDo()
{
  if (!CanReDo())
    return;
  LoadPosFromString(listContent.at(listPos + 1));
  ++listPos;
  ApplyContentEdits(listPos, false);
  ApplyPropertyEdits(listPos, false);
}

QString TLabelPrint::SavePosToString() const
{
  TXmlDocument xml(KPosRoot);
  SavePosToXml(xml);
  return xml.SaveToString();
}

void TLabelPrint::SavePosToXml(TXmlDocument& xml) const
{
  TXmlNode items = xml.SetRoot(KPosRoot).NodeNew(KItems);
  for (const auto& it : FItems)
    it->Save2NodeRoot(items.NodeNew(it->ClassName()));
}

void TLabelPrint::LoadPosFromString(const QString& sContent)
{
  LoadPosFromStream(sContent.toUtf8());
}

void TLabelPrint::LoadPosFromStream(const QByteArray& aStream)
{
  TXmlDocument xml;
  xml.LoadFromBytes(aStream);
  bool rootOk = false;
  const TXmlNode items = ItemsOf(xml, KPosRoot, rootOk);
  if (!rootOk)
    return;
  if (!items.IsNull()) {
    QStringList names;
    for (const TXmlNode& entry : items.Children()) {
      RestoreEntry(entry);
      names << entry.vecGetSonValue("Name");
    }
    RemoveItemsNotIn(names);
  }
  ReOrder();
}

// Layout only: flags and content of the element stay as they are.
void TLabelPrint::RestoreEntry(TXmlNode entry)
{
  TLabelItem layout(this);
  layout.Load4NodeRoot(entry);
  for (const auto& it : FItems)
    if (it->Name() == layout.Name()) {
      SetLayout(it.get(), layout);
      return;
    }
  for (auto removed = ItemsRemoved.begin(); removed != ItemsRemoved.end(); ++removed)
    if ((*removed)->Name() == layout.Name()) {
      SetLayout(removed->get(), layout);
      FItems.push_back(std::move(*removed));
      ItemsRemoved.erase(removed);
      return;
    }
}

// Elements the snapshot does not know are kept aside for a later redo, never freed.
void TLabelPrint::RemoveItemsNotIn(const QStringList& names)
{
  for (int i = ItemCount() - 1; i >= 0; --i) {
    if (names.contains(Item(i)->Name()))
      continue;
    if (CurPrintItem == Item(i))
      CurPrintItem = nullptr;
    ItemsRemoved.push_back(std::move(FItems[static_cast<size_t>(i)]));
    FItems.erase(FItems.begin() + i);
  }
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
  const int before = ItemCount();
  for (const TXmlNode& entry : items.Children())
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
