#pragma once

#include <functional>
#include <vector>

#include "model/UKoloForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TLabelPrint;
class TLabelScanSet;

// The scan-print settings of the label: parameter, copies, prefix and suffix, serial scanner, scan
// log file, required length and batch size. Saving closes with OK; nothing is validated.
class TFmScanSet : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmScanSet(QWidget* parent = nullptr);

  void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);
  void UpdateMsg();
  void ReadSetting();
  void SaveSetting();
  void ActionSaveExecute();

  QLineEdit* txtParaName{nullptr};
  QSpinBox* txtCnt{nullptr};
  QLineEdit* txtPrefix{nullptr};
  QLineEdit* txtSuffix{nullptr};
  QCheckBox* ckEnableCom{nullptr};
  QComboBox* cmbCom{nullptr};
  QComboBox* cmbBaud{nullptr};
  QCheckBox* ckIsSave{nullptr};
  QLineEdit* txtFileName{nullptr};
  QLineEdit* Edit_Len{nullptr};
  QSpinBox* Edit_BatchCnt{nullptr};
  QPushButton* btSave{nullptr};
  QPushButton* btCancel{nullptr};
  QPushButton* btSelectPara{nullptr};
  QPushButton* btSelectFile{nullptr};
  QPushButton* btClearFile{nullptr};
  // The parameter picker and the save dialog; tests answer in their place.
  std::function<bool(QString& name)> FSelectPara;
  std::function<QString()> FChooseFile;

private:
  QString LangText(const char* key, const char* builtIn) const;

  TLabelScanSet* aSet{nullptr};
  TLabelPrint* aLabel{nullptr};
  QPlainTextEdit* FExplain{nullptr};
  struct TCaption {
    QLabel* Label;
    const char* Key;
    const char* BuiltIn;
  };
  std::vector<TCaption> FCaptions;
};
