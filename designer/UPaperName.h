#pragma once

#include "ui/UKoloForm.h"

class QLineEdit;
class QPushButton;

// Asks for the name under which the paper setup stores a preset.
class TFmPaperName : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPaperName(QWidget* parent = nullptr);

  void UpdateMsg();
  // Refuses an empty name with a message; otherwise closes with OK.
  void ActionOKExecute();

  QLineEdit* Edit_Name{nullptr};
  QPushButton* ButtonOK{nullptr};
  QPushButton* ButtonCancel{nullptr};
  QString sMsgNameEmpty;
};

// Shows the name dialog; true with the trimmed name when confirmed.
bool InputPaperName(QWidget* parent, QString& name);
