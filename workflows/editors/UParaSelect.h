#pragma once

#include "workflows/editors/UTagPicker.h"

class QAction;
class TLabelPrint;

// Picks one of the document's parameters; "add" creates a new parameter in the document at once.
class TFmParaSelect : public TFmTagPicker {
  Q_OBJECT
public:
  TFmParaSelect(TLabelPrint* aLabelPrint, bool nameOnly, QWidget* parent = nullptr);

  // The name alone, or the parameter tag.
  QString Result() const override;
  void ActionAddExecute();
  void UpdateMsg();

  QAction* ActionAdd{nullptr};

private:
  void FillRows();

  TLabelPrint* m_LabelPrint{nullptr};
  bool FNameOnly{false};
};

void SelectParaName(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
void SelectParaTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
