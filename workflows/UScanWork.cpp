/*
 * Runs the scan-print session. Start opens the serial scanner when the settings ask for it and
 * marks the form as working. Codes then arrive either from Enter in the edit box, caught by the
 * event filter, or from serial blocks, and both go through HandleBarcode. Each code is
 * length-checked, collected and logged; when the batch count is reached, the codes are printed and
 * appended to the scan log file. Stop closes the port, and closing or Escape is refused while
 * working. Print and file errors arrive as EVantrelError and are shown without ending the session.
 */
#include "workflows/UScanWork.h"

#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UError.h"
#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"
#include "workflows/UScanPort.h"

namespace {

const QString KSection = QStringLiteral("FmScanWork");

QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

} // namespace

QString TrimScanned(const QString& text)
{
  qsizetype begin = 0;
  qsizetype end = text.size();
  // Every character up to U+0020 counts as trimmable, so tabs, CR, LF and NUL go too. Example:
  // "\r\n AB C \r\n" gives "AB C".
  while (begin < end && text[begin] <= QChar(' '))
    ++begin;
  while (end > begin && text[end - 1] <= QChar(' '))
    --end;
  return text.mid(begin, end - begin);
}

void AppendLinesToFile(const QString& fileName, const QStringList& lines)
{
  QFile file(fileName);
  // Append mode keeps earlier scans and creates a missing file. A failure message names the file
  // and Qt's error text.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw EVantrelError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
  for (const QString& line : lines)
    if (file.write(line.toUtf8() + "\r\n") < 0)
      throw EVantrelError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

TFmScanWork::TFmScanWork(QWidget* parent) : TKoloForm(parent), CommScan(new TScanPort(this))
{
  // The title bar gets no close or system buttons, so closing goes through Exit, Escape or the
  // system, each checked against FIsWorking.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  btStart = new QPushButton(this);
  btStop = new QPushButton(this);
  btSetting = new QPushButton(this);
  btExit = new QPushButton(this);
  labWait = new QLabel(this);
  txtBar = new QLineEdit(this);
  // The filter catches Return and Enter in the edit, so a keyboard scanner's closing Enter starts
  // a scan instead of reaching the dialog.
  txtBar->installEventFilter(this);
  cxMemo1 = new QPlainTextEdit(this);
  cxMemo1->setReadOnly(true);
  StatusBar_BatchCnt = new QLabel(this);
  StatusBar_BatchCnt->hide();
  connect(btStart, &QPushButton::clicked, this, &TFmScanWork::ActionStartExecute);
  connect(btStop, &QPushButton::clicked, this, &TFmScanWork::ActionStopExecute);
  connect(btSetting, &QPushButton::clicked, this, &TFmScanWork::ActionSettingExecute);
  connect(btExit, &QPushButton::clicked, this, &QDialog::close);
  // Serial blocks are forwarded here, and CommScanReceiveData drops them while the form is not
  // working.
  CommScan->OnReceiveData = [this](const QByteArray& block) { CommScanReceiveData(block); };
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btStart, btStop, btSetting, btExit})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* scanRow = new QHBoxLayout;
  scanRow->addWidget(labWait);
  scanRow->addWidget(txtBar, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(scanRow);
  layout->addWidget(cxMemo1, 1);
  layout->addWidget(StatusBar_BatchCnt);
  resize(520, 400);
  FShowMessage = ShowMsgBox;
  UpdateMsg();
  UpdateState();
}

TFmScanWork::~TFmScanWork() = default;

void TFmScanWork::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelScanSet;
  aLabel = aLabelPrint;
}

void TFmScanWork::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "扫描打印"));
  btStart->setText(LangText("ActionStart", "开始"));
  btStop->setText(LangText("ActionStop", "停止"));
  btSetting->setText(LangText("ActionSetting", "参数"));
  btExit->setText(LangText("ActionExit", "关闭"));
  labWait->setText(LangText("Barcode", "条码"));
}

void TFmScanWork::UpdateState()
{
  btStart->setEnabled(!FIsWorking);
  // Visibility is set only here, so assigning OnEditSettings after construction takes effect at
  // the next UpdateState.
  btSetting->setVisible(bool(OnEditSettings));
  btSetting->setEnabled(!FIsWorking);
  btExit->setEnabled(!FIsWorking);
  btStop->setEnabled(FIsWorking);
}

void TFmScanWork::ActionStartExecute()
{
  if (!aSet || !aLabel)
    return;
  // With EnableCom other than 1 no port is opened and only the edit box scans. A failed open
  // leaves the form idle.
  if (aSet->EnableCom == 1 && !CommScan->Open(aSet->ComPort, aSet->ComBaud)) {
    FShowMessage(LangText("msgErrOpenCom", "打开串口错误"), LangText("msgErr", "错误"));
    return;
  }
  FIsWorking = true;
  // The counter shows only for batches: BatchCnt 5 shows "0/5".
  StatusBar_BatchCnt->setVisible(aSet->BatchCnt > 1);
  StatusBar_BatchCnt->setText(QStringLiteral("0/%1").arg(aSet->BatchCnt));
  UpdateState();
  txtBar->setFocus();
}

