#pragma once

#include <QString>

#include "model/UXmlNode.h"

// Scan-print settings of the label.
class TLabelScanSet {
public:
  virtual ~TLabelScanSet() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  QString ParaName;
  int EnableCom{0};
  // Index of the port name "COM1", "COM2", ... and of the rates 115200, 57600, 38400, 19200, 9600.
  int ComPort{0};
  int ComBaud{0};
  // A device path typed in place of a port of the list (a pseudo-terminal, /dev/rfcomm0); empty: the list.
  QString ComPath;
  int RepeatCnt{1};
  QString Prefix;
  QString Suffix;
  int IsSave{0};
  QString FileName;
  int Len{0};
  int BatchCnt{1};
};
