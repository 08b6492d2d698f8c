#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "ui/UKoloForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TLabelPrint;
class TScanPort;

struct TPortSetting {
  bool EnableCom{false};
  int Port{0};
  int Baud{0};
  QString Path;
};

// The work window that scan and search print share: start, stop, settings and close, the scan box
// (Enter ends a code), the log and the serial scanner. Closing is refused while working. Serial codes
// are handled one after another in the order scanned, also those that come while a job prints.
class TFmScanWorkBase : public TKoloForm {
  Q_OBJECT
public:
  TFmScanWorkBase(const QString& section, const char* caption, QWidget* parent);
  ~TFmScanWorkBase() override;

  void UpdateMsg();
  void UpdateState();
  void ActionStartExecute();
  void ActionStopExecute();
  void ActionSettingExecute();
  bool IsWorking() const { return FIsWorking; }
  void logMemo(const QString& line);

  QLineEdit* txtBar{nullptr};
  QPlainTextEdit* cxMemo1{nullptr};
  QPushButton* btStart{nullptr};
  QPushButton* btStop{nullptr};
  QPushButton* btSetting{nullptr};
  QPushButton* btExit{nullptr};
  // Message boxes; tests answer in their place.
  std::function<void(const QString& text, const QString& caption)> FShowMessage;
  // The settings dialog; absent, the settings button is hidden.
  std::function<void()> OnEditSettings;
  // The label file keeps what the jobs print, as with the main window's print. Start first saves the
  // label where it needs to (false, when the user cancelled, leaves the window idle); each job runs as
  // a step of the main label (its file locked, a change on disk asked about, the label saved after;
  // false when the user stopped it before it printed; the job's failure and the save's raised
  // together); closing the window after labels went out that the file has yet to take asks first
  // (false keeps the window open). Absent, jobs only print.
  std::function<bool()> OnStartWork;
  std::function<bool(const std::function<bool()>& job)> OnPrintStep;
  std::function<bool()> OnCloseQuery;

protected:
  // The window's settings: serial scanner on, port, typed device path and rate; false before data is set.
  virtual bool PortSettings(TPortSetting& setting) const = 0;
  virtual void Started() {}
  virtual void Stopped() {}
  // Enter in the scan box, with the text trimmed of white space and control characters.
  virtual void KeyboardScan(const QString& text) = 0;
  // One block from the serial scanner, cut at its first NUL.
  virtual void SerialScan(const QByteArray& block) = 0;
  QString LangText(const char* key, const char* builtIn) const;
  // Runs one job (`job` tells whether it printed at all) and keeps what it sent: the failure of the job
  // and of the save together, empty when all went well; none when the user stopped it before it
  // printed. FLastSent then tells how many labels went out.
  std::optional<QString> RunJob(const std::function<bool()>& job);

  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QVBoxLayout* FLayout{nullptr};
  TLabelPrint* aLabel{nullptr};
  uint64_t FLastSent{0};

private:
  bool RefuseClose();
  void ReceiveBlock(const QByteArray& block);

  QString FSection;
  const char* FCaption;
  TScanPort* CommScan{nullptr};
  QLabel* labWait{nullptr};
  bool FIsWorking{false};
  // Serial codes read while one is handled (a job printing, a message open) wait here in order.
  QList<QByteArray> FPendingBlocks;
  bool FHandlingBlock{false};
  // A job of this window sent labels: closing asks while the label has changes not saved.
  bool FSentLabels{false};
};

// The serial-scanner settings that scan and search settings share; false without settings.
template <class TSet> bool ReadPortSettings(const TSet* set, TPortSetting& setting)
{
  if (!set)
    return false;
  setting = {set->EnableCom == 1, set->ComPort, set->ComBaud, set->ComPath};
  return true;
}

// Trims white space and control characters from both ends, as a scanned code is taken.
QString TrimScanned(const QString& text);
