#pragma once

#include <QChar>
#include <QString>

#include "model/UXmlNode.h"

// The label's delimited text-file data source.
class TLabelTxtData {
public:
  virtual ~TLabelTxtData() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // Keep and restore the current line around a preview.
  void SavePos() { OldPos = CurPos; }
  void LoadPos() { CurPos = OldPos; }

  QString FileName;
  // 0 ",", 1 TAB, 2 ";", 3 "|"; any other value ",".
  int Delimeter{0};
  QChar Separator() const;
  int BeginPos{0};
  int RecStep{1};
  int CurPos{0};
  int OldPos{0};
};
