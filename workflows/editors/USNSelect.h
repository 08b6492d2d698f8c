#pragma once

#include "workflows/editors/UTagPicker.h"

class QAction;
class TLabelPrint;

// Picks one of the document's serial numbers; "add" creates a new serial in the document at once.
class TFmSNSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmSNSelect(TLabelPrint* aLabelPrint, QWidget* parent = nullptr);

  QString Result() const override;
  void ActionAddExecute();
  void UpdateMsg();

  QAction* ActionAdd{nullptr};

private:
  void AppendRow(const class TLabelSN& sn);

  TLabelPrint* m_LabelPrint{nullptr};
};

void SelectSNTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
