/*
 * Declares the single-serial editor on top of the list row editor. The list edits rows through
 * LoadRow and StoreRow; the free editor uses ShowFields and EditedFields. The widget pointers are
 * public so those dialogs can reach them, and FLabels lets UpdateMsg re-caption every label after
 * a language change.
 */
#pragma once

#include "workflows/editors/UListRowEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct TSNFields;

// The editor of one serial: every field, the name only for a new serial.
class TFmSNEdit : public TFmListRowEdit {
  Q_OBJECT
public:
  explicit TFmSNEdit(QWidget* parent = nullptr);

  void UpdateMsg();
  void ShowFields(const TSNFields& f);
  TSNFields EditedFields() const;

  QLineEdit* Edit_Name{nullptr};
  QLineEdit* Edit_Prefix{nullptr};
  QLineEdit* Edit_Suffix{nullptr};
  QLineEdit* Edit_SNLen{nullptr};
  QLineEdit* Edit_ValueFirst{nullptr};
  QLineEdit* Edit_ValueStep{nullptr};
  QLineEdit* Edit_ValueLast{nullptr};
  QLineEdit* Edit_ValueCur{nullptr};
  QLineEdit* Edit_CharsUsed{nullptr};
  QCheckBox* Check_LastJump4{nullptr};
  QComboBox* Combo_ActionEnd{nullptr};
  QComboBox* Combo_Style{nullptr};

protected:
  void LoadRow(const TListRow& row, bool isNew) override;
  void StoreRow(TListRow& row) const override;
  QString Text(const char* key, const char* builtIn) const;

private:
  QLineEdit* AddEdit(const char* name, int row, int column);
  void UpdateCharsEnabled();

  // Each label with its language key; the keys are the literals passed in the constructor.
  std::vector<std::pair<QLabel*, const char*>> FLabels;
};
