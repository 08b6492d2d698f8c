#pragma once

#include "model/UXmlNode.h"

// Settings of the batch generator that fills the data table without repeats.
class TLabelBatchGenNoRepeat {
public:
  virtual ~TLabelBatchGenNoRepeat() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
