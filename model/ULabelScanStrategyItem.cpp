/*
 * Writes Idx, Len and ParaName as child values of the item's node and reads them back; missing
 * integers read 0.
 */
#include "model/ULabelScanStrategyItem.h"

void TLabelScanStrategyItem::SaveToNode(TXmlNode node) const
{
  node.SetSonInt("Idx", Idx);
  node.SetSonInt("Len", Len);
  node.vecSetSonValue("ParaName", ParaName);
}

void TLabelScanStrategyItem::LoadFromNode(TXmlNode node)
{
  Idx = node.GetSonInt("Idx", 0);
  Len = node.GetSonInt("Len", 0);
  ParaName = node.vecGetSonValue("ParaName");
}
