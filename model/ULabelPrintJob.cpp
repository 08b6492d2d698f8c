#include "model/ULabelPrint.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <cmath>
#include <limits>
#include <optional>

#include "formats/UPlainFile.h"
#include "formats/URecordCursor.h"
#include "model/UDateFormat.h"
#include "model/UDrawHelper.h"
#include "model/UGLang.h"
#include "model/UGPaper.h"
#include "model/UHelperPub.h"
#include "model/UKnownErrors.h"
#include "model/ULabelRender.h"
#include "model/ULabelSN.h"
#include "model/ULabelSaveItem.h"
#include "model/ULabelSql.h"
#include "model/ULabelTxtData.h"
#include "model/UPrintProgress.h"
#include "model/UPrinterDevice.h"
#include "model/USqlSource.h"
#include "model/UdmMaster.h"
#include "platform/UError.h"

namespace {

constexpr double KMMPerInch = 25.4;
// Serials that start again impose no count: SNGetLeftMin gives them this much.
constexpr uint64_t KUnbounded = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
// Printers whose drivers want the label paper turned to landscape.
const QStringList KLandscapePrinters{"THERMOMARK GO.K", "VT2010", "Mark Printer", "MQ1000"};

[[noreturn]] void Fail(QString TGLang::*text)
{
  throw EVantrelError(LangMsg(text));
}

void LogLine(const QString& line)
{
  if (gLog)
    gLog->WriteString(line);
}

// A length in tenths of a millimetre, rounded half to even.
int Tenths(TLength length)
{
  return static_cast<int>(std::nearbyint(static_cast<double>(length.Raw()) / 1000.0));
}

// Moves the serials and the sources that step on by Steps records and gives the record its GUID: the
// print job and the preview share it, so a preview page shows the records its print would.
void AdvanceRecords(TLabelPrint& doc, bool IsData, bool IsSqlData, bool IsTxtData, int Steps, bool& IsEnd)
{
  if (Steps > 0) {
    doc.NextSN(IsEnd, Steps);
    for (int i = 0; i < Steps && IsData && doc.FDataMoveStep1 == 1; ++i)
      doc.DataSet().Next();
    if (IsSqlData && doc.LabelSql()->RecStep == 1)
      doc.SqlSource().MoveBy(Steps);
    if (IsTxtData && doc.LabelTxtData()->RecStep == 1)
      doc.LabelTxtData()->CurPos += Steps;
  }
  doc.NextGUID();
}

// Serials that start again at their end or skip values ending in 4 do not land where one step of
// many records would put them.
bool SerialsStepEvenly(TLabelPrint& doc)
{
  return std::none_of(doc.SNs().begin(), doc.SNs().end(), [&doc](const auto& sn) {
    return (sn->ActionEnd == 1 || sn->LastJump4) && doc.IsUseSN(sn->Name);
  });
}

// Moves on by Steps records as the print job does, one record at a time where the serials need it.
void SkipRecords(TLabelPrint& doc, bool IsData, bool IsSqlData, bool IsTxtData, int Steps, bool& IsEnd)
{
  if (SerialsStepEvenly(doc)) {
    AdvanceRecords(doc, IsData, IsSqlData, IsTxtData, Steps, IsEnd);
    return;
  }
  for (int i = 0; i < Steps && !IsEnd; ++i)
    AdvanceRecords(doc, IsData, IsSqlData, IsTxtData, 1, IsEnd);
}

// Whether the label shows its copy or page index, or its page count: then every copy is a page of its own.
bool ShowsCopyOrPage(const TLabelPrint& doc)
{
  return doc.IsUseSysVar(QStringLiteral("RepeatIdx")) || doc.IsUseSysVar(QStringLiteral("PageIdx")) ||
         doc.IsUseSysVar(QStringLiteral("PageCnt"));
}

// The values of a record that show the copy or the page index follow them from cell to cell.
class TCounterValues {
public:
  explicit TCounterValues(TLabelPrint& doc) : FDoc(doc), FUsed(ShowsCopyOrPage(doc)) { Seen(); }

  // The values were last worked out for the counters as they stand now.
  void Seen()
  {
    FRepeatIdx = FDoc.gRepeatIdx;
    FPageIdx = FDoc.gPageIdx;
  }

