/*
 * Writes and reads a parameter's name, exact value and index as child keys; a missing index loads
 * as 0.
 */
#include "model/ULabelPara.h"

void TLabelPara::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("Name", Name);
  node.SetSonExact("Value", Value);
  node.SetSonInt("Idx", Idx);
}

void TLabelPara::LoadFromNode(TXmlNode node)
{
  Name = node.vecGetSonValue("Name");
  Value = node.GetSonExact("Value");
  Idx = node.GetSonInt("Idx", 0);
}
