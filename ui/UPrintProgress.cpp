#include "ui/UPrintProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/UGLang.h"

namespace {

// A job shorter than this shows nothing; a shown one is brought up to date this often.
constexpr int KShowAfterMs = 1000;
constexpr int KUpdateMs = 100;

} // namespace

TFmPrintProgress::TFmPrintProgress(QWidget* parent) : TKoloForm(parent)
{
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  FText = new QLabel(this);
  FBar = new QProgressBar(this);
  FBar->setRange(0, 1000);
  FBar->setTextVisible(false);
  FBar->setMinimumWidth(360);
  FCancel = new QPushButton(this);
  layout->addWidget(FText);
  layout->addWidget(FBar);
  layout->addWidget(FCancel, 0, Qt::AlignRight);
  connect(FCancel, &QPushButton::clicked, this, &TFmPrintProgress::reject);
}

void TFmPrintProgress::UpdateMsg()
{
  setWindowTitle(LangMsg(&TGLang::sMsgPrintProgressCaption));
  FCancel->setText(LangMsg(&TGLang::sMsgPrintProgressCancel));
}

void TFmPrintProgress::Begin(uint64_t labels)
{
  FLabels = labels;
  FCancelled = false;
  FSince.start();
  FLastShown.invalidate();
}

bool TFmPrintProgress::Step(uint64_t done)
{
  if (FSince.elapsed() < KShowAfterMs || (FLastShown.isValid() && FLastShown.elapsed() < KUpdateMs))
    return !FCancelled;
  if (!isVisible()) {
    UpdateMsg();
    show();
  }
  FText->setText(LangMsg(&TGLang::sMsgPrintProgress).arg(done).arg(FLabels));
  FBar->setValue(FLabels == 0 ? 0 : int(std::min<uint64_t>(done, FLabels) * 1000 / FLabels));
  // No socket is read meanwhile; what timers or other threads bring in and would print waits for the
  // job's end (TLabelPrint::IsPrinting).
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  FLastShown.start();
  return !FCancelled;
}

void TFmPrintProgress::End()
{
  hide();
}

void TFmPrintProgress::reject()
{
  FCancelled = true;
}

namespace {

TFmPrintProgress* gWindow = nullptr;

// Gone with the application, while its windows still may be.
void FreePrintProgress()
{
  SetProcessPrintProgress(nullptr);
  delete gWindow;
  gWindow = nullptr;
}

} // namespace

void InstallPrintProgress()
{
  if (gWindow)
    return;
  gWindow = new TFmPrintProgress();
  SetProcessPrintProgress(gWindow);
  qAddPostRoutine(FreePrintProgress);
}
