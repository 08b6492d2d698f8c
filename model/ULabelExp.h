#pragma once

#include "model/UXmlNode.h"

// A named expression computed from up to three templates.
class TLabelExp {
public:
  virtual ~TLabelExp() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
