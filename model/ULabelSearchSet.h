#pragma once

#include <QString>

#include "model/UXmlNode.h"

// Search-print settings of the label.
class TLabelSearchSet {
public:
  virtual ~TLabelSearchSet() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // 0 the data table, 1 the SQL source.
  int TableIndex{0};
  QString FieldName;
  int EnableCom{0};
  int ComPort{0};
  int ComBaud{0};
  // A device path typed in place of a port of the list (a pseudo-terminal, /dev/rfcomm0); empty: the list.
  QString ComPath;
  int RepeatCnt{1};
};
