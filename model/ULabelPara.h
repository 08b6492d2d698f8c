#pragma once

#include <QString>

#include "model/UXmlNode.h"

// A named value that labels insert with parameter tags.
class TLabelPara {
public:
  TLabelPara() = default;
  TLabelPara(const QString& aName, const QString& aValue, int aIdx) : Name(aName), Value(aValue), Idx(aIdx) {}
  virtual ~TLabelPara() = default;

  // Writes and reads its own keys inside its node of the label file.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  QString Name;
  QString Value;
  int Idx{0};
};
