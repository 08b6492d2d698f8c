#pragma once

#include "model/UXmlNode.h"

// Search-print settings of the label.
class TLabelSearchSet {
public:
  virtual ~TLabelSearchSet() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
