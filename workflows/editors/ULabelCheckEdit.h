#pragma once

#include "workflows/editors/UTemplateEdit.h"

class QComboBox;

// The editor of one data check: name, method, the text to check with tag-insert buttons and its
// resolved value, and the two bounds.
class TFmLabelCheckEdit : public TFmTemplateEdit {
  Q_OBJECT
public:
  explicit TFmLabelCheckEdit(QWidget* parent = nullptr);

  void UpdateMsg();

  QComboBox* Combo_CheckAction{nullptr};
  QLineEdit* Edit_MinV{nullptr};
  QLineEdit* Edit_MaxV{nullptr};

protected:
  void LoadRow(const TListRow& row, bool isNew) override;
  void StoreRow(TListRow& row) const override;

private:
  QLabel* Label_Name{nullptr};
  QLabel* Label_CheckAction{nullptr};
  QLabel* Label_ParaA{nullptr};
  QLabel* Label_MinV{nullptr};
  QLabel* Label_MaxV{nullptr};
};
