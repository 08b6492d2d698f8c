#pragma once

#include "model/UXmlNode.h"

// A named serial number that advances as labels print.
class TLabelSN {
public:
  virtual ~TLabelSN() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
