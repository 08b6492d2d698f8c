#pragma once

#include "model/UXmlNode.h"

// Scan-print settings of the label.
class TLabelScanSet {
public:
  virtual ~TLabelScanSet() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
