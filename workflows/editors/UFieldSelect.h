#pragma once

#include "workflows/editors/UTagPicker.h"

// Picks one of the twenty data-table fields by its caption ("字段3"), which search print stores.
class TFmFieldSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmFieldSelect(QWidget* parent = nullptr);

  // The focused row's caption.
  QString Result() const override;
  void UpdateMsg();
};

void SelectDataFieldName(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
