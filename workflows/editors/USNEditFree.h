#pragma once

#include "workflows/editors/USNEdit.h"

class TLabelPrint;
class TLabelSN;

// One new serial outside the list: the serial picker asks for it and builds it on OK.
class TFmSNEditFree : public TFmSNEdit {
  Q_OBJECT
public:
  explicit TFmSNEditFree(QWidget* parent = nullptr) : TFmSNEdit(parent) {}

  // Resets the edits to a new serial named after the document's serial count.
  void SetPara(TLabelPrint* aLabelPrint);
  // The checks of OK (all rules, custom characters kept as typed); throws with the first broken rule.
  void CheckSN() const;
  void FillSNWithEdit(TLabelSN& aSN) const;

private:
  TLabelPrint* m_LabelPrint{nullptr};
};
