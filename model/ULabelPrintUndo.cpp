#include "model/ULabelPrint.h"
#include "model/UXmlDocument.h"

void TLabelPrint::SaveCurState(bool bModified)
{
  IsModified = bModified;
  if (listPos == -1)
    listContent.clear();
  else
    listContent = listContent.mid(0, listPos + 1); // the redo branch is cut off
  listContent << SavePosToString();
  if (listContent.size() > KMaxUndoStates)
    listContent.removeFirst();
  listPos = static_cast<int>(listContent.size()) - 1;
}

QString TLabelPrint::SavePosToString() const
{
  TXmlDocument xml("LablePrint_POS");
  TXmlNode items = xml.Root().NodeNew("Items");
  for (const auto& it : FItems)
    it->Save2NodeRoot(items.NodeNew(it->ClassName()));
  return xml.SaveToString();
}
