#pragma once

#include "ui/UKoloForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TLabelPrint;
class TLabelScanStrategy;

// The label's scan strategy: whether it is on, how many pieces a code splits into, by separator or
// by lengths, and which parameter receives each piece. Saving changes the label, not its file.
class TFmScanStrategy : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmScanStrategy(QWidget* parent = nullptr);

  void SetData(TLabelScanStrategy* aaLabelScanStrategy, TLabelPrint* aaLabelPrint);
  void UpdateMsg();
  // A row after the last, numbered one past it, length 10, no parameter.
  void ActionAddExecute();
  void ActionDeleteExecute();
  void ActionSaveExecute();

  QCheckBox* Check_Enable{nullptr};
  QSpinBox* Edit_DivideCnt{nullptr};
  QComboBox* Combo_DivideStyle{nullptr};
  QComboBox* Combo_DivideSeparator{nullptr};
  QTableWidget* Grid{nullptr};
  QPushButton* btAdd{nullptr};
  QPushButton* btDelete{nullptr};
  QPushButton* btSave{nullptr};
  QPushButton* btCancel{nullptr};

private:
  void AddRow(int idx, int len, const QString& paraName);

  TLabelScanStrategy* aStrategy{nullptr};
  TLabelPrint* aLabel{nullptr};
  QLabel* Label_DivideCnt{nullptr};
  QLabel* Label_DivideStyle{nullptr};
  QLabel* Label_DivideSeparator{nullptr};
};
