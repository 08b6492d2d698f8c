#pragma once

#include "model/UXmlNode.h"

// The label's SQL data source: connection, read query and write-back.
class TLabelSql {
public:
  virtual ~TLabelSql() = default;

  // Writes and reads its own keys inside its node of the label file; the class fills these in.
  virtual void SaveToNode(TXmlNode /*node*/) const {}
  virtual void LoadFromNode(TXmlNode /*node*/) {}
};
