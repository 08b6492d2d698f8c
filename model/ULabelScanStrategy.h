#pragma once

#include <memory>
#include <vector>

#include "model/ULabelScanStrategyItem.h"
#include "model/UXmlNode.h"

// How scanned codes are split into pieces for parameters.
class TLabelScanStrategy {
public:
  virtual ~TLabelScanStrategy() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  bool Enable{false};
  int DivideCnt{1};
  // 0 split at a separator, 1 split by lengths.
  int DivideStyle{0};
  // 0 ",", 1 TAB, 2 ";".
  int DivideSeparator{0};
  std::vector<std::unique_ptr<TLabelScanStrategyItem>> StrategyItems;
};