  // Works the values out again when the counters moved since; whether it did.
  bool Follow()
  {
    if (!FUsed || (FDoc.gRepeatIdx == FRepeatIdx && FDoc.gPageIdx == FPageIdx))
      return false;
    FDoc.UpdateTextValue();
    Seen();
    return true;
  }

private:
  TLabelPrint& FDoc;
  bool FUsed;
  int FRepeatIdx{0};
  int64_t FPageIdx{0};
};

uint64_t CeilDiv(uint64_t a, uint64_t b)
{
  return a / b + (a % b != 0 ? 1 : 0);
}

uint64_t SaturatedProduct(uint64_t a, uint64_t b)
{
  uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? KUnbounded : product;
}

int PrintCount(const TRecordCursor& data)
{
  bool ok = false;
  const int count = data.FieldText(QStringLiteral("print_cnt")).toInt(&ok);
  return ok ? count : 0;
}

QString NowText()
{
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool NeedsLandscape(const TPrinterDevice& device)
{
  return KLandscapePrinters.contains(device.DeviceName()) || KLandscapePrinters.contains(device.Description());
}

// Printer choice and paper of the print job and the test page. The device looks a printer up when it
// is chosen, so no list is refreshed first, and the default is only asked for when it prints.
void SelectJobPrinter(const TLabelPrint& doc, TPrinterDevice& device)
{
  if (doc.FIsDefPrinter || doc.FPrinterName.isEmpty())
    device.SelectDefault();
  else if (!device.SelectPrinter(doc.FPrinterName))
    Fail(&TGLang::sMsgPrinterNotExist);
}

// The device's name and, where the printing system gave one, its reason.
QString PrinterFault(const TPrinterDevice& device)
{
  const QString reason = device.LastError();
  return device.DeviceName() + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')');
}

void SetJobPaper(const TLabelPrint& doc, TPrinterDevice& device)
{
  if (doc.FRotateAngle == 1 || doc.FRotateAngle == 3)
    device.SetCustomPaper(Tenths(doc.FPaperHeight), Tenths(doc.FPaperWidth), 1);
  else if (NeedsLandscape(device))
    device.SetCustomPaper(Tenths(doc.FPaperHeight), Tenths(doc.FPaperWidth), 2);
  else
    device.SetCustomPaper(Tenths(doc.FPaperWidth), Tenths(doc.FPaperHeight), 1);
}

QString ItemName(const TLabelItem& item)
{
  return item.Name().isEmpty() ? item.ClassName() : item.Name();
}

// A symbol that cannot be made from its value stops the job before its record's labels print, so that
// no label goes out without it; the message names the element and the reason.
void CheckSymbols(const TLabelPrint& doc)
{
  for (const auto& item : doc.Items()) {
    const QString reason = item->ContentError();
    if (!reason.isEmpty())
      throw EVantrelError(LangMsg(&TGLang::sMsgBarcodeContentError) +
                          QStringLiteral(" (%1): %2").arg(ItemName(*item), reason));
  }
}

// Likewise a symbol that would print cut at its label's edge or too fine for the printer's dots; the first
// cell of a page stands for all, as they differ by a dot's rounding at most.
void CheckSymbolFit(const TLabelPrint& doc, double dx, double dy)
{
  for (const auto& item : doc.Items()) {
    const QString reason = item->PrintFitError(doc.FLeft, doc.FTop, dx, dy, doc.FRotateAngle);
    if (!reason.isEmpty())
      throw EVantrelError(reason + QStringLiteral(" (%1)").arg(ItemName(*item)));
  }
}

// Labels wider or taller than their paper would go out cut off; they are refused before any does.
void CheckSizes(const TLabelPrint& doc)
{
  for (TLength length : {doc.FWidth, doc.FHeight, doc.FPaperWidth, doc.FPaperHeight})
    if (length < KMinLabelLength)
      Fail(&TGLang::sMsgLengthBelow1mm);
  if (const QString over = SheetOverPaper(doc.Layout()); !over.isEmpty())
    throw EVantrelError(over);
}

// What one cell of the current record weighs on its page (KMaxPageValue): a little for the cell, and
// each element with the characters of its value.
qsizetype CellWeight(const TLabelPrint& doc)
{
  qsizetype weight = KCellWeight;
  for (const auto& item : doc.Items())
    weight += 1 + item->TextValueSize();
  return weight;
}

[[noreturn]] void PageTooFull(const TLabelPrint& doc, qsizetype cellWeight)
{
  const qint64 cells = qint64(doc.SheetColumns()) * doc.SheetRows();
  throw EVantrelError(LangMsg(&TGLang::sMsgPageTooMuchContent).arg(KMaxPageValue).arg(cells).arg(cellWeight));
}

// A sheet of more cells than a page may hold, or a page whose cells would hold more than it may, is
// refused before anything is drawn: a page is held whole until it is done.
void CheckPage(const TLabelPrint& doc)
{
  const qint64 cells = qint64(doc.SheetColumns()) * doc.SheetRows();
  if (cells > KMaxSheetCells)
    throw EVantrelError(LangMsg(&TGLang::sMsgSheetTooManyCells).arg(KMaxSheetCells));
  const qsizetype weight = CellWeight(doc);
  if (cells * weight > KMaxPageValue)
    PageTooFull(doc, weight);
}

// Print jobs of the process: one at a time (TLabelPrint::IsPrinting).
int gRunningJobs = 0;

class TRunningJob {
public:
  TRunningJob()
  {
    if (gRunningJobs > 0)
      Fail(&TGLang::sMsgPrintJobRunning);
    ++gRunningJobs;
  }
  ~TRunningJob() { --gRunningJobs; }
  TRunningJob(const TRunningJob&) = delete;
  TRunningJob& operator=(const TRunningJob&) = delete;
};

// The progress a job shows, from the first label drawn to the job's end, whichever way it ends.
class TShownProgress {
public:
  TShownProgress(TPrintProgress* progress, uint64_t labels) : FProgress(progress)
  {
    if (FProgress)
      FProgress->Begin(labels);
  }
  ~TShownProgress()
  {
    if (FProgress)
      FProgress->End();
  }
  TShownProgress(const TShownProgress&) = delete;
  TShownProgress& operator=(const TShownProgress&) = delete;
  bool Step(uint64_t done) const { return !FProgress || FProgress->Step(done); }

private:
  TPrintProgress* FProgress;
};

QString JobTitle(const QString& prefix)
{
  return prefix + FormatDateTime(QStringLiteral("yymmddhhnnsszzz"), QDateTime::currentDateTime());
}

// Where a job or preview started: its source positions, brought back with the serials.
class TJobStart {
public:
  TJobStart(TLabelPrint& doc, bool IsData, bool IsSqlData, bool IsTxtData)
    : FDoc(doc), FIsData(IsData), FIsSqlData(IsSqlData), FIsTxtData(IsTxtData)
  {
    FDoc.SaveCurPrintPos(FPosData, FPosDataSql);
  }

