#pragma once

#include <memory>

#include "workflows/editors/UTemplateEdit.h"

class QComboBox;
class TLabelExp;

// The editor of one expression: name, function, the argument with tag-insert buttons, and a live
// preview of the argument's value and the function's result.
class TFmLabelExpEdit : public TFmTemplateEdit {
  Q_OBJECT
public:
  explicit TFmLabelExpEdit(QWidget* parent = nullptr);
  ~TFmLabelExpEdit() override;

  void UpdateMsg();
  void UpdatePreview() override;

  QComboBox* Combo_CacuAction{nullptr};
  TValueView* labelExpValue{nullptr};

protected:
  void LoadRow(const TListRow& row, bool isNew) override;
  void StoreRow(TListRow& row) const override;

private:
  std::unique_ptr<TLabelExp> mLabelExp;
  QLabel* LabelName{nullptr};
  QLabel* LabelCacuAction{nullptr};
  QLabel* LabelParaA{nullptr};
};
