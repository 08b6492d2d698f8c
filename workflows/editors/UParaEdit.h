#pragma once

#include "workflows/editors/UListRowEdit.h"

class QLabel;
class QLineEdit;

// The editor of one parameter row: the name only for a new row, the value always.
class TFmParaEdit : public TFmListRowEdit {
  Q_OBJECT
public:
  explicit TFmParaEdit(QWidget* parent = nullptr);

  void UpdateMsg();

  // The longest value typed in; longer ones come only from files and requests.
  static constexpr int KValueWidth = 500;

  QLineEdit* cxDBTextEdit1{nullptr};
  QLineEdit* cxDBTextEdit2{nullptr};

protected:
  void LoadRow(const TListRow& row, bool isNew) override;
  void StoreRow(TListRow& row) const override;

private:
  QLabel* LabelName{nullptr};
  QLabel* LabelValue{nullptr};
};