  void Restore()
  {
    FDoc.LoadSNs();
    FDoc.LoadCurPrintPos(FIsData, FIsSqlData, FIsTxtData, FPosData, FPosDataSql);
  }

private:
  TLabelPrint& FDoc;
  bool FIsData;
  bool FIsSqlData;
  bool FIsTxtData;
  int FPosData{0};
  int FPosDataSql{0};
};

// Brings positions and serials back however a preview ends.
class TPositionGuard {
public:
  TPositionGuard(TLabelPrint& doc, bool IsData, bool IsSqlData, bool IsTxtData)
    : FStart(doc, IsData, IsSqlData, IsTxtData)
  {
  }
  ~TPositionGuard()
  {
    try {
      FStart.Restore();
    } catch (const EVantrelError&) {
      // A source that failed while the preview ran keeps its place; the preview's error stands.
    }
  }
  TPositionGuard(const TPositionGuard&) = delete;
  TPositionGuard& operator=(const TPositionGuard&) = delete;

private:
  TJobStart FStart;
};

// What a job marks as printed, made permanent only once the printer took the job: data-table marks are
// undone on failure, SQL write-backs wait for the printer, print-record rows stay in a transaction,
// and serials and source positions go back to where the job started.
class TJobMarks {
public:
  TJobMarks(TLabelPrint& doc, bool IsData, bool IsSqlData, bool IsTxtData)
    : FDoc(doc), FIsData(IsData), FIsSqlData(IsSqlData), FStart(doc, IsData, IsSqlData, IsTxtData)
  {
  }

  void BeginRows()
  {
    FRows = QSqlDatabase::database(ProcessMaster().ConnectionName());
    FInTransaction = FRows.transaction();
  }

  // The record's copies are done: its mark, its write-back and the next serial.
  void MarkRecord(const QStringList& WriteParas)
  {
    if (FIsData) {
      const TRecordCursor& data = FDoc.DataSet();
      FDataMarks.push_back({data.RecNo(), data.FieldValue(QStringLiteral("print_cnt")),
                            data.FieldValue(QStringLiteral("print_time"))});
      FDoc.WriteDataToDB(true, false, WriteParas);
    }
    if (FIsSqlData && FDoc.LabelSql()->EnableWrite == 1)
      FSqlWrites << FDoc.SqlSource().RecNo();
  }

  void Keep(const QStringList& WriteParas)
  {
    if (FInTransaction && !FRows.commit())
      throw EVantrelError(FRows.lastError().text());
    FInTransaction = false;
    if (FSqlWrites.isEmpty())
      return;
    TSqlSource& source = FDoc.SqlSource();
    const int current = source.RecNo();
    for (int recNo : std::as_const(FSqlWrites)) {
      source.SetRecNo(recNo);
      source.ExecWrite(WriteParas);
    }
    source.SetRecNo(current);
  }

  void Undo()
  {
    if (FInTransaction)
      FRows.rollback();
    FInTransaction = false;
    if (FIsData && !FDataMarks.empty()) {
      TRecordCursor& data = FDoc.DataSet();
      data.Bulk([&] {
        for (auto mark = FDataMarks.rbegin(); mark != FDataMarks.rend(); ++mark) {
          data.SetRecNo(mark->RecNo);
          data.SetFieldValue(QStringLiteral("print_cnt"), mark->Count);
          data.SetFieldValue(QStringLiteral("print_time"), mark->Time);
          data.Post();
        }
      });
    }
    FStart.Restore();
  }

private:
  struct TDataMark {
    int RecNo;
    QVariant Count;
    QVariant Time;
  };

  TLabelPrint& FDoc;
  bool FIsData;
  bool FIsSqlData;
  TJobStart FStart;
  std::vector<TDataMark> FDataMarks;
  QList<int> FSqlWrites;
  QSqlDatabase FRows;
  bool FInTransaction{false};
};

// One run of the print job: its sources, counts and progress over the cells of its pages.
class TPrintRun {
public:
  TPrintRun(TLabelPrint& doc, TPrinterDevice& device) : FDoc(doc), FDevice(device), FRender(doc) {}

  void Run(int CntRepeat, int64_t CntRecord, bool IsUseSystemCopy, int nTriggerCnt, const QDate& label_date,
           bool IsPrintAll, const TParaRecords& jo);

private:
  void PrepareSaveTable();
  void CountRecords(int64_t CntRecord, bool IsPrintAll);
  void GoToStart();
  void CheckFirstRecord();
  void CheckRecord();
  void CheckPictures();
  void SetCounters(bool IsUseSystemCopy);
  void PrintPages();
  void PrintCell(int row, int column);
  void SaveCellRecord();
  QString DuplicateMessage(const QString& message) const;
  void NextRecord();
  void ApplyJsonRecord(int64_t index);
  void Cancel();
  void Finish(const QString& failure);
  // The failure of keeping the drawn labels' serials and marks in the label file; empty when kept.
  QString Reserve();
  void GiveBack();
  void FinishSources();

