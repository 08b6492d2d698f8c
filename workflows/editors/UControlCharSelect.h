#pragma once

#include "workflows/editors/UTagPicker.h"

// Picks a control character (codes 0 to 31 and 127) for a control-character tag.
class TFmControlCharSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmControlCharSelect(QWidget* parent = nullptr);

  QString Result() const override;
  void UpdateMsg();
};

void SelectControlCharTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
