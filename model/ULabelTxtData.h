#pragma once

#include "model/UXmlNode.h"

// The label's delimited text-file data source.
class TLabelTxtData {
public:
  virtual ~TLabelTxtData() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
