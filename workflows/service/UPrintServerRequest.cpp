#include "workflows/service/UPrintServerRequest.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <limits>

#include "formats/UDataTable.h"
#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"
#include "model/UPrinterDevice.h"
#include "model/USqlSource.h"
#include "model/UXmlDocument.h"
#include "platform/UBoundedRead.h"
#include "platform/UError.h"
#include "workflows/service/UPrintServerJson.h"

namespace {

const QString KLabelRoot = QStringLiteral("LablePrint");
const QString KLabelSuffix = QStringLiteral(".mpt");
const QString KLineOfDashes = QString(20, u'-');
constexpr qsizetype KMaxLoggedMembers = 200;

// Only existing label files are read, and so only they are written back; nothing tells an unreadable
// file, a special one (a link to a device or to the kernel's files) or one too large for a label from
// one that is no label. A label refused for what its XML holds is named with the reason.
std::optional<QByteArray> ReadLabelFile(const QString& path)
{
  TFileRead file = ReadRegularFile(path, KMaxLabelFile);
  if (!file.Ok())
    return std::nullopt;
  TXmlDocument xml;
  if (!xml.LoadFromBytes(file.Bytes)) {
    if (!xml.Refusal().isEmpty())
      throw EVantrelError(LangMsg(&TGLang::sMsgLabelFileRefused).arg(QFileInfo(path).fileName(), xml.Refusal()));
    return std::nullopt;
  }
  if (!xml.Root() || xml.Root().Name() != KLabelRoot)
    return std::nullopt;
  return std::move(file.Bytes);
}

QString ParasReply(TLabelPrint& doc)
{
  QJsonArray paras;
  for (const auto& para : doc.Paras())
    paras.append(QJsonObject{{QStringLiteral("name"), para->Name}, {QStringLiteral("value"), para->Value}});
  const QJsonObject reply{{QStringLiteral("paras"), paras}};
  return QStringLiteral("OK,") + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

} // namespace

QString TPrintServerRequest::Execute(const QString& text, const QString& peer)
{
  const QString request = text.trimmed();
  FLog(FTexts.sMsgRecv + peer + ":" + request);
  if (!request.startsWith(u'{') || !request.endsWith(u'}'))
    return QStringLiteral("NG,") + FTexts.sMsgFormatError;
  const std::optional<TServiceJsonValue> json = TServiceJsonValue::Parse(request);
  if (!json || json->Kind != TServiceJsonValue::TKind::Object)
    return QStringLiteral("NG,") + FTexts.sMsgFormatError;
  if (!json->Member(QStringLiteral("FILE_NAME")))
    return QStringLiteral("NG,") + FTexts.sMsgFileNameEmpty;
  try {
    return Run(*json);
  } catch (const EVantrelError& e) {
    // The message whole: a text of the request may hold a NUL.
    return Fail(e.Message());
  } catch (const std::exception& e) {
    return Fail(QString::fromUtf8(e.what()));
  }
}

QString TPrintServerRequest::Fail(const QString& message)
{
  const QString reply = QStringLiteral("NG,") + message;
  FLog(reply);
  FLog(QStringLiteral("idServerExecute end") + KLineOfDashes);
  return reply;
}

QString TPrintServerRequest::Run(const TServiceJsonValue& request)
{
  if (gSet)
    gSet->ReadSetting();
  const QString fileNames = request.Member(QStringLiteral("FILE_NAME"))->ValueText();
  QStringList printed;
  for (const QString& name : SplitFileNames(fileNames)) {
    try {
      const QString path = ResolveFile(name, fileNames);
      // Read, print and save are one step: another program printing from the file waits for it.
      const TLabelFileLock lock(path);
      const std::optional<QByteArray> bytes = ReadLabelFile(path);
      if (!bytes)
        throw NotExist(fileNames);
      if (std::optional<QString> early = ProcessFile(path, *bytes, request))
        return *early;
    } catch (const EVantrelError& e) {
      // The client must not print again the files that went out before this one.
      if (printed.isEmpty())
        throw;
      throw EVantrelError(e.Message() + u'\n' + FTexts.sMsgPrintedBefore + printed.join(u';'));
    }
    printed << name;
  }
  QString reply = QStringLiteral("OK,") + FTexts.sMsgPrintCompleted;
  // Records or serials that ran out: the first line stays as clients read it, the count follows.
  if (FFewerLabels)
    reply += u'\n' + TLabelPrint::LabelsSentLine(FLabelsSent);
  FLog(reply);
  FLog(QStringLiteral("idServerExecute end") + KLineOfDashes);
  return reply;
}

QStringList TPrintServerRequest::SplitFileNames(const QString& fileNames)
{
  QStringList names = fileNames.split(u';');
  if (names.last().isEmpty())
    names.removeLast();
  return names;
}

QString TPrintServerRequest::ResolveFile(const QString& name, const QString& fileNames) const
{
  QString path;
  bool isShortName = false;
  if (gSet)
    for (const auto& item : gSet->PathItems)
      if (item->Name == name) {
        path = item->Path;
        isShortName = true;
        break;
      }
  if (!isShortName)
    path = name;
  const QFileInfo info(path);
  const bool allowed = isShortName || path.endsWith(KLabelSuffix, Qt::CaseInsensitive);
  // The same answer for a missing file and a file that is no label, so a client cannot probe the disk.
  if (path.isEmpty() || !allowed || !IsRegularFile(path))
    throw NotExist(fileNames);
  return info.absoluteFilePath();
}

EVantrelError TPrintServerRequest::NotExist(const QString& fileNames) const
{
  return EVantrelError(QStringLiteral("%1 %2 %3").arg(FTexts.sMsgFile, fileNames, FTexts.sMsgNotExist));
}

std::optional<QString> TPrintServerRequest::ProcessFile(const QString& path, const QByteArray& bytes,
                                                        const TServiceJsonValue& request)
{
  TDataTable table;
  TSqlSource sql;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  doc.SetSqlSource(&sql);
  doc.FFileName = path;
  doc.LoadFromStream(bytes);
  FCopies = 1;
  FRecords = 1;
  FParaGroup.reset();
  qsizetype index = 0;
  for (const auto& [name, value] : request.Members) {
    // A request of very many members logs the first ones and how many more there were.
    if (index < KMaxLoggedMembers)
      FLog(name + ":" + value.ValueText());
    else if (index == KMaxLoggedMembers)
      FLog(FTexts.sMsgMoreMembers.arg(qsizetype(request.Members.size()) - KMaxLoggedMembers));
    ++index;
    if (std::optional<QString> early = ApplyMember(doc, path, name, value))
      return early;
  }
  // Whatever stops the job once labels went out (a later record, the printer, a write-back), their
  // serials and print marks are kept in the file and the answer says how many went, so that the
  // client does not print them again.
  QString stopped;
  try {
    PrintLabel(doc);
  } catch (const EVantrelError& e) {
    if (doc.LabelsSent == 0)
      throw;
    stopped = e.Message();
  }
  try {
    doc.SaveToFile(path);
  } catch (const EVantrelError& e) {
    if (doc.LabelsSent == 0)
      throw;
    // The job's own failure already says how many labels went out.
    throw EVantrelError(stopped.isEmpty() ? TLabelPrint::UnsavedAfterPrint(e.Message(), doc.LabelsSent)
                                          : stopped + u'\n' + LangMsg(&TGLang::sMsgLabelNotSaved) + e.Message());
  }
  if (!stopped.isEmpty())
    throw EVantrelError(stopped);
  return std::nullopt;
}

std::optional<QString> TPrintServerRequest::ApplyMember(TLabelPrint& doc, const QString& path, const QString& name,
                                                         const TServiceJsonValue& value)
{
  const QString text = value.ValueText();
  if (name.startsWith(QStringLiteral("P_")))
    doc.SetParaValue(name.mid(2), text);
  else if (name == QStringLiteral("PARA_GET"))
    return ParasReply(doc);
  else if (name.startsWith(QStringLiteral("SN_GET_")))
    return SNReply(doc, name.mid(7));
  else if (name.startsWith(QStringLiteral("SN_SET_"))) {
    TLabelSN& sn = FindSN(doc, name.mid(7));
    CheckSNValue(FTexts, sn, text);
    sn.ValueCur = text;
    // A serial that no label field shows is not kept in the file; the answer still gives the value.
    if (doc.IsUseSNAny())
      doc.SaveToFile(path);
    return SNReply(doc, sn.Name);
  } else if (name == QStringLiteral("PRINTER_NAME")) {
    doc.FIsDefPrinter = false;
    doc.FPrinterName = text;
  } else if (name == QStringLiteral("PRINT_REPEAT"))
    FCopies = static_cast<int>(ReadCount(name, text, std::numeric_limits<int>::max()));
  else if (name == QStringLiteral("PRINT_COUNT"))
    FRecords = ReadCount(name, text, std::numeric_limits<int64_t>::max());
  else if (name == QStringLiteral("PARA_GROUP")) {
    if (value.Kind != TServiceJsonValue::TKind::Array)
      throw EVantrelError(FTexts.sMsgParaGroupNotArray);
    FParaGroup = value.ToParaRecords();
  } else
    ApplySize(doc, name, text);
  return std::nullopt;
}

TLabelSN& TPrintServerRequest::FindSN(TLabelPrint& doc, const QString& name) const
{
  for (const auto& sn : doc.SNs())
    if (sn->Name == name)
      return *sn;
  throw EVantrelError(QStringLiteral("%1 \"%2\" %3!").arg(FTexts.sMsgSN, name, FTexts.sMsgNotExist));
}

QString TPrintServerRequest::SNReply(TLabelPrint& doc, const QString& name) const
{
  const TLabelSN& sn = FindSN(doc, name);
  return QStringLiteral("OK,%1,%2").arg(sn.ValueCur, doc.GetSNValue(sn.Name));
}

std::optional<double> TPrintServerRequest::ReadDecimal(const QString& text)
{
  bool ok = false;
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

void TPrintServerRequest::ApplySize(TLabelPrint& doc, const QString& name, const QString& text) const
{
  TLength TLabelPrint::*field = nullptr;
  if (name == QStringLiteral("PAPER_WIDTH"))
    field = &TLabelPrint::FPaperWidth;
  else if (name == QStringLiteral("PAPER_HEIGHT"))
    field = &TLabelPrint::FPaperHeight;
  else if (name == QStringLiteral("LABEL_WIDTH"))
    field = &TLabelPrint::FWidth;
  else if (name == QStringLiteral("LABEL_HEIGHT"))
    field = &TLabelPrint::FHeight;
  if (!field)
    return;
  const TLength size = std::min(TLength::FromMM(ReadDecimal(text).value_or(0.0)), KMaxReadLength);
  if (size > 2_mm)
    doc.*field = size;
}

// Digits only, so that "3.0", "1e1", "-2" and "0" are refused instead of printing one label.
int64_t TPrintServerRequest::ReadCount(const QString& name, const QString& text, int64_t max) const
{
  const QString digits = text.trimmed();
  bool ok = !digits.isEmpty() &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  const qlonglong n = ok ? digits.toLongLong(&ok) : 0;
  if (!ok || n < 1 || n > max)
    throw EVantrelError(FTexts.sMsgCountInvalid.arg(name));
  return n;
}

void TPrintServerRequest::PrintLabel(TLabelPrint& doc)
{
  // The stored printer must be installed, also when the label prints on the default printer.
  if (!ProcessPrinterDevice().HasPrinter(doc.FPrinterName))
    throw EVantrelError(QStringLiteral("Printer not found!"));
  FLog(FTexts.sMsgStartPrint);
  const int64_t records = FParaGroup ? static_cast<int64_t>(FParaGroup->size()) : FRecords;
  const bool systemCopy = doc.SheetRows() == 1 && doc.SheetColumns() == 1;
  doc.Print(FCopies, records, systemCopy, 0, QDate::currentDate(), false, FParaGroup.value_or(TParaRecords()));
  FLabelsSent += doc.LabelsSent;
  FFewerLabels = FFewerLabels || doc.LabelsSent < doc.LabelsAsked;
}

void TPrintServerRequest::CheckSNValue(const TPrintServerTexts& texts, const TLabelSN& aLabelSN,
                                       const QString& ValueCur)
{
  const QString alphabet = aLabelSN.Alphabet();
  if (ValueCur.isEmpty())
    throw EVantrelError(texts.sMsgSNCannotEmpty);
  if (!SNInAlphabet(ValueCur, alphabet))
    throw EVantrelError(texts.sMsgSNError);
  const int step = aLabelSN.ValueStep;
  const int toLast = CompareSNText(ValueCur, aLabelSN.ValueLast, alphabet);
  const int fromFirst = CompareSNText(aLabelSN.ValueFirst, ValueCur, alphabet);
  if ((step > 0 && (toLast > 0 || fromFirst > 0)) || (step < 0 && (toLast < 0 || fromFirst < 0)))
    throw EVantrelError(texts.sMsgSNOver);
  if (SNTextLength(ValueCur) > aLabelSN.SNLen)
    throw EVantrelError(texts.sMsgSNTooLong);
}
