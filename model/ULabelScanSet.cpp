/*
 * Stores the scan-print settings as child values of the label's node and reads them back. Missing
 * integer keys take the class defaults: RepeatCnt and BatchCnt read 1, the others 0. ComPath is
 * the only optional key.
 */
#include "model/ULabelScanSet.h"

void TLabelScanSet::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("ParaName", ParaName);
  node.SetSonInt("EnableCom", EnableCom);
  node.SetSonInt("ComPort", ComPort);
  node.SetSonInt("ComBaud", ComBaud);
  // Written only when used, so labels without it stay as they were.
  if (!ComPath.isEmpty())
    node.vecSetSonValue("ComPath", ComPath);
  node.SetSonInt("RepeatCnt", RepeatCnt);
  node.vecSetSonValue("Prefix", Prefix);
  node.vecSetSonValue("Suffix", Suffix);
  node.SetSonInt("IsSave", IsSave);
  node.vecSetSonValue("FileName", FileName);
  node.SetSonInt("Len", Len);
  node.SetSonInt("BatchCnt", BatchCnt);
}

void TLabelScanSet::LoadFromNode(TXmlNode node)
{
  ParaName = node.vecGetSonValue("ParaName");
  EnableCom = node.GetSonInt("EnableCom", 0);
  ComPort = node.GetSonInt("ComPort", 0);
  ComBaud = node.GetSonInt("ComBaud", 0);
  // A node saved without ComPath reads it back empty, matching the write that SaveToNode skips.
  ComPath = node.vecGetSonValue("ComPath");
  // A missing key reads 1, not 0, as do BatchCnt below.
  RepeatCnt = node.GetSonInt("RepeatCnt", 1);
  Prefix = node.vecGetSonValue("Prefix");
  Suffix = node.vecGetSonValue("Suffix");
  IsSave = node.GetSonInt("IsSave", 0);
  FileName = node.vecGetSonValue("FileName");
  Len = node.GetSonInt("Len", 0);
  BatchCnt = node.GetSonInt("BatchCnt", 1);
}