  TLabelPrint& FDoc;
  TPrinterDevice& FDevice;
  TLabelRender FRender;
  bool IsData{false};
  bool IsSqlData{false};
  bool IsTxtData{false};
  bool FHasSaveTable{false};
  QStringList WriteParas;
  const TParaRecords* FJsonRecords{nullptr};
  int FCntRepeat{1};
  uint64_t FCntRecord{1};
  int FCopiesPerCell{1};
  uint64_t FPrinted{0};
  bool IsEnd{false};
  bool FFirstCell{true};
  bool FAborted{false};
  bool FPrinterFailed{false};
  bool FReserved{false};
  // The label file as it was before the reservation, given back when nothing went out.
  std::optional<QByteArray> FFileBefore;
  std::optional<TJobMarks> FMarks;
  std::optional<TCounterValues> FCounters;
  std::optional<TShownProgress> FProgress;
  // The weight of the cells drawn on the current page.
  qsizetype FPageWeight{0};
  int FLockCnt{0};
  int FTriggerCnt{0};
  QDate FLabelDate;
  double FDx{0};
  double FDy{0};
};

void TPrintRun::Run(int CntRepeat, int64_t CntRecord, bool IsUseSystemCopy, int nTriggerCnt,
                    const QDate& label_date, bool IsPrintAll, const TParaRecords& jo)
{
  FDoc.LabelsSent = 0;
  FDoc.LabelsAsked = 0;
  FTriggerCnt = nTriggerCnt;
  FLabelDate = label_date;
  CheckSizes(FDoc);
  PrepareSaveTable();
  FDoc.LoadAllData(IsData, IsSqlData, IsTxtData);
  FCntRepeat = std::max(CntRepeat, 1);
  FJsonRecords = &jo;
  CountRecords(std::max<int64_t>(CntRecord, 1), IsPrintAll);
  FMarks.emplace(FDoc, IsData, IsSqlData, IsTxtData);
  GoToStart();
  FDoc.NextGUID();
  ApplyJsonRecord(0);
  FDoc.UpdateTextValue();
  CheckFirstRecord();
  if (IsSqlData && FDoc.LabelSql()->EnableWrite == 1)
    FDoc.SetSqlWritePara(WriteParas);
  SelectJobPrinter(FDoc, FDevice);
  SetCounters(IsUseSystemCopy);
  SetJobPaper(FDoc, FDevice);
  FDevice.SetTitle(JobTitle(QStringLiteral("Task_")));
  FDevice.SetCopies(FCopiesPerCell);
  FDoc.UpdateTextValue();
  CheckPage(FDoc);
  FCounters.emplace(FDoc);
  FDx = FDevice.DpiX() / KMMPerInch;
  FDy = FDevice.DpiY() / KMMPerInch;
  FDoc.HelperBudget().Refill();
  CheckPictures();
  FRender.PrepareRasterCells(FDx, FDy);
  if (!FDevice.BeginDoc())
    throw EVantrelError(LangMsg(&TGLang::sMsgPrinterCannotStart) + PrinterFault(FDevice));
  if (FHasSaveTable)
    FMarks->BeginRows();
  FProgress.emplace(ProcessPrintProgress(), SaturatedProduct(FCntRecord, FCntRepeat));
  QString failure;
  try {
    PrintPages();
  } catch (const EVantrelError& e) {
    failure = e.Message();
  } catch (...) {
    if (!FAborted)
      FDevice.Abort();
    FMarks->Undo();
    FinishSources();
    throw;
  }
  Finish(failure);
}

// The printer has the job only when the device took the whole document: then the marks stay (also
// those of a job that stopped early, whose pages drawn so far print); else none does. A job that
// stopped before its first label sends no page. The labels drawn are reserved in the label file
// before the printer is given them, so that a program stopped between the two leaves a gap in the
// serials on the next print, never a repeat; when nothing went out the reservation is given back.
void TPrintRun::Finish(const QString& failure)
{
  const bool drawn = !FAborted && !FPrinterFailed && FPrinted > 0;
  QString unreserved;
  if (drawn)
    unreserved = Reserve();
  const bool sent = drawn && unreserved.isEmpty() && FDevice.EndDoc();
  if (!FAborted && (!drawn || !unreserved.isEmpty()))
    FDevice.Abort();
  if (sent)
    FDoc.LabelsSent = FPrinted;
  try {
    if (sent)
      FMarks->Keep(WriteParas);
    else
      FMarks->Undo();
  } catch (const EVantrelError& e) {
    FinishSources();
    if (!sent)
      throw;
    // The print records or the write-back failed after the labels went out: they print all the same.
    throw EVantrelError(TLabelPrint::StoppedAfterPrint(failure.isEmpty() ? e.Message() : failure + u'\n' + e.Message(),
                                                       FPrinted));
  } catch (...) {
    FinishSources();
    throw;
  }
  if (!sent && FReserved)
    GiveBack();
  FinishSources();
  if (sent && failure.isEmpty())
    return;
  // A job stopped before its first label keeps the reason alone; one stopped later says how many labels
  // went out, since those print and their serials are used.
  if (FAborted || (!drawn && !FPrinterFailed))
    throw EVantrelError(failure);
  if (sent)
    throw EVantrelError(TLabelPrint::StoppedAfterPrint(failure, FPrinted));
  LogLine(QStringLiteral("Print failed; no label sent"));
  const QString reason = unreserved.isEmpty() ? LangMsg(&TGLang::sMsgPrinterError) + PrinterFault(FDevice)
                                              : LangMsg(&TGLang::sMsgLabelNotSaved) + unreserved;
  const QString report = reason + u'\n' + TLabelPrint::LabelsSentLine(0);
  throw EVantrelError(failure.isEmpty() ? report : failure + u'\n' + report);
}

QString TPrintRun::Reserve()
{
  if (FDoc.FFileName.isEmpty())
    return QString();
  try {
    if (QFile::exists(FDoc.FFileName))
      FFileBefore = ReadPlainFile(FDoc.FFileName, KMaxLabelFile);
    FDoc.SaveProgressToFile();
  } catch (const EVantrelError& e) {
    return e.Message();
  }
  FReserved = true;
  return QString();
}

void TPrintRun::GiveBack()
{
  try {
    if (FFileBefore)
      FDoc.RestoreFile(*FFileBefore);
    else
      FDoc.SaveProgressToFile();
  } catch (const EVantrelError& e) {
    // The file keeps the reservation: a gap in the serials, never a repeat.
    LogLine(QStringLiteral("Reserved serials not given back: ") + e.Message());
  }
}

void TPrintRun::PrepareSaveTable()
{
  FHasSaveTable = !FDoc.FSaveTableName.isEmpty() && !FDoc.SaveItems().empty();
  if (!FHasSaveTable)
    return;
  TdmMaster::CheckTableName(FDoc.FSaveTableName);
  TdmMaster& master = ProcessMaster();
  if (!master.IsTableExist(FDoc.FSaveTableName))
    master.CreateTable(FDoc.FSaveTableName);
}

void TPrintRun::CountRecords(int64_t CntRecord, bool IsPrintAll)
{
  bool bHasActiveData = false;
  const uint64_t max = FDoc.GetMaxRecordCnt(IsData, IsSqlData, IsTxtData, bHasActiveData, CntRecord);
  FCntRecord = static_cast<uint64_t>(CntRecord);
  const auto arrayLength = static_cast<uint64_t>(FJsonRecords->size());
  // A parameter record array asks for its records; print-all for what the sources hold.
  const uint64_t asked = arrayLength > 0 ? std::min(arrayLength, FCntRecord) : FCntRecord;
  if (bHasActiveData) {
    // Print-all needs a source that ends; serials that start again never do.
    if (IsPrintAll && max >= KUnbounded)
      Fail(&TGLang::sMsgPrintAllNeedsEnd);
    if (FCntRecord > max || IsPrintAll)
      FCntRecord = max;
  }
  if (arrayLength > 0 && arrayLength < FCntRecord)
    FCntRecord = arrayLength;
  if (FCntRecord == 0)
    Fail(&TGLang::sMsgDataEnd);
  FDoc.LabelsAsked = SaturatedProduct(IsPrintAll ? FCntRecord : asked, static_cast<uint64_t>(FCntRepeat));
}

void TPrintRun::GoToStart()
{
  if (IsData && FDoc.FDataPrintPos1 == 0)
    FDoc.DataSet().First();
  if (IsSqlData && FDoc.LabelSql()->BeginPos == 0)
    FDoc.SqlSource().First();
  if (IsTxtData && FDoc.LabelTxtData()->BeginPos == 0)
    FDoc.LabelTxtData()->CurPos = 0;
}

void TPrintRun::CheckFirstRecord()
{
  QString sErr;
  if (!FDoc.CheckValues(sErr))
    throw EVantrelError(sErr);
  CheckRecord();
}

void TPrintRun::CheckRecord()
{
  if (IsData && FDoc.FDataPrintOnce1 == 1 && PrintCount(FDoc.DataSet()) > 0)
    Fail(&TGLang::sMsgRecPrinted);
  CheckSymbols(FDoc);
}

// The record's symbols are fitted and its pictures and PDF pages drawn at the printer's resolution before
// its first cell: one that cannot print whole stops the job there, so no page of the record reaches the
// printer.
void TPrintRun::CheckPictures()
{
  CheckSymbolFit(FDoc, FDx, FDy);
  FDoc.UpdatePicBitsP(FDx);
  const QString error = FDoc.PictureError();
  if (!error.isEmpty())
    throw EVantrelError(LangMsg(&TGLang::sMsgPictureFileError) + QStringLiteral(": ") + error);
}

void TPrintRun::SetCounters(bool IsUseSystemCopy)
{
  // The driver makes the copies only when it can make all of them, and they are all alike: a label that
  // shows its copy, its page or the page count has each copy drawn, as the preview shows it.
  const bool systemCopies =
    IsUseSystemCopy && FCntRepeat > 1 && FDevice.MaxCopies() >= FCntRepeat && !ShowsCopyOrPage(FDoc);
  FCopiesPerCell = systemCopies ? FCntRepeat : 1;
  const auto cells = static_cast<uint64_t>(FDoc.SheetColumns()) * static_cast<uint64_t>(FDoc.SheetRows());
  const uint64_t labelCells = systemCopies ? FCntRecord : SaturatedProduct(FCntRecord, FCntRepeat);
  FDoc.gDataCnt = static_cast<int64_t>(FCntRecord);
  FDoc.gDataIdx = 1;
  FDoc.gRepeatCnt = FCntRepeat;
  FDoc.gRepeatIdx = 1;
  FDoc.gPageCnt = static_cast<int64_t>(CeilDiv(labelCells, cells));
  FDoc.gPageIdx = 1;
}

void TPrintRun::PrintPages()
{
  for (int64_t page = 0; page < FDoc.gPageCnt; ++page) {
    FPageWeight = 0;
    for (int row = 0; row < FDoc.SheetRows() && !IsEnd; ++row)
      for (int column = 0; column < FDoc.SheetColumns() && !IsEnd; ++column)
        PrintCell(row, column);
    if (IsEnd || page + 1 >= FDoc.gPageCnt)
      return;
    ++FDoc.gPageIdx;
    if (!FDevice.NewPage()) {
      FPrinterFailed = true;
      return;
    }
  }
}

void TPrintRun::PrintCell(int row, int column)
{
  if (FCounters->Follow()) {
    CheckSymbols(FDoc);
    CheckPictures();
  }
  // Records whose values grow past what the first one held still keep the page within its bound;
  // the cell that would pass it is neither drawn nor saved.
  const qsizetype weight = CellWeight(FDoc);
  FPageWeight += weight;
  if (FPageWeight > KMaxPageValue)
    PageTooFull(FDoc, weight);
  try {
    QString sErr;
    if (!FDoc.CheckValues(sErr))
      throw EVantrelError(sErr);
    SaveCellRecord();
  } catch (const EVantrelError& e) {
    if (FFirstCell) {
      FDevice.Abort();
      FAborted = true;
    }
    throw EVantrelError(DuplicateMessage(e.Message()));
  }
  FFirstCell = false;
  LogLine(QStringLiteral("Lock LockCnt:%1").arg(++FLockCnt));
  TLabelRender::TCellUnderlay outline;
  if (FDoc.FIsPrintRect)
    outline = [this](QPainter* canvas, TLength x, TLength y, double dx, double dy) {
      FDoc.PrintLabelRectangle(canvas, x, y, FDoc.FRotateAngle, dx, dy);
    };
  try {
    FRender.PrintCell(FDevice.Canvas(), row, column, FDx, FDy, outline);
  } catch (...) {
    LogLine(QStringLiteral("UnLock LockCnt:%1").arg(--FLockCnt));
    throw;
  }
  LogLine(QStringLiteral("UnLock LockCnt:%1").arg(--FLockCnt));
  FPrinted += static_cast<uint64_t>(FCopiesPerCell);
  if (!FProgress->Step(FPrinted))
    Cancel();
  ++FDoc.gRepeatIdx;
  if (FPrinted % static_cast<uint64_t>(FCntRepeat) == 0)
    NextRecord();
  if (FPrinted >= SaturatedProduct(FCntRecord, FCntRepeat))
    IsEnd = true;
}

void TPrintRun::SaveCellRecord()
{
  if (!FHasSaveTable)
    return;
  int64_t label_sn = 0;
  if (!FDoc.SNs().empty()) {
    const TLabelSN& sn = *FDoc.SNs().front();
    label_sn = static_cast<int64_t>(SNTextToNum(sn.ValueCur, sn.Alphabet()));
  }
  ProcessMaster().SaveData(FDoc.FSaveTableName, FDoc.SaveItems(), FLabelDate, FTriggerCnt, label_sn);
}

QString TPrintRun::DuplicateMessage(const QString& message) const
{
  const TLabelSaveItem* sn200 = FDoc.GetSN200LabelSaveItem();
  if (!message.contains(QStringLiteral("UNIQUE")) || !sn200)
    return message;
  return LangMsg(&TGLang::sMsgCannotRepeatPrint) + sn200->Caption + u':' + sn200->Value + u')';
}

void TPrintRun::NextRecord()
{
  ++FDoc.gDataIdx;
  FDoc.gRepeatIdx = 1;
  FMarks->MarkRecord(WriteParas);
  AdvanceRecords(FDoc, IsData, IsSqlData, IsTxtData, 1, IsEnd);
  ApplyJsonRecord(FDoc.gDataIdx - 1);
  FDoc.UpdateTextValue();
  FCounters->Seen();
  const uint64_t recordsDone = FPrinted / static_cast<uint64_t>(FCntRepeat);
  if (!IsEnd && recordsDone < FCntRecord) {
    CheckRecord();
    CheckPictures();
  }
}

// The user stopped the job: nothing of it goes to the printer and nothing is marked printed.
void TPrintRun::Cancel()
{
  FDevice.Abort();
  FAborted = true;
  Fail(&TGLang::sMsgPrintCancelled);
}

void TPrintRun::ApplyJsonRecord(int64_t index)
{
  if (static_cast<uint64_t>(index) < FJsonRecords->size())
    FDoc.ParseParaJson((*FJsonRecords)[static_cast<size_t>(index)]);
}

void TPrintRun::FinishSources()
{
  if (IsData)
    FDoc.DataSet().Refresh();
  if (IsSqlData)
    FDoc.SqlSource().Refresh();
}

void OpenSqlSource(TSqlSource& source, TLabelSql& sql)
{
  sql.FailTime = 0;
  try {
    if (source.IsOpen()) {
      source.Refresh();
    } else {
      source.Connect(sql);
      source.OpenRead(sql.SqlRead);
    }
  } catch (const EDatabaseLimit&) {
    // A silent server or an oversized result: the message names the limit, not the connection.
    throw;
  } catch (const EVantrelError& e) {
    LogLine(e.Message());
    Fail(&TGLang::sMsgConnectToSqlError);
  }
  if (source.RecordCount() == 0)
    Fail(&TGLang::sMsgSqlDataIsEmpty);
  source.SetRecNo(source.RecordCount() < sql.RecNo || sql.RecNo < 1 ? 1 : sql.RecNo);
}

uint64_t Remaining(int64_t total, int64_t used)
{
  return total > used ? static_cast<uint64_t>(total - used) : 0;
}

} // namespace

