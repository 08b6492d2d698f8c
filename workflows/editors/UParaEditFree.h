#pragma once

#include "workflows/editors/UParaEdit.h"

class TLabelPrint;

// One new parameter outside the list: the parameter picker asks for it and creates it on OK.
class TFmParaEditFree : public TFmParaEdit {
  Q_OBJECT
public:
  explicit TFmParaEditFree(QWidget* parent = nullptr) : TFmParaEdit(parent) {}

  void SetPara(TLabelPrint* aLabelPrint);
  // The checks of OK on the trimmed name; throws with the first broken rule.
  void CheckPara() const;
  QString ParaName() const;
  QString ParaValue() const;

private:
  TLabelPrint* m_LabelPrint{nullptr};
};
