#pragma once

#include <QPointer>
#include <QStringList>

#include "ui/UKoloForm.h"
#include "workflows/service/UPrintServerRequest.h"

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TFmPathItemList;
class TPrintServerListener;

// The print-service window: created hidden at start-up, shown by the main window; closing it only
// hides it and the service keeps running. It holds the server, its log and the short-name list.
class TFmPrintServer : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPrintServer(QWidget* parent = nullptr);
  ~TFmPrintServer() override;

  // Start-up: shows the settings and starts the service when auto-start is set and no other
  // program answers on the port. Failures go to the application-wide handler.
  void FormCreate();
  void UpdateMsg();
  void LogMsg_self(const QString& sMsg);
  // Lines shown and written to the log together: one layout and one write for all of them.
  void LogLines(const QStringList& lines);

  // Throws EVantrelError for a port below 1000 and ESocketError when the address cannot be bound.
  void ActStartExecute();
  // Also the shutdown step: returns once every connection thread has ended.
  void ActStopExecute();
  void ActSettingExecute();
  bool IsActive() const;

  TPrintServerListener* idServer() const { return FIdServer; }
  QSpinBox* txtPort() const { return FTxtPort; }
  QCheckBox* cbAutoRun() const { return FCbAutoRun; }
  QPlainTextEdit* txtRec() const { return FTxtRec; }
  const TPrintServerTexts& Texts() const { return FTexts; }

  QAction* ActStart{nullptr};
  QAction* ActStop{nullptr};
  QAction* ActSetting{nullptr};

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildControls();
  void UpdateState();
  bool OtherServiceAnswers() const;
  void txtPortPropertiesEditValueChanged(int value);
  void cbAutoRunClick(bool checked);
  QString HandleRequest(const QString& text, const QString& peer);
  void ShowWaitingLogLines();

  TPrintServerTexts FTexts;
  TPrintServerListener* FIdServer{nullptr};
  QSpinBox* FTxtPort{nullptr};
  QCheckBox* FCbAutoRun{nullptr};
  QPlainTextEdit* FTxtRec{nullptr};
  // Lines logged while the window is hidden, shown together when it is shown.
  QStringList FHeldLines;
  QLabel* FLabel2{nullptr};
  QPushButton* FBtStart{nullptr};
  QPushButton* FBtStop{nullptr};
  QPushButton* FBtList{nullptr};
  QPointer<TFmPathItemList> FPathItemList;
};
