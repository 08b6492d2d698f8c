#pragma once

#include "workflows/editors/UTagPicker.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Picks a data-table field, whole or a piece of it counted from the front or the back.
class TFmTableFieldSelect : public TFmTagPicker {
  Q_OBJECT
public:
  explicit TFmTableFieldSelect(QWidget* parent = nullptr);

  // Throws EVantrelError when a piece is asked for without a position.
  QString Result() const override;
  void UpdateMsg();

  QComboBox* cbFieldName{nullptr};
  QCheckBox* ckPartRead{nullptr};
  QLineEdit* txtPos1{nullptr};
  QLineEdit* txtLen1{nullptr};
  QCheckBox* ckFromBack{nullptr};

private:
  QLabel* labField{nullptr};
  QLabel* cxLabel2{nullptr};
  QLabel* cxLabel3{nullptr};
};

void SelectTableFieldTag(bool& Cancelled, QString& Result, QWidget* parent = nullptr);
