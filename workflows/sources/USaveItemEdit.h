#pragma once

#include "workflows/editors/UTemplateEdit.h"

class QComboBox;

// The editor of one save item: the print-record column it fills, its caption in the record browser
// (the name field of the template editor) and the text with tags, shown resolved for the label.
class TFmSaveItemEdit : public TFmTemplateEdit {
  Q_OBJECT
public:
  explicit TFmSaveItemEdit(QWidget* parent = nullptr);

  void UpdateMsg();

  QComboBox* Combo_FieldName{nullptr};

protected:
  void LoadRow(const TListRow& row, bool isNew) override;
  void StoreRow(TListRow& row) const override;

private:
  QLabel* LabelFieldName{nullptr};
  QLabel* LabelCaption{nullptr};
  QLabel* LabelText{nullptr};
};
