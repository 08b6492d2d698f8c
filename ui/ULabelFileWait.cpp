#include "ui/ULabelFileWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "model/UGLang.h"

namespace {

// A wait shorter than this shows nothing.
constexpr int KShowAfterMs = 500;

} // namespace

TFmLabelFileWait::TFmLabelFileWait(QWidget* parent) : TKoloForm(parent)
{
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  FText = new QLabel(this);
  FText->setMinimumWidth(360);
  FText->setWordWrap(true);
  FText->setTextFormat(Qt::PlainText);
  FStop = new QPushButton(this);
  layout->addWidget(FText);
  layout->addWidget(FStop, 0, Qt::AlignRight);
  connect(FStop, &QPushButton::clicked, this, &TFmLabelFileWait::reject);
}

void TFmLabelFileWait::Begin(const QString& labelFile)
{
  FLabelFile = labelFile;
  FStopped = false;
  FSince.start();
}

void TFmLabelFileWait::Show(const QString& holder)
{
  setWindowTitle(LangMsg(&TGLang::sMsgLabelFileWaitCaption));
  QString text = LangMsg(&TGLang::sMsgLabelFileWait).arg(FLabelFile);
  if (!holder.isEmpty())
    text += u'\n' + holder;
  FText->setText(text);
  FStop->setText(LangMsg(&TGLang::sMsgStopWaiting));
  if (!isVisible())
    show();
}

bool TFmLabelFileWait::Pause(const QString& holder, int ms)
{
  if (FStopped)
    return false;
  if (FSince.elapsed() >= KShowAfterMs)
    Show(holder);
  // The windows live on meanwhile; no socket is read (the print service's requests wait their turn).
  QEventLoop loop;
  bool timedOut = false;
  QTimer::singleShot(ms, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  FLoop = &loop;
  loop.exec(QEventLoop::ExcludeSocketNotifiers);
  FLoop = nullptr;
  // Left early without the timer: stopped, or the program is ending.
  return timedOut && !FStopped;
}

void TFmLabelFileWait::End()
{
  hide();
}

void TFmLabelFileWait::reject()
{
  FStopped = true;
  if (FLoop)
    FLoop->quit();
}

namespace {

TFmLabelFileWait* gWindow = nullptr;

// Gone with the application, while its windows still may be.
void FreeLabelFileWait()
{
  SetProcessLabelFileWait(nullptr);
  delete gWindow;
  gWindow = nullptr;
}

} // namespace

void InstallLabelFileWait()
{
  if (gWindow)
    return;
  gWindow = new TFmLabelFileWait();
  SetProcessLabelFileWait(gWindow);
  qAddPostRoutine(FreeLabelFileWait);
}