void TLabelPrint::Print(int CntRepeat, int64_t CntRecord, bool IsUseSystemCopy, int nTriggerCnt,
                        const QDate& label_date, bool IsPrintAll, const TParaRecords& jo)
{
  const TRunningJob running;
  TPrintRun(*this, ProcessPrinterDevice())
    .Run(CntRepeat, CntRecord, IsUseSystemCopy, nTriggerCnt, label_date, IsPrintAll, jo);
}

bool TLabelPrint::IsPrinting()
{
  return gRunningJobs > 0;
}

QString TLabelPrint::UnsavedAfterPrint(const QString& reason, uint64_t sent)
{
  return StoppedAfterPrint(LangMsg(&TGLang::sMsgLabelNotSaved) + reason, sent);
}

QString TLabelPrint::StoppedAfterPrint(const QString& reason, uint64_t sent)
{
  return reason + u'\n' + LabelsSentLine(sent);
}

QString TLabelPrint::LabelsSentLine(uint64_t sent)
{
  return LangMsg(&TGLang::sMsgLabelsSent) + QString::number(sent);
}

QString TLabelPrint::FewerLabelsNote() const
{
  if (LabelsSent >= LabelsAsked)
    return QString();
  return LangMsg(&TGLang::sMsgFewerLabels).arg(LabelsAsked) + u'\n' + LabelsSentLine(LabelsSent);
}

