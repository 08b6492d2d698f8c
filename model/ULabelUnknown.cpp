#include "model/ULabelUnknown.h"

#include "model/UXmlDocument.h"

TLabelUnknown::TLabelUnknown(TLabelPrint* _Owner, const QString& className)
  : TLabelItem(_Owner), FClassName(className), FKept(std::make_unique<TXmlDocument>())
{
  FIsLock = true;
}

TLabelUnknown::~TLabelUnknown() = default;

void TLabelUnknown::Load4Node(TXmlNode node)
{
  FKept->SetRootCopy(node);
  // Name and order place it among the others; nothing else of it is understood.
  FName = node.vecGetSonValue("Name");
  FOrder = node.GetSonInt("Order", 0);
}

void TLabelUnknown::Save2Node(TXmlNode node) const
{
  const TXmlNode kept = FKept->Root();
  node.CopyChildrenOf(kept);
  // The order follows the list as it is now, so the element stays in its place when read again.
  if (kept.vecFindNode("Order"))
    node.SetSonInt("Order", FOrder);
}
