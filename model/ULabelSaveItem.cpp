/*
 * Writes FieldName, Caption and Text as child values of the item's node and reads them back; Value
 * is neither written nor read.
 */
#include "model/ULabelSaveItem.h"

void TLabelSaveItem::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("FieldName", FieldName);
  node.vecSetSonValue("Caption", Caption);
  node.vecSetSonValue("Text", Text);
}

void TLabelSaveItem::LoadFromNode(TXmlNode node)
{
  FieldName = node.vecGetSonValue("FieldName");
  Caption = node.vecGetSonValue("Caption");
  Text = node.vecGetSonValue("Text");
}
