#pragma once

#include "model/UXmlNode.h"

// One column of the print record kept for every printed label.
class TLabelSaveItem {
public:
  virtual ~TLabelSaveItem() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