void TLabelPrint::LoadAllData(bool& IsData, bool& IsSqlData, bool& IsTxtData)
{
  IsData = IsUseData();
  IsSqlData = IsUseSqlData();
  IsTxtData = IsUseTxtData();
  if (IsSqlData)
    OpenSqlSource(SqlSource(), *FLabelSql);
  if (IsTxtData) {
    const QString& name = FLabelTxtData->FileName;
    if (name.isEmpty())
      Fail(&TGLang::sMsgTextFileNameCannotEmpty);
    if (!QFile::exists(name))
      throw EVantrelError(LangMsg(&TGLang::sMsgTextFileNotExist) + u':' + name);
    // The old lines go first, so that two files are never held at once.
    listTxtData.Clear();
    listTxtData = ReadTextLines(name);
    if (listTxtData.IsEmpty())
      throw EVantrelError(LangMsg(&TGLang::sMsgTextFileNameIsEmpty) + u':' + name);
  }
  if (IsData && DataSet().FilteredCount() == 0)
    Fail(&TGLang::sMsgNoData);
}

uint64_t TLabelPrint::GetMaxRecordCnt(bool IsData, bool IsSqlData, bool IsTxtData, bool& bHasActiveData,
                                      int64_t CntPrint)
{
  // An active source that has nothing left counts as 0 records, not as no count.
  std::optional<uint64_t> count;
  const auto take = [&count](uint64_t a) {
    if (!count || a < *count)
      count = a;
  };
  bHasActiveData = false;
  if (IsSqlData && FLabelSql->RecStep == 1) {
    bHasActiveData = true;
    const TSqlSource& source = SqlSource();
    take(FLabelSql->BeginPos == 1 ? Remaining(source.RecordCount() + 1, source.RecNo())
                                  : static_cast<uint64_t>(source.RecordCount()));
  }
  if (IsData && FDataMoveStep1 == 1) {
    bHasActiveData = true;
    const TRecordCursor& data = DataSet();
    uint64_t a = static_cast<uint64_t>(data.FilteredCount());
    if (FDataPrintPos1 == 1) {
      const int focused = data.FocusedIndex();
      if (focused == data.FilteredCount() - 1 && CntPrint > 1)
        Fail(&TGLang::sMsgDataEnd);
      if (focused >= 0)
        a = Remaining(data.FilteredCount(), focused);
    }
    take(a);
  }
  if (IsTxtData && FLabelTxtData->RecStep == 1) {
    bHasActiveData = true;
    const auto lines = static_cast<int64_t>(listTxtData.Count());
    take(FLabelTxtData->BeginPos == 1 ? Remaining(lines, FLabelTxtData->CurPos) : static_cast<uint64_t>(lines));
  }
  if (IsUseSNAny()) {
    bHasActiveData = true;
    const uint64_t m = SNGetLeftMin();
    // A serial already past its last value has nothing left to print either.
    const bool ended = std::any_of(FSNs.begin(), FSNs.end(), [this](const auto& sn) {
      return IsUseSN(sn->Name) && sn->IsEnd();
    });
    if (m == 0 || ended)
      Fail(&TGLang::sMsgSnEnd);
    take(m);
  }
  return count.value_or(0);
}

