#pragma once

#include <functional>

#include "workflows/scan/UScanSetBase.h"

class QLineEdit;
class TLabelPrint;
class TLabelSearchSet;

// The search-print settings of the label: where a code is looked up (the data table or the SQL
// source) and in which field, copies and the serial scanner. Saving closes with OK; nothing is validated.
class TFmSearchSet : public TFmScanSetBase {
  Q_OBJECT
public:
  explicit TFmSearchSet(QWidget* parent = nullptr);

  void SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint);
  void UpdateMsg() override;
  void ReadSetting();
  void SaveSetting() override;
  // The data-field picker for the data table, the column picker for the SQL source; a choice
  // replaces the field name, a failure to reach the source is reported and changes nothing.
  void ActionSelectFieldExecute();

  QComboBox* cbTableIndex{nullptr};
  QLineEdit* txtFieldName{nullptr};
  QPushButton* btSelectField{nullptr};

protected:
  bool HasData() const override { return aSet; }

private:
  TLabelSearchSet* aSet{nullptr};
  TLabelPrint* aLabel{nullptr};
};
