/*
 * Provides the work window that scan and search print share. The constructor builds the buttons,
 * the scan box (watched by eventFilter), the log and the serial port, and routes port data to
 * ReceiveBlock. Start runs OnStartWork, reads the subclass's port settings, opens the port when it
 * is enabled, and only then marks the window working; Stop closes the port and drops waiting
 * blocks. Keyboard codes reach KeyboardScan and serial blocks reach SerialScan one at a time.
 * Subclasses print through RunJob, which records the labels sent for the close check in reject.
 */
#include "workflows/scan/UScanWorkBase.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"
#include "workflows/scan/UScanPort.h"

// Every character at or below a space counts as trimmable, controls included. For example, "\r\n
// ABC\r\n" gives "ABC", inner breaks stay, and text made only of such characters gives an empty
// string.
QString TrimScanned(const QString& text)
{
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] <= QChar(' '))
    ++begin;
  while (end > begin && text[end - 1] <= QChar(' '))
    --end;
  return text.mid(begin, end - begin);
}

TFmScanWorkBase::TFmScanWorkBase(const QString& section, const char* caption, QWidget* parent)
  : TKoloForm(parent), FSection(section), FCaption(caption), CommScan(new TScanPort(this))
{
  // A title bar without the window's system buttons; reject still guards the remaining ways to
  // close.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  btStart = new QPushButton(this);
  btStop = new QPushButton(this);
  btSetting = new QPushButton(this);
  btExit = new QPushButton(this);
  labWait = new QLabel(this);
  txtBar = new QLineEdit(this);
  // Lets eventFilter take Enter from the scan box before the line edit handles it.
  txtBar->installEventFilter(this);
  cxMemo1 = new QPlainTextEdit(this);
  cxMemo1->setReadOnly(true);
  connect(btStart, &QPushButton::clicked, this, &TFmScanWorkBase::ActionStartExecute);
  connect(btStop, &QPushButton::clicked, this, &TFmScanWorkBase::ActionStopExecute);
  connect(btSetting, &QPushButton::clicked, this, &TFmScanWorkBase::ActionSettingExecute);
  connect(btExit, &QPushButton::clicked, this, &QDialog::close);
  // Port callbacks: data goes through the queue in ReceiveBlock, and an overlong read is logged
  // only while working.
  CommScan->OnReceiveData = [this](const QByteArray& block) { ReceiveBlock(block); };
  CommScan->OnOverlong = [this] {
    if (FIsWorking)
      logMemo(LangText("msgLengthCheckFail", "长度校验失败"));
  };
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btStart, btStop, btSetting, btExit})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* scanRow = new QHBoxLayout;
  scanRow->addWidget(labWait);
  scanRow->addWidget(txtBar, 1);
  FLayout = new QVBoxLayout(this);
  FLayout->addLayout(buttons);
  FLayout->addLayout(scanRow);
  FLayout->addWidget(cxMemo1, 1);
  resize(520, 400);
  // The default message box, which tests may replace.
  FShowMessage = ShowMsgBox;
  UpdateMsg();
  // Runs while OnEditSettings is still empty, so the settings button stays hidden until
  // UpdateState runs again after it is assigned.
  UpdateState();
}

TFmScanWorkBase::~TFmScanWorkBase() = default;

