#include "workflows/scan/UScanWorkBase.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "workflows/scan/UScanPort.h"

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
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  btStart = new QPushButton(this);
  btStop = new QPushButton(this);
  btSetting = new QPushButton(this);
  btExit = new QPushButton(this);
  labWait = new QLabel(this);
  txtBar = new QLineEdit(this);
  txtBar->installEventFilter(this);
  cxMemo1 = new QPlainTextEdit(this);
  cxMemo1->setReadOnly(true);
  connect(btStart, &QPushButton::clicked, this, &TFmScanWorkBase::ActionStartExecute);
  connect(btStop, &QPushButton::clicked, this, &TFmScanWorkBase::ActionStopExecute);
  connect(btSetting, &QPushButton::clicked, this, &TFmScanWorkBase::ActionSettingExecute);
  connect(btExit, &QPushButton::clicked, this, &QDialog::close);
  CommScan->OnReceiveData = [this](const QByteArray& block) {
    if (FIsWorking)
      SerialScan(block);
  };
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
  FShowMessage = ShowMsgBox;
  UpdateMsg();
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
  TPortSetting setting;
  if (!PortSettings(setting))
    return;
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

bool TFmScanWorkBase::RefuseWhileWorking()
{
  if (FIsWorking)
    FShowMessage(LangText("msgStopWork", "请先停止工作"), windowTitle());
  return FIsWorking;
}

void TFmScanWorkBase::closeEvent(QCloseEvent* event)
{
  if (RefuseWhileWorking()) {
    event->ignore();
    return;
  }
  TKoloForm::closeEvent(event);
}

void TFmScanWorkBase::reject()
{
  // Escape closes like the close button, which is refused while working.
  if (!RefuseWhileWorking())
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
      return true;
    }
  }
  return TKoloForm::eventFilter(watched, event);
}
