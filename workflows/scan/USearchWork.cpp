#include "workflows/scan/USearchWork.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>

#include "formats/UDataTable.h"
#include "formats/URecordCursor.h"
#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSearchSet.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UError.h"

TFmSearchWork::TFmSearchWork(QWidget* parent) : TFmScanWorkBase(QStringLiteral("FmSearchWork"), "查询打印", parent) {}

void TFmSearchWork::SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelSearchSet;
  aLabel = aLabelPrint;
}

bool TFmSearchWork::PortSettings(TPortSetting& setting) const
{
  return aLabel && ReadPortSettings(aSet, setting);
}

void TFmSearchWork::KeyboardScan(const QString& text)
{
  Search(text, false);
  txtBar->clear();
  txtBar->setFocus();
}

void TFmSearchWork::SerialScan(const QByteArray& block)
{
  // The scanner's trailing CR LF is no part of the code.
  QString text = QString::fromLocal8Bit(block);
  while (text.endsWith('\r') || text.endsWith('\n'))
    text.chop(1);
  Search(text, true);
}

void TFmSearchWork::Search(const QString& text, bool bySerial)
{
  if (!aSet || !aLabel)
    return;
  logMemo(text);
  // The search is part of the job's step, so that it finds the record in the label the job prints; the
  // record's print mark and the serials are saved with the label, as after any print.
  bool found = false;
  const std::optional<QString> failure = RunJob([&] {
    TLabelSql& sql = *aLabel->LabelSql();
    const int storedRecNo = sql.RecNo;
    found = aSet->TableIndex == 1 ? LocateInSql(text) : LocateInDataTable(text);
    if (!found)
      return false;
    // A serial search leaves the stored SQL record as it was, however its print ends.
    const auto keepRecNo = qScopeGuard([&] {
      if (bySerial)
        sql.RecNo = storedRecNo;
    });
    PrintFound(bySerial ? 1 : aSet->RepeatCnt);
    return true;
  });
  if (failure && !failure->isEmpty()) {
    logMemo(*failure);
    FShowMessage(*failure, LangText("msgErr", "错误"));
  } else if (failure) {
    logMemo(found ? (gLang ? gLang->sMsgFindAndPrintOK : QStringLiteral("找到记录, 打印完成。"))
                  : LangText("msgNoMatch", "没有符合的记录"));
  }
  logMemo(QString(50, QChar('-')));
}

bool TFmSearchWork::LocateInDataTable(const QString& text)
{
  TRecordCursor& data = aLabel->DataSet();
  QString field = aSet->FieldName;
  // The picker stores the field's caption in the language it was chosen in ("字段3", "Feld3"): its
  // number names the data field.
  static const QRegularExpression fieldNumber(QStringLiteral("^\\D+(\\d+)$"));
  if (const QRegularExpressionMatch m = fieldNumber.match(field); !data.HasField(field) && m.hasMatch())
    field = QStringLiteral("Field") + m.captured(1);
  if (!data.HasField(field))
    throw EVantrelError(QStringLiteral("%1: %2").arg(LangText("msgNoField", "没有这个字段"), aSet->FieldName));
  const int before = data.RecNo();
  for (data.First(); !data.Eof(); data.Next())
    if (data.FieldValue(field).toString().compare(text, Qt::CaseInsensitive) == 0)
      return true;
  if (before >= 1)
    data.SetRecNo(before);
  return false;
}

bool TFmSearchWork::LocateInSql(const QString& text)
{
  TLabelSql& sql = *aLabel->LabelSql();
  TSqlSource& source = ProcessSqlConnection();
  if (!source.IsOpen()) {
    source.Connect(sql);
    source.OpenRead(sql.SqlRead);
  } else {
    source.Refresh();
  }
  if (!source.Locate(aSet->FieldName, text))
    return false;
  // The job reopens the source at the stored record.
  sql.RecNo = source.RecNo();
  return true;
}

void TFmSearchWork::PrintFound(int copies)
{
  // The record found prints, also where the label starts its jobs at the first record.
  int& dataStart = aLabel->FDataPrintPos1;
  int& sqlStart = aLabel->LabelSql()->BeginPos;
  const int dataWas = dataStart;
  const int sqlWas = sqlStart;
  dataStart = 1;
  sqlStart = 1;
  try {
    aLabel->Print(copies, 1, aLabel->SheetColumns() * aLabel->SheetRows() == 1, 0, QDate::currentDate(), false);
  } catch (...) {
    dataStart = dataWas;
    sqlStart = sqlWas;
    throw;
  }
  dataStart = dataWas;
  sqlStart = sqlWas;
}
