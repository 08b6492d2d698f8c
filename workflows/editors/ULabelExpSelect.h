#pragma once

#include "workflows/editors/UTagPicker.h"

class TLabelPrint;

// Picks one of the document's named expressions for an expression tag.
class TFmLabelExpSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmLabelExpSelect(TLabelPrint* aLabelPrint, QWidget* parent = nullptr);

  QString Result() const override;
  void UpdateMsg();
};

void SelectExpTag(TLabelPrint* doc, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