bool TLabelPrint::CheckBarcodeErr() const
{
  return std::all_of(FItems.begin(), FItems.end(), [](const auto& item) { return item->CheckContent(); });
}

QString TLabelPrint::PictureError() const
{
  for (const auto& item : FItems) {
    const QString reason = item->PrintError();
    if (!reason.isEmpty())
      return item->Name() + QStringLiteral(": ") + reason;
  }
  return QString();
}

void TLabelPrint::SaveCurPrintPos(int& posData, int& posDataSql)
{
  posData = DataSet().RecNo();
  const TSqlSource& source = SqlSource();
  posDataSql = source.IsOpen() ? source.RecNo() : 0;
  FLabelTxtData->SavePos();
  SaveSNs();
}

void TLabelPrint::LoadCurPrintPos(bool IsData, bool IsSqlData, bool IsTxtData, int posData, int posDataSql)
{
  if (IsData)
    DataSet().SetRecNo(posData);
  if (IsSqlData && SqlSource().IsOpen())
    SqlSource().SetRecNo(posDataSql);
  if (IsTxtData)
    FLabelTxtData->LoadPos();
}

void TLabelPrint::WriteDataToDB(bool IsData, bool IsSqlData, const QStringList& WriteParas)
{
  if (IsData) {
    TRecordCursor& data = DataSet();
    const int count = PrintCount(data);
    data.SetFieldValue(QStringLiteral("print_time"), NowText());
    data.SetFieldValue(QStringLiteral("print_cnt"), count + 1);
    data.Post();
  }
  if (IsSqlData && FLabelSql->EnableWrite == 1)
    SqlSource().ExecWrite(WriteParas);
}

void TLabelPrint::PrintLabelRectangle(QPainter* Canvas, TLength xOff, TLength yOff, int Angle, double dx,
                                      double dy) const
{
  const TDotRect flat{RoundDots(xOff.ToMM() * dx), RoundDots(yOff.ToMM() * dy),
                      RoundDots((xOff + FWidth).ToMM() * dx), RoundDots((yOff + FHeight).ToMM() * dy)};
  const TDotRect r = RotateRectInPaper(flat, RoundDots(FPaperWidth.ToMM() * dx), RoundDots(FPaperHeight.ToMM() * dy),
                                       Angle);
  const double radius = RoundDots(3 * dx) / 2.0;
  Canvas->save();
  Canvas->setPen(QPen(Qt::black, 1, Qt::SolidLine));
  Canvas->setBrush(Qt::white);
  // The outline keeps to the rectangle's own pixels, the right and bottom edges excluded.
  Canvas->drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), radius, radius);
  Canvas->restore();
}

