#pragma once

#include <QStringList>
#include <functional>

#include "model/UKoloForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLabelPrint;
class TLabelScanSet;
class TScanPort;

// Scan print: each scanned code (keyboard edit or serial scanner) becomes one parameter's value and
// prints, singly or collected into batches of records.
class TFmScanWork : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmScanWork(QWidget* parent = nullptr);
  ~TFmScanWork() override;

  void SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint);
  void UpdateMsg();
  void UpdateState();
  void ActionStartExecute();
  void ActionStopExecute();
  void ActionSettingExecute();
  void HandleBarcode(const QString& sBarcode);
  void CommScanReceiveData(const QByteArray& block);
  bool IsWorking() const { return FIsWorking; }
  const QStringList& Collected() const { return listData; }

  QLineEdit* txtBar{nullptr};
  QPlainTextEdit* cxMemo1{nullptr};
  QLabel* StatusBar_BatchCnt{nullptr};
  QPushButton* btStart{nullptr};
  QPushButton* btStop{nullptr};
  QPushButton* btSetting{nullptr};
  QPushButton* btExit{nullptr};
  // Message boxes and the settings dialog; tests answer in their place.
  std::function<void(const QString& text, const QString& caption)> FShowMessage;
  // True when the settings were changed and the label is to be saved.
  std::function<bool()> OnEditSettings;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PrintCollected();
  void AppendToLog(const QStringList& lines) const;
  void ShowStatus();
  void Log(const QString& line);

  TLabelScanSet* aSet{nullptr};
  TLabelPrint* aLabel{nullptr};
  TScanPort* CommScan{nullptr};
  QLabel* labWait{nullptr};
  QStringList listData;
  bool FIsWorking{false};
};

// Trims white space and control characters from both ends, as a scanned code is taken.
QString TrimScanned(const QString& text);
// Appends each line's UTF-8 bytes and CR LF to the end of a file, which is created when missing;
// throws EVantrelError when the file cannot be written.
void AppendLinesToFile(const QString& fileName, const QStringList& lines);
