#pragma once

#include <QString>

#include "model/UXmlNode.h"

// A data check that may reject a label before it prints.
class TLabelCheck {
public:
  virtual ~TLabelCheck() = default;

  // Writes and reads its own keys inside its node of the label file.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // True when the rule holds for ParaA_Value (already expanded); on failure sErr := Name + " Fail".
  bool DoCheck(QString& sErr) const;

  QString Name;
  QString CheckAction;
  QString ParaA;
  QString MinV;
  QString MaxV;
  QString ParaA_Value;

private:
  bool Holds() const;
  bool LengthInBounds() const;
  bool ValueInBounds() const;
  bool EveryChar(bool (*test)(char32_t)) const;
  bool Mod10Holds() const;
};