void TLabelPrint::Preview(int CntRepeat, int64_t CntRecord, QImage& bit, int idxPage)
{
  bool IsData = false;
  bool IsSqlData = false;
  bool IsTxtData = false;
  CheckSizes(*this);
  LoadAllData(IsData, IsSqlData, IsTxtData);
  CntRecord = std::max<int64_t>(CntRecord, 1);
  CntRepeat = std::max(CntRepeat, 1);
  bool bHasActiveData = false;
  const uint64_t max = GetMaxRecordCnt(IsData, IsSqlData, IsTxtData, bHasActiveData, CntRecord);
  if (bHasActiveData && static_cast<uint64_t>(CntRecord) > max)
    CntRecord = static_cast<int64_t>(max);
  if (CntRecord == 0)
    Fail(&TGLang::sMsgDataEnd);
  const TPositionGuard guard(*this, IsData, IsSqlData, IsTxtData);
  if (IsData && FDataPrintPos1 == 0)
    DataSet().First();
  if (IsSqlData && FLabelSql->BeginPos == 0)
    SqlSource().First();
  if (IsTxtData && FLabelTxtData->BeginPos == 0)
    FLabelTxtData->CurPos = 0;

  const auto cells = static_cast<uint64_t>(SheetColumns()) * static_cast<uint64_t>(SheetRows());
  const uint64_t total = SaturatedProduct(static_cast<uint64_t>(CntRecord), static_cast<uint64_t>(CntRepeat));
  const uint64_t k = static_cast<uint64_t>(std::max(idxPage, 0)) * cells;
  gDataCnt = CntRecord;
  gRepeatCnt = CntRepeat;
  gPageCnt = static_cast<int64_t>(CeilDiv(total, cells));
  gPageIdx = idxPage + 1;
  gDataIdx = static_cast<int64_t>(k / static_cast<uint64_t>(CntRepeat)) + 1;
  gRepeatIdx = static_cast<int>(k % static_cast<uint64_t>(CntRepeat)) + 1;

  bool IsEnd = false;
  SkipRecords(*this, IsData, IsSqlData, IsTxtData, static_cast<int>(gDataIdx - 1), IsEnd);
  UpdateTextValue();
  if (!CheckBarcodeErr())
    Fail(&TGLang::sMsgBarcodeContentError);
  CheckPage(*this);

  TPrinterDevice& device = ProcessPrinterDevice();
  SelectJobPrinter(*this, device);
  const bool turned = FRotateAngle == 1 || FRotateAngle == 3;
  const TLength w = turned ? FPaperHeight : FPaperWidth;
  const TLength h = turned ? FPaperWidth : FPaperHeight;
  // A page larger than the renderer's largest picture is previewed at a lower resolution.
  double d = device.DpiX() / KMMPerInch;
  const double pixels = w.ToMM() * d * h.ToMM() * d;
  const bool reduced = pixels > double(TLabelRender::KMaxRasterPixels);
  if (reduced)
    d *= std::sqrt(double(TLabelRender::KMaxRasterPixels) / pixels);
  const auto side = [reduced](double dots) { return reduced ? static_cast<int>(dots) : RoundDots(dots); };
  UpdatePicBitsP(d);
  const QSize size(side(w.ToMM() * d), side(h.ToMM() * d));
  bit = TLabelRender::NewImage(size, QColor(128, 128, 128));
  if (bit.isNull())
    throw EVantrelError(TLabelRender::TooLarge(size));
  QPainter canvas(&bit);
  canvas.setPen(Qt::black);
  TLabelRender render(*this);
  const auto outline = [this](QPainter* c, TLength x, TLength y, double dx, double dy) {
    PrintLabelRectangle(c, x, y, FRotateAngle, dx, dy);
  };
  uint64_t printed = k;
  IsEnd = IsEnd || printed >= total;
  TCounterValues counters(*this);
  for (int row = 0; row < SheetRows() && !IsEnd; ++row)
    for (int column = 0; column < SheetColumns() && !IsEnd; ++column) {
      counters.Follow();
      render.DrawCell(&canvas, row, column, d, d, outline);
      ++printed;
      ++gRepeatIdx;
      if (printed % static_cast<uint64_t>(CntRepeat) == 0) {
        ++gDataIdx;
        gRepeatIdx = 1;
        AdvanceRecords(*this, IsData, IsSqlData, IsTxtData, 1, IsEnd);
        UpdateTextValue();
        counters.Seen();
      }
      IsEnd = IsEnd || printed >= total;
    }
}

void TLabelPrint::GoNext(bool& IsOver)
{
  IsOver = false;
  if (IsUseData()) {
    TRecordCursor& data = DataSet();
    data.SetFieldValue(QStringLiteral("print_cnt"), PrintCount(data) + 1);
    data.SetFieldValue(QStringLiteral("print_time"), NowText());
    data.Post();
    if (data.FocusedIndex() >= data.FilteredCount() - 1)
      IsOver = true;
    else if (FDataMoveStep1 == 1)
      data.Next();
  }
  bool IsEnd = false;
  NextSN(IsEnd, 1);
  IsOver = IsOver || IsEnd;
  if (IsUseTxtData() && FLabelTxtData->RecStep == 1) {
    ++FLabelTxtData->CurPos;
    IsOver = IsOver || FLabelTxtData->CurPos >= listTxtData.Count();
  }
  if (IsUseSqlData()) {
    TSqlSource& source = SqlSource();
    if (FLabelSql->EnableWrite == 1) {
      QStringList paras;
      SetSqlWritePara(paras);
      source.ExecWrite(paras);
    }
    if (FLabelSql->RecStep == 1) {
      source.MoveBy(1);
      IsOver = IsOver || source.Eof();
    }
  }
}

void TLabelPrint::PrintTestPage()
{
  TPrinterDevice& device = ProcessPrinterDevice();
  SelectJobPrinter(*this, device);
  SetJobPaper(*this, device);
  device.SetTitle(JobTitle(QStringLiteral("Vantrel")));
  device.SetCopies(1);
  if (!device.BeginDoc())
    throw EVantrelError(LangMsg(&TGLang::sMsgPrinterCannotStart) + PrinterFault(device));
  PrintTestRectangle(device.Canvas(), TLength(), TLength(), device.DpiX() / KMMPerInch,
                     device.DpiY() / KMMPerInch);
  if (!device.EndDoc())
    throw EVantrelError(LangMsg(&TGLang::sMsgPrinterError) + PrinterFault(device));
}

void TLabelPrint::PrintTestRectangle(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy) const
{
  const QRect band(QPoint(RoundDots((xOff + FLeft).ToMM() * dx), RoundDots((yOff.ToMM() + 5) * dy)),
                   QPoint(RoundDots((xOff + FPaperWidth).ToMM() * dx) - 1, RoundDots((yOff.ToMM() + 11) * dy) - 1));
  Canvas->save();
  // Printer engines lack raster operations; inverting their blank page gives black.
  if (Canvas->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
    Canvas->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Canvas->fillRect(band, Qt::white);
  } else {
    Canvas->fillRect(band, Qt::black);
  }
  Canvas->restore();
}

TLabelSaveItem* TLabelPrint::GetSN200LabelSaveItem() const
{
  for (const auto& item : FSaveItems)
    if (item->FieldName == u"SN_200")
      return item.get();
  return nullptr;
}
