#include "workflows/scan/UScanWork.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "model/ULabelPrint.h"
#include "model/ULabelScanSet.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

void AppendLinesToFile(const QString& fileName, const QStringList& lines)
{
  QByteArray bytes;
  for (const QString& line : lines)
    bytes += line.toUtf8() + "\r\n";
  const QString error = AppendToFile(fileName, bytes);
  if (!error.isEmpty())
    throw EVantrelError(QStringLiteral("%1: %2").arg(fileName, error));
}

TFmScanWork::TFmScanWork(QWidget* parent) : TFmScanWorkBase(QStringLiteral("FmScanWork"), "扫描打印", parent)
{
  StatusBar_BatchCnt = new QLabel(this);
  StatusBar_BatchCnt->hide();
  FLayout->addWidget(StatusBar_BatchCnt);
}

void TFmScanWork::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelScanSet;
  aLabel = aLabelPrint;
}

bool TFmScanWork::PortSettings(TPortSetting& setting) const
{
  return aLabel && ReadPortSettings(aSet, setting);
}

void TFmScanWork::Started()
{
  StatusBar_BatchCnt->setVisible(aSet->BatchCnt > 1);
  StatusBar_BatchCnt->setText(QStringLiteral("0/%1").arg(aSet->BatchCnt));
}

void TFmScanWork::Stopped()
{
  StatusBar_BatchCnt->hide();
}

void TFmScanWork::KeyboardScan(const QString& text)
{
  if (IsWorking())
    HandleBarcode(text);
  // Every Enter ends a code, printed or refused: the next scan never lands behind it.
  txtBar->clear();
  txtBar->setFocus();
}

void TFmScanWork::SerialScan(const QByteArray& block)
{
  // The trailing CR LF of the scanner goes with the trim; inner line breaks stay in the code.
  HandleBarcode(TrimScanned(QString::fromLocal8Bit(block)));
}

void TFmScanWork::HandleBarcode(const QString& sBarcode)
{
  if (!aSet || !aLabel)
    return;
  if (aSet->Len >= 1 && sBarcode.size() != aSet->Len) {
    logMemo(LangText("msgLengthCheckFail", "长度校验失败"));
    return;
  }
  listData << sBarcode;
  logMemo(sBarcode);
  if (listData.size() >= aSet->BatchCnt) {
    const std::optional<QString> failure = PrintCollected();
    // The next scan prints its own code, never one whose print failed or was stopped.
    listData.clear();
    if (failure && !failure->isEmpty()) {
      logMemo(*failure);
      ShowStatus();
      FShowMessage(*failure, LangText("msgErr", "错误"));
      return;
    }
    if (failure)
      logMemo(QString(49, QChar('-')));
  }
  ShowStatus();
  txtBar->clear();
  txtBar->setFocus();
}

void TFmScanWork::ShowStatus()
{
  StatusBar_BatchCnt->setText(QStringLiteral("%1/%2").arg(listData.size()).arg(aSet->BatchCnt));
}

std::optional<QString> TFmScanWork::PrintCollected()
{
  QStringList lines;
  std::optional<QString> failure = RunJob([&] {
    const bool systemCopy = aLabel->SheetColumns() * aLabel->SheetRows() == 1;
    const QDate today = QDate::currentDate();
    // With batches the log takes the codes as scanned, else the value printed.
    if (aSet->BatchCnt > 1) {
      lines = listData;
      TParaRecords records;
      for (const QString& code : listData)
        records.push_back({{aSet->ParaName, aSet->Prefix + code + aSet->Suffix}});
      aLabel->Print(aSet->RepeatCnt, int64_t(records.size()), systemCopy, 0, today, false, records);
    } else {
      lines = QStringList{aSet->Prefix + listData.first() + aSet->Suffix};
      aLabel->SetParaValue(aSet->ParaName, lines.first());
      aLabel->Print(aSet->RepeatCnt, 1, systemCopy, 0, today, false);
    }
    return true;
  });
  // A record counts as printed once a label of it went out, also when the job stopped at a later one.
  const uint64_t copies = uint64_t(std::max(aSet->RepeatCnt, 1));
  const uint64_t records = std::min<uint64_t>((FLastSent + copies - 1) / copies, uint64_t(lines.size()));
  try {
    AppendToLog(lines.first(qsizetype(records)));
  } catch (const EVantrelError& e) {
    failure = failure && !failure->isEmpty() ? *failure + u'\n' + e.Message() : e.Message();
  }
  return failure;
}

void TFmScanWork::AppendToLog(const QStringList& lines) const
{
  if (aSet->IsSave == 1 && !aSet->FileName.isEmpty() && !lines.isEmpty())
    AppendLinesToFile(aSet->FileName, lines);
}
