/*
 * Stores the text-file source settings, including the current line CurPos, in the label's node,
 * and maps the Delimeter code to its separator character.
 */
#include "model/ULabelTxtData.h"

#include "model/ULabelSql.h"

void TLabelTxtData::SaveToNode(TXmlNode node) const
{
  node.vecSetSonValue("FileName", FileName);
  node.SetSonInt("Delimeter", Delimeter);
  node.SetSonInt("BeginPos", BeginPos);
  node.SetSonInt("RecStep", RecStep);
  node.SetSonInt("CurPos", CurPos);
}

void TLabelTxtData::LoadFromNode(TXmlNode node)
{
  FileName = node.vecGetSonValue("FileName");
  Delimeter = node.GetSonInt("Delimeter", 0);
  BeginPos = node.GetSonInt("BeginPos", 0);
  // A missing RecStep stays 1, while a present non-integer value reads 0.
  RecStep = ReadRecStepKey(node, 1);
  CurPos = node.GetSonInt("CurPos", 0);
}

QChar TLabelTxtData::Separator() const
{
  switch (Delimeter) {
  case 1: return u'\t';
  case 2: return u';';
  case 3: return u'|';
  default: return u',';
  }
}
