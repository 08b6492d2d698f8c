/*
 * Stores the batch generator's settings as child values of one label-file node and reads them back
 * under the same key names, so a save followed by a load restores every field.
 */
#include "model/ULabelBatchGenNoRepeat.h"

void TLabelBatchGenNoRepeat::SaveToNode(TXmlNode node) const
{
  node.SetSonInt("FieldIndex", FieldIndex);
  node.vecSetSonValue("Prefix1", Prefix1);
  node.vecSetSonValue("Prefix2", Prefix2);
  node.vecSetSonValue("Prefix3", Prefix3);
  node.vecSetSonValue("Suffix1", Suffix1);
  node.vecSetSonValue("Suffix2", Suffix2);
  node.vecSetSonValue("Suffix3", Suffix3);
  node.SetSonInt("IsDate1", IsDate1);
  node.SetSonInt("IsDate2", IsDate2);
  node.SetSonInt("DateFmt1", DateFmt1);
  node.SetSonInt("DateFmt2", DateFmt2);
  node.SetSonInt("SNLen", SNLen);
  node.vecSetSonValue("ValueFirst", ValueFirst);
  node.SetSonInt("ValueStep", ValueStep);
  node.SetSonInt("Count", Count);
  node.SetSonInt("Style", Style);
  node.vecSetSonValue("CharsUsed", CharsUsed);
}

void TLabelBatchGenNoRepeat::LoadFromNode(TXmlNode node)
{
  // Each default equals the member's initial value, so a key missing from the node gives the
  // setting a freshly built object has.
  FieldIndex = node.GetSonInt("FieldIndex", 0);
  Prefix1 = node.vecGetSonValue("Prefix1");
  Prefix2 = node.vecGetSonValue("Prefix2");
  Prefix3 = node.vecGetSonValue("Prefix3");
  Suffix1 = node.vecGetSonValue("Suffix1");
  Suffix2 = node.vecGetSonValue("Suffix2");
  Suffix3 = node.vecGetSonValue("Suffix3");
  IsDate1 = node.GetSonInt("IsDate1", 0);
  IsDate2 = node.GetSonInt("IsDate2", 0);
  DateFmt1 = node.GetSonInt("DateFmt1", 0);
  DateFmt2 = node.GetSonInt("DateFmt2", 0);
  // The serial length and, further down, the record count are read bounded by 0 and their maximum
  // constants, with 5 and 100 when missing.
  SNLen = node.GetSonIntIn("SNLen", 5, 0, KMaxSNLen);
  ValueFirst = node.vecGetSonValue("ValueFirst", "1");
  ValueStep = node.GetSonInt("ValueStep", 1);
  Count = node.GetSonIntIn("Count", 100, 0, KMaxCount);
  Style = node.GetSonInt("Style", 0);
  CharsUsed = node.vecGetSonValue("CharsUsed");
}
