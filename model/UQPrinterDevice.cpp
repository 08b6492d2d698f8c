/*
 * Adapts a QPrinter to TPrinterDevice and also gives the process's device, one static device over
 * ProcessPrinter(). When the printer has a PDF output file, queue calls give empty answers or do
 * nothing, so the file stays the target. A document runs BeginDoc, drawing on Canvas, NewPage
 * between pages, then EndDoc or Abort. The painter exists only between the start and the end, and
 * the queue is checked again at both ends.
 */
#include "model/UQPrinterDevice.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "model/UPrinterHelper.h"

namespace {

TPrinterDevice* gDevice = nullptr;

} // namespace

TPrinterDevice& ProcessPrinterDevice()
{
  // Built on the first call; a device set later is used instead, and this one stays alive.
  static TQPrinterDevice processDevice(ProcessPrinter());
  return gDevice ? *gDevice : processDevice;
}

void SetProcessPrinterDevice(TPrinterDevice* device)
{
  gDevice = device;
}

TQPrinterDevice::TQPrinterDevice(QPrinter& printer) : FPrinter(printer) {}

TQPrinterDevice::~TQPrinterDevice() = default;

bool TQPrinterDevice::ToFile() const
{
  // PDF format with no file name still counts as a queue.
  return FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty();
}

QStringList TQPrinterDevice::PrinterNames()
{
  return ToFile() ? QStringList() : ::PrinterNames();
}

void TQPrinterDevice::SelectDefault()
{
  // The member SelectPrinter is called, so an empty default name is rejected and the printer stays
  // as it was.
  if (!ToFile())
    SelectPrinter(DefaultPrinterName());
}

bool TQPrinterDevice::SelectPrinter(const QString& name)
{
  return !ToFile() && ::SelectPrinter(FPrinter, name);
}

QString TQPrinterDevice::DeviceName() const
{
  return FPrinter.printerName();
}

QString TQPrinterDevice::Description() const
{
  return ToFile() ? QString() : PrinterDescription(FPrinter.printerName());
}

int TQPrinterDevice::MaxCopies() const
{
  // A file allows one copy.
  return ToFile() ? 1 : GetPrinterMaxCopies(FPrinter.printerName());
}

int TQPrinterDevice::DpiX() const
{
  return FPrinter.logicalDpiX();
}

int TQPrinterDevice::DpiY() const
{
  return FPrinter.logicalDpiY();
}

void TQPrinterDevice::SetCustomPaper(int width, int length, int orientation)
{
  SetPrinterCustomPaper(FPrinter, width, length, orientation);
}

void TQPrinterDevice::SetTitle(const QString& title)
{
  FPrinter.setDocName(title);
}

void TQPrinterDevice::SetCopies(int copies)
{
  FPrinter.setCopyCount(copies);
}

int TQPrinterDevice::Copies() const
{
  return FPrinter.copyCount();
}

bool TQPrinterDevice::BeginDoc()
{
  // A queue that vanished since it was chosen would silently turn the printer into a PDF writer.
  if (!ToFile() && !QueueStillThere())
    return false;
  // A fresh painter for each document; Canvas is null outside BeginDoc to EndDoc or Abort.
  FPainter = std::make_unique<QPainter>();
  if (FPainter->begin(&FPrinter)) {
    // Pictures reach the printer as they are: never as lossy JPEG.
    FPainter->setRenderHint(QPainter::LosslessImageRendering);
    return true;
  }
  FPainter.reset();
  return false;
}

bool TQPrinterDevice::NewPage()
{
  // A page counts as taken only when the printer is not left in its error state.
  return FPrinter.newPage() && FPrinter.printerState() != QPrinter::Error;
}

void TQPrinterDevice::Abort()
{
  FPrinter.abort();
  if (FPainter && FPainter->isActive())
    FPainter->end();
  FPainter.reset();
}

bool TQPrinterDevice::EndDoc()
{
  // Without an open painter, EndDoc reports failure.
  const bool ended = FPainter && FPainter->end();
  FPainter.reset();
  // The queue is checked again after ending, so a queue removed during the job fails the document.
  return ended && FPrinter.printerState() != QPrinter::Error && (ToFile() || QueueStillThere());
}

bool TQPrinterDevice::QueueStillThere() const
{
  return !QPrinterInfo::printerInfo(FPrinter.printerName()).isNull();
}
