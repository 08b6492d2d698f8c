#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TVecIntegerEdit;

// Asks into how many rows and columns one cell of a cell table is split. Kept after its first use,
// so the numbers typed last are offered again; closing the window cancels.
class TFmSplitPara : public QDialog {
  Q_OBJECT
public:
  explicit TFmSplitPara(QWidget* parent = nullptr);

  // The typed numbers; false for a text that is no whole number.
  bool Rows(int& value) const;
  bool Cols(int& value) const;
  // The captions of the current language (section "FmSplitPara").
  void UpdateMsg();

  QLabel* Label1{nullptr};
  TVecIntegerEdit* edit_row{nullptr};
  QLabel* Label2{nullptr};
  TVecIntegerEdit* edit_col{nullptr};
  QPushButton* Button1{nullptr};
};
