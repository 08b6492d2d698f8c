#pragma once

#include <functional>

#include "workflows/scan/UScanSetBase.h"

class QLineEdit;
class TLabelPrint;
class TLabelScanSet;

// The scan-print settings of the label: parameter, copies, prefix and suffix, serial scanner, scan
// log file, required length and batch size. Saving closes with OK; nothing is validated.
class TFmScanSet : public TFmScanSetBase {
  Q_OBJECT
public:
  explicit TFmScanSet(QWidget* parent = nullptr);

  void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);
  void UpdateMsg() override;
  void ReadSetting();
  void SaveSetting() override;

  QLineEdit* txtParaName{nullptr};
  QLineEdit* txtPrefix{nullptr};
  QLineEdit* txtSuffix{nullptr};
  QCheckBox* ckIsSave{nullptr};
  QLineEdit* txtFileName{nullptr};
  QLineEdit* Edit_Len{nullptr};
  QSpinBox* Edit_BatchCnt{nullptr};
  QPushButton* btSelectPara{nullptr};
  QPushButton* btSelectFile{nullptr};
  QPushButton* btClearFile{nullptr};
  // The parameter picker and the save dialog; tests answer in their place.
  std::function<bool(QString& name)> FSelectPara;
  std::function<QString()> FChooseFile;

protected:
  bool HasData() const override { return aSet; }

private:
  TLabelScanSet* aSet{nullptr};
  TLabelPrint* aLabel{nullptr};
};
