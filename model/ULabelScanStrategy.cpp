/*
 * Saves the split settings, then each strategy item as a TLabelScanStrategyItem child of one
 * StrategyItems container. Loading rebuilds the item list from that container's children, in the
 * order they were written.
 */
#include "model/ULabelScanStrategy.h"

namespace {
const QString KItemsKey = QStringLiteral("StrategyItems");
}

void TLabelScanStrategy::SaveToNode(TXmlNode node) const
{
  node.SetSonBool("Enable", Enable);
  node.SetSonInt("DivideCnt", DivideCnt);
  node.SetSonInt("DivideStyle", DivideStyle);
  node.SetSonInt("DivideSeparator", DivideSeparator);
  // NodeNew makes the container each save, and items go in list order, which LoadFromNode keeps.
  TXmlNode items = node.NodeNew(KItemsKey);
  for (const auto& item : StrategyItems)
    item->SaveToNode(items.NodeNew("TLabelScanStrategyItem"));
}

void TLabelScanStrategy::LoadFromNode(TXmlNode node)
{
  Enable = node.GetSonBool("Enable", false);
  DivideCnt = node.GetSonInt("DivideCnt", 1);
  DivideStyle = node.GetSonInt("DivideStyle", 0);
  DivideSeparator = node.GetSonInt("DivideSeparator", 0);
  // Clearing first makes a load replace the items held instead of appending to them.
  StrategyItems.clear();
  // Every child is an item, whatever its name.
  for (const TXmlNode& child : node.vecFindNode(KItemsKey).Children()) {
    auto item = std::make_unique<TLabelScanStrategyItem>();
    item->LoadFromNode(child);
    StrategyItems.push_back(std::move(item));
  }
}
