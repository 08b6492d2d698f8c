#pragma once

#include "model/UXmlNode.h"

// A named value that labels insert with parameter tags.
class TLabelPara {
public:
  virtual ~TLabelPara() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
