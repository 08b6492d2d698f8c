#pragma once

#include "ui/UKoloForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: the program's name, description and version, its maker and a summary of features and
// shortcuts.
class TFmAbout : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmAbout(QWidget* parent = nullptr);
  void UpdateMsg();

  QLabel* LabelTitle{nullptr};
  QLabel* LabelMaker{nullptr};
  QPlainTextEdit* Memo1{nullptr};
  QPushButton* btOK{nullptr};
};
