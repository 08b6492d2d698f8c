/*
 * Wraps CUPS for the program's printing. It reads queue facts (the default queue, description,
 * default resolution, copy limit, stopped state), sends finished PDFs as jobs through direct IPP
 * requests, and stores page settings as the user's queue defaults. TCupsDest owns one destination
 * and fetches its details only when first asked; TCupsDests owns the user's whole list so that it
 * can be written back. ProcessPrinter is a single static QPrinter that the selection, paper and
 * DPI helpers below change and read.
 */
#include "ui/UPrinterHelper.h"

#include <QIODevice>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <cups/cups.h>

#include "platform/UError.h"

namespace {

constexpr double KMMPerInch = 25.4;
// Used whenever a queue reports no usable default resolution.
constexpr int KFallbackDpi = 300;

// A CUPS destination, with what its queue supports read when first asked; released on leaving.
class TCupsDest {
public:
  // An empty name leaves FDest null, so Found is false and every query returns empty or null,
  // instead of asking CUPS for the default queue.
  explicit TCupsDest(const QString& name)
  {
    if (!name.isEmpty())
      FDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
  }
  ~TCupsDest()
  {
    if (FInfo)
      cupsFreeDestInfo(FInfo);
    if (FDest)
      cupsFreeDests(1, FDest);
  }
  // Copying is disabled because two copies would free the same CUPS pointers twice.
  TCupsDest(const TCupsDest&) = delete;
  TCupsDest& operator=(const TCupsDest&) = delete;

  bool Found() const { return FDest != nullptr; }
  QString Option(const char* name) const
  {
    // cupsGetOption returns null for an option that is not set, which becomes an empty QString.
    return FDest ? QString::fromUtf8(cupsGetOption(name, FDest->num_options, FDest->options)) : QString();
  }
  ipp_attribute_t* Supported(const char* option) const
  {
    return Info() ? cupsFindDestSupported(CUPS_HTTP_DEFAULT, FDest, FInfo, option) : nullptr;
  }
  ipp_attribute_t* Default(const char* option) const
  {
    return Info() ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, FDest, FInfo, option) : nullptr;
  }

private:
  // cupsCopyDestInfo is a round trip to the server, so it runs only on the first Supported or
  // Default call and is cached in the mutable FInfo; a failed fetch leaves it null and the next
  // call tries again.
  cups_dinfo_t* Info() const
  {
    if (FDest && !FInfo)
      FInfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, FDest);
    return FInfo;
  }

  cups_dest_t* FDest{nullptr};
  mutable cups_dinfo_t* FInfo{nullptr};
};

// All destinations of the user, written back as the user's defaults (lpoptions).
class TCupsDests {
public:
  TCupsDests() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
  ~TCupsDests() { cupsFreeDests(FCount, FDests); }
  TCupsDests(const TCupsDests&) = delete;
  TCupsDests& operator=(const TCupsDests&) = delete;

  // The returned pointer points into FDests, so it is valid only while this object lives; a null
  // instance matches the queue's main entry.
  cups_dest_t* Find(const QString& name) const { return cupsGetDest(name.toUtf8().constData(), nullptr, FCount, FDests); }
  bool Save() const { return cupsSetDests2(CUPS_HTTP_DEFAULT, FCount, FDests) == 0; }

private:
  cups_dest_t* FDests{nullptr};
  int FCount{0};
};

// cupsAddOption replaces an existing option of the same name, so saving again does not stack
// duplicates.
void AddOption(cups_dest_t* dest, const char* name, const QString& value)
{
  dest->num_options = cupsAddOption(name, value.toUtf8().constData(), dest->num_options, &dest->options);
}

// The size as the label asked for it; a queue that snapped it to whole points keeps the points, since
// a millimetre form of those would not round-trip.
QString CustomMediaName(const QPageLayout& layout)
{
  // A 50 by 30 mm page gives "Custom.50x30mm"; a page defined in other units gives its whole
  // points, such as "Custom.144x72".
  const QPageSize page = layout.pageSize();
  if (page.definitionUnits() == QPageSize::Millimeter) {
    const QSizeF mm = page.definitionSize();
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height());
  }
  const QSize pt = page.sizePoints();
  return QStringLiteral("Custom.%1x%2").arg(pt.width()).arg(pt.height());
}

int DefaultResolution(const TCupsDest& dest)
{
  ipp_attribute_t* attr = dest.Default("printer-resolution");
  if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
    return KFallbackDpi;
  int yres = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int xres = ippGetResolution(attr, 0, &yres, &units);
  // A resolution given per centimetre is converted: 118 dots per cm times 2.54 is 299.72, which
  // rounds to 300.
  const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::nearbyint(xres * 2.54)) : xres;
  return dpi > 0 ? dpi : KFallbackDpi;
}

