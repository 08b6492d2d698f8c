#pragma once

#include <QString>

#include "model/UXmlNode.h"

// The expression functions; they never throw, their failures are result texts.
QString TarnCheckSum(const QString& s);
QString TarnEncode(const QString& s);
QString TarnDecode(const QString& s);
QString CheckSum_Mod10(const QString& s);
QString CheckSum_Mod34(const QString& s);

// A named expression computed from up to three templates.
class TLabelExp {
public:
  virtual ~TLabelExp() = default;

  // Writes and reads its own keys inside its node of the label file.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // Value := the action's function of ParaA_Value; empty for an unknown action.
  void DoAction();

  QString Name;
  QString CacuAction;
  QString ParaA;
  QString ParaB;
  QString ParaC;
  QString ParaA_Value;
  QString ParaB_Value;
  QString ParaC_Value;
  QString Value;
  QString SonExps;
};
