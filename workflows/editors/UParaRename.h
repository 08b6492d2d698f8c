#pragma once

#include <functional>

#include "ui/UKoloForm.h"

class QLineEdit;
class QPushButton;

// Asks for a parameter's new name; OK hands it to the list, which renames or refuses with a message.
class TFmParaRename : public TKoloForm {
  Q_OBJECT
public:
  using TRename = std::function<void(const QString& newName)>;

  explicit TFmParaRename(QWidget* parent = nullptr);

  void SetPara(const QString& sOldName, TRename rename);
  void ActionOKExecute();
  void UpdateMsg();

  QLineEdit* Edit_NewName{nullptr};
  QPushButton* ActionOK{nullptr};
  QPushButton* ActionCancel{nullptr};

private:
  TRename FRename;
};
