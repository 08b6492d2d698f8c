#pragma once

#include <QString>

#include "model/UXmlNode.h"

// One column of the print record kept for every printed label.
class TLabelSaveItem {
public:
  TLabelSaveItem() = default;
  TLabelSaveItem(const QString& aFieldName, const QString& aCaption, const QString& aText)
    : FieldName(aFieldName), Caption(aCaption), Text(aText) {}
  virtual ~TLabelSaveItem() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys read empty.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // The print-record column, such as "SN_200" or "FIELD_50_01".
  QString FieldName;
  QString Caption;
  // A template with variable tags; Value is its expansion (not stored).
  QString Text;
  QString Value;
};
