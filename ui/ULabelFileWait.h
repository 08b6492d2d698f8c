#pragma once

#include <QElapsedTimer>

#include "model/ULabelFileWait.h"
#include "ui/UKoloForm.h"

class QEventLoop;
class QLabel;
class QPushButton;

// A wait for a label file that another program holds, as the user sees it: after a moment a window
// names the file and its holder and offers to stop waiting. Meanwhile the windows are drawn and
// answer, but reach no other step: the window blocks the others, and what else would print (a print
// service request, an automatic import) waits for the wait's end.
class TFmLabelFileWait : public TKoloForm, public TLabelFileWait {
  Q_OBJECT
public:
  explicit TFmLabelFileWait(QWidget* parent = nullptr);

  void Begin(const QString& labelFile) override;
  bool Pause(const QString& holder, int ms) override;
  void End() override;

  QLabel* Text() const { return FText; }
  QPushButton* StopButton() const { return FStop; }

protected:
  void reject() override;

private:
  void Show(const QString& holder);

  QLabel* FText{nullptr};
  QPushButton* FStop{nullptr};
  QString FLabelFile;
  QElapsedTimer FSince;
  QEventLoop* FLoop{nullptr};
  bool FStopped{false};
};

// Makes the window the one every wait for a label file shows; start-up calls it once.
void InstallLabelFileWait();