QString TFmScanWorkBase::LangText(const char* key, const char* builtIn) const
{
  return gLang ? gLang->Text(FSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

void TFmScanWorkBase::UpdateMsg()
{
  setWindowTitle(LangText("Caption", FCaption));
  btStart->setText(LangText("ActionStart", "开始"));
  btStop->setText(LangText("ActionStop", "停止"));
  btSetting->setText(LangText("ActionSetting", "参数"));
  btExit->setText(LangText("ActionExit", "关闭"));
  labWait->setText(LangText("Barcode", "条码"));
}

void TFmScanWorkBase::UpdateState()
{
  btStart->setEnabled(!FIsWorking);
  btSetting->setVisible(bool(OnEditSettings));
  btSetting->setEnabled(!FIsWorking);
  btExit->setEnabled(!FIsWorking);
  btStop->setEnabled(FIsWorking);
}

void TFmScanWorkBase::ActionStartExecute()
{
  if (!aLabel)
    return;
  try {
    // A false answer or an error leaves the window idle, with the port untouched.
    if (OnStartWork && !OnStartWork())
      return;
  } catch (const EVantrelError& e) {
    FShowMessage(e.Message(), LangText("msgErr", "错误"));
    return;
  }
  // Read after the save, which may have read the label again from its file.
  TPortSetting setting;
  if (!PortSettings(setting))
    return;
  // The port is opened only when enabled; failing to open it leaves the window idle.
  if (setting.EnableCom && !CommScan->Open(setting.Path, setting.Port, setting.Baud)) {
    FShowMessage(LangText("msgErrOpenCom", "打开串口错误"), LangText("msgErr", "错误"));
    return;
  }
  FIsWorking = true;
  Started();
  UpdateState();
  txtBar->setFocus();
}

void TFmScanWorkBase::ActionStopExecute()
{
  CommScan->Close();
  // Waiting blocks are dropped, so none is handled after Stop, even if one arrives inside a job's
  // message box.
  FPendingBlocks.clear();
  FIsWorking = false;
  Stopped();
  UpdateState();
}

void TFmScanWorkBase::ActionSettingExecute()
{
  if (OnEditSettings)
    OnEditSettings();
}

void TFmScanWorkBase::logMemo(const QString& line)
{
  cxMemo1->appendPlainText(line);
}

void TFmScanWorkBase::ReceiveBlock(const QByteArray& block)
{
  // Blocks that arrive while idle are discarded, not kept for the next start.
  if (!FIsWorking)
    return;
  FPendingBlocks << block;
  // A block that comes while another is handled (inside a message box of its job) waits its turn.
  if (FHandlingBlock)
    return;
  FHandlingBlock = true;
  // Clears the flag even when SerialScan throws, so later blocks are not locked out.
  const auto handled = qScopeGuard([this] { FHandlingBlock = false; });
  // Rechecks FIsWorking on each pass, so Stop pressed during one block ends the loop.
  while (FIsWorking && !FPendingBlocks.isEmpty())
    SerialScan(FPendingBlocks.takeFirst());
}

std::optional<QString> TFmScanWorkBase::RunJob(const std::function<bool()>& job)
{
  // Reset here, so a step that refuses before running the job reports zero labels sent.
  FLastSent = 0;
  // The step may read the label again before the job: the job prints the label it then shows.
  const auto counted = [&] {
    // A job that fails before it starts sends nothing; this one's count is not the last one's.
    aLabel->LabelsSent = 0;
    // Records the count even when the job throws; FSentLabels, once set, stays set for the
    // window's life.
    const auto count = qScopeGuard([&] {
      FLastSent = aLabel->LabelsSent;
      FSentLabels = FSentLabels || FLastSent > 0;
    });
    return job();
  };
  try {
    if (OnPrintStep) {
      if (!OnPrintStep(counted))
        return std::nullopt;
    } else {
      counted();
    }
  } catch (const EVantrelError& e) {
    // Errors from the job and from the step both come back as text, never as an exception.
    return e.Message();
  }
  return QString();
}

bool TFmScanWorkBase::RefuseClose()
{
  if (FIsWorking) {
    FShowMessage(LangText("msgStopWork", "请先停止工作"), windowTitle());
    return true;
  }
  // Labels went out whose serials and marks the file could not take: the user decides, as on closing
  // the program.
  if (FSentLabels && aLabel && aLabel->IsModified && OnCloseQuery) {
    // A false answer or an error keeps the window open.
    try {
      return !OnCloseQuery();
    } catch (const EVantrelError& e) {
      FShowMessage(e.Message(), LangText("msgErr", "错误"));
      return true;
    }
  }
  return false;
}

void TFmScanWorkBase::reject()
{
  // Escape, the close button and closing the window all end here (a dialog's close rejects it).
  if (!RefuseClose())
    TKoloForm::reject();
}

bool TFmScanWorkBase::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == txtBar && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const QString code = TrimScanned(txtBar->text());
      if (!code.isEmpty())
        KeyboardScan(code);
      // Enter is always consumed, even when the trimmed code is empty and nothing is scanned;
      // other keys pass on.
      return true;
    }
  }
  return TKoloForm::eventFilter(watched, event);
}
