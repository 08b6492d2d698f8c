#pragma once

#include <QElapsedTimer>

#include "model/UPrintProgress.h"
#include "ui/UKoloForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a print job that takes more than a moment: a window that counts the labels drawn
// and cancels the job on request. It blocks the other windows while it shows and reads no socket
// meanwhile; what else comes in and would print (a print-service request, an automatic import, a
// scanned code) waits for the job's end.
class TFmPrintProgress : public TKoloForm, public TPrintProgress {
  Q_OBJECT
public:
  explicit TFmPrintProgress(QWidget* parent = nullptr);

  void Begin(uint64_t labels) override;
  bool Step(uint64_t done) override;
  void End() override;

  QProgressBar* Bar() const { return FBar; }
  QPushButton* CancelButton() const { return FCancel; }

protected:
  void reject() override;

private:
  void UpdateMsg();

  QLabel* FText{nullptr};
  QProgressBar* FBar{nullptr};
  QPushButton* FCancel{nullptr};
  QElapsedTimer FSince;
  QElapsedTimer FLastShown;
  uint64_t FLabels{0};
  bool FCancelled{false};
};

// Makes the progress window the one every print job shows; start-up calls it once.
void InstallPrintProgress();
