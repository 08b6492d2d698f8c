/*
 * Stores the search-print settings as child values of the label's node and reads them back.
 * Missing integer keys read 0, except RepeatCnt, which reads 1.
 */
#include "model/ULabelSearchSet.h"

void TLabelSearchSet::SaveToNode(TXmlNode node) const
{
  node.SetSonInt("TableIndex", TableIndex);
  node.vecSetSonValue("FieldName", FieldName);
  node.SetSonInt("EnableCom", EnableCom);
  node.SetSonInt("ComPort", ComPort);
  node.SetSonInt("ComBaud", ComBaud);
  // Written only when used, so labels without it stay as they were.
  if (!ComPath.isEmpty())
    node.vecSetSonValue("ComPath", ComPath);
  node.SetSonInt("RepeatCnt", RepeatCnt);
}

void TLabelSearchSet::LoadFromNode(TXmlNode node)
{
  TableIndex = node.GetSonInt("TableIndex", 0);
  FieldName = node.vecGetSonValue("FieldName");
  EnableCom = node.GetSonInt("EnableCom", 0);
  ComPort = node.GetSonInt("ComPort", 0);
  ComBaud = node.GetSonInt("ComBaud", 0);
  // Reads empty when the key was never written, since SaveToNode skips an empty path.
  ComPath = node.vecGetSonValue("ComPath");
  RepeatCnt = node.GetSonInt("RepeatCnt", 1);
}
