#pragma once

#include <QString>

#include "model/UXmlNode.h"

// One piece of a split scanned code and the parameter that receives it.
class TLabelScanStrategyItem {
public:
  TLabelScanStrategyItem() = default;
  TLabelScanStrategyItem(int aIdx, int aLen, const QString& aParaName) : Idx(aIdx), Len(aLen), ParaName(aParaName) {}

  void SaveToNode(TXmlNode node) const;
  void LoadFromNode(TXmlNode node);

  int Idx{0};
  int Len{0};
  QString ParaName;
};
