#pragma once

#include "model/UXmlNode.h"

// How scanned codes are batched into print jobs.
class TLabelScanStrategy {
public:
  virtual ~TLabelScanStrategy() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
