#include "model/ULabelUnknown.h"

#include "model/UXmlDocument.h"

TLabelUnknown::TLabelUnknown(TLabelPrint* _Owner, const QString& className) : TLabelItem(_Owner), FClassName(className)
{
  FIsLock = true;
}

void TLabelUnknown::Load4Node(TXmlNode node)
{
  FKept = node.RawXml();
  // Name and order place it among the others; nothing else of it is understood.
  FName = node.vecGetSonValue("Name");
  FOrder = node.GetSonInt("Order", 0);
}

void TLabelUnknown::Save2Node(TXmlNode node) const
{
  TXmlDocument xml;
  xml.LoadFromBytes(FKept);
  const TXmlNode kept = xml.Root();
  node.CopyChildrenOf(kept);
  // The order follows the list as it is now, so the element stays in its place when read again.
  if (kept.vecFindNode("Order"))
    node.SetSonInt("Order", FOrder);
}
