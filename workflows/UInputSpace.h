#pragma once

#include <QString>

#include "ui/UKoloForm.h"

class QLabel;
class QPushButton;
class TVecCurrenceEdit;

// The spacing prompt of the equal-spacing commands: a gap in millimetres, "1" at first; Enter takes it,
// Esc leaves the elements as they are.
class TFmInputSpace : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmInputSpace(QWidget* parent = nullptr);
  // True with the typed text when the prompt closes with OK.
  static bool Execute(QString& text, QWidget* parent);
  void UpdateMsg();

  QLabel* LabelGap{nullptr};
  TVecCurrenceEdit* txtSpace{nullptr};
  QPushButton* btOK{nullptr};
  QPushButton* btCancel{nullptr};
};