int MaxCopies(const TCupsDest& dest)
{
  ipp_attribute_t* attr = dest.Supported("copies");
  if (!attr || ippGetValueTag(attr) != IPP_TAG_RANGE)
    return 1;
  int upper = 1;
  // ippGetRange returns the lower bound; only the upper bound, read through the out parameter, is
  // kept, so a range of 1 to 999 gives 999.
  ippGetRange(attr, 0, &upper);
  return upper > 1 ? upper : 1;
}

// CUPS answers a request with a status; anything past the successful ones is a failure.
bool CupsFailed()
{
  // IPP success codes come first, up to "OK, conflicting"; every higher code counts as a failure.
  return cupsLastError() > IPP_STATUS_OK_CONFLICTING;
}

QString CupsMessage()
{
  return QString::fromUtf8(cupsLastErrorString());
}

// A request on one queue of the server, from this user.
ipp_t* QueueRequest(ipp_op_t operation, const QByteArray& queue)
{
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.constData());
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// Every text of an attribute, joined.
QString AttributeTexts(ipp_attribute_t* attr, const QString& separator)
{
  QStringList texts;
  // A null attribute gives an empty string, because the loop condition checks attr before
  // counting.
  for (int i = 0; attr && i < ippGetCount(attr); ++i)
    texts << QString::fromUtf8(ippGetString(attr, i, nullptr));
  return texts.join(separator);
}

// One Create-Job request: the library's cupsCreateJob looks the queue up twice more before it, which the
// print device has done once already. The job id, or 0.
int CreateJob(const QByteArray& queue, const QByteArray& title, const TJobOptions& options)
{
  int count = 0;
  cups_option_t* cupsOptions = nullptr;
  for (const auto& [option, value] : options)
    count = cupsAddOption(option.constData(), value.constData(), count, &cupsOptions);
  ipp_t* request = QueueRequest(IPP_OP_CREATE_JOB, queue);
  if (!title.isEmpty())
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
  // cupsEncodeOptions2 encodes only the options that belong to the group it is given, so one call
  // for operation attributes and one for job attributes together cover every option.
  cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_JOB);
  cupsFreeOptions(count, cupsOptions);
  // cupsDoRequest frees the request; the response is null when the request fails.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
  // A response without a job-id gives 0, which callers treat as failure.
  const int job = id ? ippGetInteger(id, 0) : 0;
  ippDelete(response);
  return job;
}

// Streams the document of a created job; false when CUPS stopped taking it.
bool SendDocument(const QByteArray& queue, int job, const QByteArray& title, QIODevice& pdf)
{
  // The final 1 marks this as the job's only and last document; CONTINUE means the server is ready
  // for data.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE)
    return false;
  QByteArray chunk(64 * 1024, Qt::Uninitialized);
  // The spool has just been written, so reading starts again from offset 0.
  bool sent = pdf.seek(0);
  while (sent && !pdf.atEnd()) {
    const qint64 n = pdf.read(chunk.data(), chunk.size());
    // A read that returns 0 or less before the end also counts as a failure.
    sent = n > 0 && cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), static_cast<size_t>(n)) ==
                      HTTP_STATUS_CONTINUE;
  }
  // The document request is finished even after a failed write, so that the request ends.
  const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
  return sent && finished <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace

QPrinter& ProcessPrinter()
{
  // Built on first use in high-resolution mode; every helper below works on this one object.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

QStringList PrinterNames()
{
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
  // The default alone, without reading every queue.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  const QString name = dest ? QString::fromUtf8(dest->name) : QString();
  if (dest)
    cupsFreeDests(1, dest);
  return name;
}

std::optional<TQueueInfo> ReadQueueInfo(const QString& name)
{
  const TCupsDest dest(name);
  if (!dest.Found())
    return std::nullopt;
  return TQueueInfo{dest.Option("printer-info"), DefaultResolution(dest), MaxCopies(dest)};
}

std::optional<QString> StoppedQueueReason(const QString& queue)
{
  static const char* const KAttributes[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
  ipp_t* request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue.toUtf8());
  // Only these three attributes are requested; the count 3 must match the array.
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, KAttributes);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  ipp_attribute_t* state = response ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr;
  std::optional<QString> reason;
  // A stopped queue takes jobs and keeps them: they print only once someone resumes it.
  if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    // IPP_TAG_ZERO accepts any value type. For example, the reason "paused" with the message "Out
    // of paper" gives "paused - Out of paper".
    reason = AttributeTexts(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_ZERO), QStringLiteral(", "));
    const QString message = AttributeTexts(ippFindAttribute(response, "printer-state-message", IPP_TAG_ZERO), {});
    if (!message.isEmpty())
      *reason += QStringLiteral(" - ") + message;
  }
  ippDelete(response);
  // Stays nullopt when no response arrives, the state is missing, or the queue is not stopped.
  return reason;
}