void TFmScanWork::ActionStopExecute()
{
  // Close also drops any partly received block. Codes collected toward an unfinished batch stay in
  // listData.
  CommScan->Close();
  StatusBar_BatchCnt->hide();
  FIsWorking = false;
  UpdateState();
}

void TFmScanWork::ActionSettingExecute()
{
  if (OnEditSettings)
    OnEditSettings();
}

void TFmScanWork::closeEvent(QCloseEvent* event)
{
  if (FIsWorking) {
    FShowMessage(LangText("msgStopWork", "请先停止工作"), QString());
    event->ignore();
    return;
  }
  TKoloForm::closeEvent(event);
}

void TFmScanWork::reject()
{
  // Escape closes like the close button, which is refused while working.
  if (FIsWorking) {
    FShowMessage(LangText("msgStopWork", "请先停止工作"), QString());
    return;
  }
  TKoloForm::reject();
}

bool TFmScanWork::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == txtBar && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter while idle, or with only blanks in the edit, is swallowed too, and the edit keeps
      // its text.
      const QString code = TrimScanned(txtBar->text());
      if (FIsWorking && !code.isEmpty())
        HandleBarcode(code);
      return true;
    }
  }
  return TKoloForm::eventFilter(watched, event);
}

void TFmScanWork::CommScanReceiveData(const QByteArray& block)
{
  if (!FIsWorking)
    return;
  // The trailing CR LF of the scanner goes with the trim; inner line breaks stay in the code.
  HandleBarcode(TrimScanned(QString::fromLocal8Bit(block)));
}

void TFmScanWork::Log(const QString& line)
{
  cxMemo1->appendPlainText(line);
}

void TFmScanWork::HandleBarcode(const QString& sBarcode)
{
  if (!aSet || !aLabel)
    return;
  // A length below 1 turns the check off. With Len 8, "1234567" is rejected, is not collected, and
  // the edit's text is left selected.
  if (aSet->Len >= 1 && sBarcode.size() != aSet->Len) {
    Log(LangText("msgLengthCheckFail", "长度校验失败"));
    txtBar->setFocus();
    txtBar->selectAll();
    return;
  }
  listData << sBarcode;
  Log(sBarcode);
  // With BatchCnt 1 or less every code prints at once; with BatchCnt 3 printing happens after the
  // third code.
  if (listData.size() >= aSet->BatchCnt) {
    try {
      PrintCollected();
    } catch (const EVantrelError& e) {
      // The next scan prints its own code, never one whose print failed.
      listData.clear();
      Log(e.Message());
      ShowStatus();
      FShowMessage(e.Message(), LangText("msgErr", "错误"));
      return;
    }
    // A line of 49 dashes separates printed batches in the log.
    Log(QString(49, QChar('-')));
    listData.clear();
  }
  ShowStatus();
  txtBar->clear();
  txtBar->setFocus();
}

void TFmScanWork::ShowStatus()
{
  StatusBar_BatchCnt->setText(QStringLiteral("%1/%2").arg(listData.size()).arg(aSet->BatchCnt));
}

void TFmScanWork::PrintCollected()
{
  // The flag is true only for a sheet of one column and one row, and it is passed to Print as it
  // is.
  const bool systemCopy = aLabel->SheetColumns() * aLabel->SheetRows() == 1;
  const QDate today = QDate::currentDate();
  // A batch prints one record per code, each setting the parameter to prefix, code and suffix, and
  // leaves the label's own parameter value as it was.
  if (aSet->BatchCnt > 1) {
    TParaRecords records;
    for (const QString& code : listData)
      records.push_back({{aSet->ParaName, aSet->Prefix + code + aSet->Suffix}});
    aLabel->Print(aSet->RepeatCnt, int64_t(records.size()), systemCopy, 0, today, false, records);
    // The batch path logs raw codes without prefix and suffix, while the single path below logs
    // the full value.
    AppendToLog(listData);
    return;
  }
  const QString value = aSet->Prefix + listData.first() + aSet->Suffix;
  // A single code sets the parameter on the label itself, so the value remains after printing.
  aLabel->SetParaValue(aSet->ParaName, value);
  aLabel->Print(aSet->RepeatCnt, 1, systemCopy, 0, today, false);
  AppendToLog({value});
}

void TFmScanWork::AppendToLog(const QStringList& lines) const
{
  // Logging needs both IsSave set to 1 and a file name. A write error is thrown after the print
  // has already run.
  if (aSet->IsSave == 1 && !aSet->FileName.isEmpty())
    AppendLinesToFile(aSet->FileName, lines);
}
