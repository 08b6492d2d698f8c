#pragma once

#include "workflows/editors/UTagPicker.h"

class QComboBox;
class QLabel;

// Picks a column of the text-file source by its position.
class TFmTxtFieldSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmTxtFieldSelect(QWidget* parent = nullptr);

  QString Result() const override;
  void UpdateMsg();

  QComboBox* cbFieldName{nullptr};

private:
  QLabel* labField{nullptr};
};

void SelectTxtFieldTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