int SubmitPdfJob(const QString& queue, const QString& title, QIODevice& pdf, const TJobOptions& options,
                 QString& error)
{
  const QByteArray name = queue.toUtf8();
  const QByteArray jobTitle = title.toUtf8();
  const int job = CreateJob(name, jobTitle, options);
  // The order matters: CupsFailed reads the status of the Create-Job request, and the document is
  // streamed only for a job that exists.
  if (job > 0 && !CupsFailed() && SendDocument(name, job, jobTitle, pdf))
    return job;
  error = CupsMessage();
  // Cancelling the created job means that a failed send leaves no empty job in the queue.
  if (job > 0)
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
  return 0;
}

bool SelectPrinter(QPrinter& printer, const QString& name)
{
  // An empty name never reaches CUPS, and an unknown name returns before the printer is changed.
  const std::optional<TQueueInfo> queue = name.isEmpty() ? std::nullopt : ReadQueueInfo(name);
  if (!queue)
    return false;
  printer.setPrinterName(name);
  // Qt reports 1200 dpi unless told; cells are drawn at the queue's own resolution.
  printer.setResolution(queue->Dpi);
  // Checks that Qt actually accepted the queue name.
  return printer.printerName() == name;
}

bool SelectPrinter(const QString& name)
{
  return SelectPrinter(ProcessPrinter(), name);
}

QString PrinterDescription(const QString& name)
{
  return name.isEmpty() ? QString() : TCupsDest(name).Option("printer-info");
}

int PrinterDefaultResolution(const QString& name)
{
  // An unknown or empty name finds no destination, so the 300 dpi fallback applies.
  return DefaultResolution(TCupsDest(name));
}

int PrinterDpiX()
{
  return ProcessPrinter().logicalDpiX();
}

int PrinterDpiY()
{
  return ProcessPrinter().logicalDpiY();
}

double MmToPrinterDotsX(double mm)
{
  // At 300 dpi, 50 mm is 50 × 300 / 25.4, about 590.55 dots.
  return mm * PrinterDpiX() / KMMPerInch;
}

double MmToPrinterDotsY(double mm)
{
  return mm * PrinterDpiY() / KMMPerInch;
}

QPageLayout CustomPaperLayout(int width, int length, int orientation)
{
  // Width 500 and length 300 give 50 by 30 mm; ExactMatch stops Qt from snapping to a nearby
  // standard size.
  const QPageSize size(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  // Any orientation other than 2 is portrait.
  const auto turn = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
  return QPageLayout(size, turn, QMarginsF(), QPageLayout::Millimeter);
}

void SetPrinterCustomPaper(QPrinter& printer, int width, int length, int orientation)
{
  printer.setPageLayout(CustomPaperLayout(width, length, orientation));
  // Full-page mode puts the drawing origin at the paper edge instead of inside the printable
  // margins.
  printer.setFullPage(true);
}

void SetPrinterCustomPaper(int width, int length, int orientation)
{
  SetPrinterCustomPaper(ProcessPrinter(), width, length, orientation);
}

QString GetCurrentPrinterName()
{
  return ProcessPrinter().printerName();
}

void SavePrinterDefaults(const QPrinter& printer)
{
  // cupsSetDests2 writes the whole list, so every destination is read and written back together.
  const TCupsDests dests;
  cups_dest_t* dest = dests.Find(printer.printerName());
  if (!dest)
    throw EVantrelError(QStringLiteral("无法打开打印机: ") + QString::fromUtf8(cupsLastErrorString()));
  const QPageLayout layout = printer.pageLayout();
  AddOption(dest, "media", CustomMediaName(layout));
  // These are the IPP orientation values: 3 for portrait, 4 for landscape.
  AddOption(dest, "orientation-requested",
            layout.orientation() == QPageLayout::Landscape ? QStringLiteral("4") : QStringLiteral("3"));
  AddOption(dest, "copies", QString::number(printer.copyCount()));
  // cupsSetDests2 returns nonzero on failure, which is reported with CUPS' last error text.
  if (!dests.Save())
    throw EVantrelError(QStringLiteral("无法复制打印机设置: ") + QString::fromUtf8(cupsLastErrorString()));
}

int GetPrinterMaxCopies(const QString& name)
{
  // An unknown queue, or one that reports no copies range, gives 1.
  return MaxCopies(TCupsDest(name));
}
