#pragma once

#include "model/UXmlNode.h"

// A data check that may reject a label before it prints.
class TLabelCheck {
public:
  virtual ~TLabelCheck() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
