#pragma once

#include <functional>

#include "ui/UKoloForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TLabelBatchGenNoRepeat;
class TLabelPrint;
class TRecordCursor;
class TdmBar;

// Fills one field of the data table with a run of codes: prefixes, a padded counter in an alphabet
// and suffixes. The next start value is kept in the label, so the next run continues the sequence.
class TFmBatchGenNoRepeat : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmBatchGenNoRepeat(QWidget* parent = nullptr);

  void SetData(TLabelBatchGenNoRepeat* aSet, TLabelPrint* aLabel);
  void SetTarget(TRecordCursor* target) { FTarget = target; }
  // With shared data the codes go into the settings database's shared table, whose own constraints
  // refuse duplicates; its rows are read again after the run.
  void SetSharedRows(TdmBar* shared) { FShared = shared; }
  void UpdateMsg();
  void ReadSetting();
  void SaveSetting();
  // Checks the settings (throws EVantrelError with the check's text), appends the records and closes.
  void ActionOKExecute();
  void GetDate(int which);

  QComboBox* cmbFieldName{nullptr};
  QLineEdit* txtPrefix[3]{};
  QLineEdit* txtSuffix[3]{};
  QCheckBox* ckIsDate1{nullptr};
  QCheckBox* ckIsDate2{nullptr};
  QComboBox* cmbDateFmt1{nullptr};
  QComboBox* cmbDateFmt2{nullptr};
  QLineEdit* txtLen{nullptr};
  QLineEdit* txtStart{nullptr};
  QSpinBox* txtStep{nullptr};
  QSpinBox* txtCnt{nullptr};
  QComboBox* cmbStyle{nullptr};
  QLineEdit* txtCharsUsed{nullptr};

  std::function<void(const QString& text, const QString& caption)> FShowMessage;

private:
  TLabelBatchGenNoRepeat* aSet{nullptr};
  TLabelPrint* aLabel{nullptr};
  void AppendRecord(const QString& field, const QString& code);

  TRecordCursor* FTarget{nullptr};
  TdmBar* FShared{nullptr};
};
