#include "ui/UQPrinterDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/UGLang.h"

namespace {

constexpr double KPointsPerMM = 72 / 25.4;

// A number as short as PDF allows, with at most the given decimals (".5" for 0.5).
QByteArray PdfNumber(double value, int decimals)
{
  QByteArray text = QByteArray::number(value, 'f', decimals);
  if (text.contains('.')) {
    while (text.endsWith('0'))
      text.chop(1);
    if (text.endsWith('.'))
      text.chop(1);
  }
  if (text.startsWith("0."))
    text.remove(0, 1);
  else if (text.startsWith("-0."))
    text.remove(1, 1);
  return text.isEmpty() || text == "-" ? QByteArray("0") : text;
}

// The page as the printer must cut it: the layout's size as defined, in points, unrounded.
QSizeF ExactPagePoints(const QPageLayout& layout)
{
  if (layout.pageSize().definitionUnits() == QPageSize::Millimeter)
    return layout.fullRect(QPageLayout::Millimeter).size() * KPointsPerMM;
  return QSizeF(layout.fullRectPoints().size());
}

// The page size CUPS is asked for: millimetres as the label gives them.
QByteArray MediaName(const QPageLayout& layout)
{
  if (layout.pageSize().definitionUnits() == QPageSize::Millimeter) {
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    return "Custom." + PdfNumber(mm.width(), 4) + 'x' + PdfNumber(mm.height(), 4) + "mm";
  }
  const QSize pt = layout.fullRectPoints().size();
  return "Custom." + QByteArray::number(pt.width()) + 'x' + QByteArray::number(pt.height());
}

} // namespace

// The document being written: every write checked, into the output file (replaced only when the whole
// document was written) or a temporary spool file, and stopped before it would fill its disk. Qt's PDF
// engine rounds each page box to whole points and places the drawing from the rounded top edge; the box
// is rewritten, at the same length so that no offset moves, to the exact size with the same top edge.
class TPdfSpool : public QIODevice {
public:
  // A reserve below 0 leaves the default: 5% of the disk, at most 256 MiB. A free space of 0 or more
  // stands for a disk that had that much free at the start (tests); below 0 the disk's own counts.
  TPdfSpool(const QString& outputFile, qint64 free, qint64 reserve) : FDiskFree(free), FReserve(reserve)
  {
    if (outputFile.isEmpty()) {
      FFolder = QDir::tempPath();
      FFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("vantrel-job-XXXXXX.pdf")));
    } else {
      FFolder = QFileInfo(outputFile).absolutePath();
      FFile = std::make_unique<QSaveFile>(outputFile);
    }
  }

  bool Start()
  {
    const auto mode = qobject_cast<QTemporaryFile*>(FFile.get()) ? QIODevice::ReadWrite : QIODevice::WriteOnly;
    if (FReserve < 0)
      FReserve = std::min(QStorageInfo(FFolder).bytesTotal() / 20, qint64(256) << 20);
    FRoom = FreeSpace() - FReserve;
    return FFile->open(mode) && open(QIODevice::WriteOnly);
  }

  void SetPageBox(const QPageLayout& layout)
  {
    const QSize rounded = layout.fullRectPoints().size();
    const QSizeF exact = ExactPagePoints(layout);
    const QByteArray width = QByteArray::number(double(rounded.width()), 'f');
    const QByteArray height = QByteArray::number(double(rounded.height()), 'f');
    FQtBox = "/MediaBox [0 0 " + width + ' ' + height + "]\n";
    for (int decimals = 6; decimals >= 0; --decimals) {
      QByteArray box = "/MediaBox [0 " + PdfNumber(rounded.height() - exact.height(), decimals) + ' ' +
                       PdfNumber(exact.width(), decimals) + ' ' + QByteArray::number(rounded.height());
      if (box.size() + 2 <= FQtBox.size()) {
        FExactBox = box.leftJustified(FQtBox.size() - 2, ' ') + "]\n";
        return;
      }
    }
    FExactBox = FQtBox;
  }

  bool Failed() const { return FFailed; }
  QString ErrorString() const { return FError.isEmpty() ? FFile->errorString() : FError; }

  // The whole document is on disk; the output file replaces the old one.
  bool Finish()
  {
    close();
    if (FFailed || !FFile->flush() || FFile->error() != QFileDevice::NoError)
      return false;
    if (auto* save = qobject_cast<QSaveFile*>(FFile.get()))
      return save->commit();
    return true;
  }

  void Discard()
  {
    close();
    if (auto* save = qobject_cast<QSaveFile*>(FFile.get()))
      save->cancelWriting();
  }

  // The spooled document, to be read from its start.
  QIODevice& Document() { return *FFile; }

  bool isSequential() const override { return true; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override
  {
    if (FFailed || !Fits(length))
      return -1;
    QByteArray bytes = QByteArray::fromRawData(data, length);
    if (FQtBox != FExactBox && bytes.contains(FQtBox))
      bytes = QByteArray(data, length).replace(FQtBox, FExactBox);
    FFailed = FFile->write(bytes) != length;
    FWritten += length;
    return FFailed ? -1 : length;
  }

private:
  // The free space less the reserve is asked again when the spool has written what it was, since
  // others write and delete meanwhile.
  bool Fits(qint64 length)
  {
    if (FWritten + length <= FRoom)
      return true;
    const qint64 free = FreeSpace();
    FRoom = FWritten + free - FReserve;
    if (FWritten + length <= FRoom)
      return true;
    FFailed = true;
    FError = LangMsg(&TGLang::sMsgSpoolFillsDisk).arg(QDir::toNativeSeparators(FFolder)).arg(free >> 20);
    return false;
  }

  // The disk's free space now; a disk whose counts cannot be read is not bounded here.
  qint64 FreeSpace() const
  {
    const QStorageInfo disk(FFolder);
    const qint64 free = disk.isValid() ? disk.bytesAvailable() : std::numeric_limits<qint64>::max() / 2;
    return FDiskFree < 0 ? free : std::min(free, FDiskFree - FWritten);
  }

  QString FFolder;
  qint64 FDiskFree;
  qint64 FReserve;
  qint64 FRoom{0};
  qint64 FWritten{0};
  QString FError;
  std::unique_ptr<QFileDevice> FFile;
  QByteArray FQtBox;
  QByteArray FExactBox;
  bool FFailed{false};
};

namespace {

TPrinterDevice& ProcessQPrinterDevice()
{
  static TQPrinterDevice processDevice(ProcessPrinter());
  return processDevice;
}

} // namespace

void InstallProcessPrinter()
{
  InstallProcessPrinterDevice(ProcessQPrinterDevice);
}

TQPrinterDevice::TQPrinterDevice(QPrinter& printer) : FPrinter(printer) {}

TQPrinterDevice::~TQPrinterDevice()
{
  CloseDoc();
}

bool TQPrinterDevice::ToFile() const
{
  return FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty();
}

const TQueueInfo* TQPrinterDevice::Queue(const QString& name) const
{
  auto known = FQueues.find(name);
  if (known == FQueues.end()) {
    std::optional<TQueueInfo> info = name.isEmpty() ? std::nullopt : ReadQueueInfo(name);
    if (!info)
      return nullptr;
    known = FQueues.emplace(name, *info).first;
  }
  return &known->second;
}

QStringList TQPrinterDevice::PrinterNames()
{
  return ToFile() ? QStringList() : ::PrinterNames();
}

bool TQPrinterDevice::HasPrinter(const QString& name)
{
  return ToFile() ? TPrinterDevice::HasPrinter(name) : Queue(name) != nullptr;
}

void TQPrinterDevice::SelectDefault()
{
  if (!ToFile())
    SelectPrinter(DefaultPrinterName());
}

bool TQPrinterDevice::SelectPrinter(const QString& name)
{
  const TQueueInfo* queue = ToFile() ? nullptr : Queue(name);
  if (!queue)
    return false;
  // Qt looks the queue up again (its PPD too) on every change of name, so only on a change.
  if (FPrinter.printerName() != name)
    FPrinter.setPrinterName(name);
  // Qt reports 1200 dpi unless told; cells are drawn at the queue's own resolution.
  FPrinter.setResolution(queue->Dpi);
  return FPrinter.printerName() == name;
}

QString TQPrinterDevice::DeviceName() const
{
  return FPrinter.printerName();
}

QString TQPrinterDevice::Description() const
{
  const TQueueInfo* queue = ToFile() ? nullptr : Queue(FPrinter.printerName());
  return queue ? queue->Description : QString();
}

int TQPrinterDevice::MaxCopies() const
{
  const TQueueInfo* queue = ToFile() ? nullptr : Queue(FPrinter.printerName());
  return queue ? queue->MaxCopies : 1;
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
  FPaper = CustomPaperLayout(width, length, orientation);
}

QPageLayout TQPrinterDevice::Paper() const
{
  return FPaper ? *FPaper : FPrinter.pageLayout();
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
  CloseDoc();
  FLastError.clear();
  // The queue's state is read once, just before the job is submitted.
  if (!ToFile() && FPrinter.printerName().isEmpty())
    return false;
  FSpool = std::make_unique<TPdfSpool>(ToFile() ? FPrinter.outputFileName() : QString(), FSpoolDiskFree,
                                       FSpoolReserve);
  if (!FSpool->Start()) {
    FLastError = FSpool->ErrorString();
    CloseDoc();
    return false;
  }
  const QPageLayout layout = Paper();
  FSpool->SetPageBox(layout);
  FWriter = std::make_unique<QPdfWriter>(FSpool.get());
  FWriter->setResolution(FPrinter.resolution());
  FWriter->setPageLayout(layout);
  FWriter->setTitle(FPrinter.docName());
  FPainter = std::make_unique<QPainter>();
  if (!FPainter->begin(FWriter.get())) {
    CloseDoc();
    return false;
  }
  // Pictures reach the printer as they are: never as lossy JPEG.
  FPainter->setRenderHint(QPainter::LosslessImageRendering);
  return true;
}

bool TQPrinterDevice::NewPage()
{
  // A spool that cannot be written fails the job at once, not after the last page.
  if (FWriter && FWriter->newPage() && !FSpool->Failed())
    return true;
  if (FSpool)
    FLastError = FSpool->ErrorString();
  return false;
}

void TQPrinterDevice::Abort()
{
  CloseDoc();
}

bool TQPrinterDevice::EndDoc()
{
  if (!FPainter)
    return false;
  const bool drawn = FPainter->end();
  FPainter.reset();
  FWriter.reset();
  bool done = drawn && FSpool->Finish();
  if (!done)
    FLastError = FSpool->ErrorString();
  else if (!ToFile())
    done = Submit();
  CloseDoc();
  return done;
}

void TQPrinterDevice::CloseDoc()
{
  if (FPainter && FPainter->isActive())
    FPainter->end();
  FPainter.reset();
  FWriter.reset();
  if (FSpool)
    FSpool->Discard();
  FSpool.reset();
}

TJobOptions TQPrinterDevice::JobOptions() const
{
  // Every job names its size and asks for no scaling: a filter left to guess the size of a custom
  // page scales or crops the label, or fails.
  TJobOptions options{{"media", MediaName(Paper())}, {"print-scaling", "none"}};
  const int copies = FPrinter.copyCount();
  if (copies > 1) {
    // The copies of each record together, as the label roll expects them.
    options << TJobOptions{{"copies", QByteArray::number(copies)},
                           {"multiple-document-handling", "separate-documents-uncollated-copies"},
                           {"Collate", "False"}};
  }
  return options;
}

bool TQPrinterDevice::QueueStopped()
{
  const std::optional<QString> reason = StoppedQueueReason(FPrinter.printerName());
  if (reason)
    FLastError = LangMsg(&TGLang::sMsgQueueStopped) + *reason;
  return reason.has_value();
}

bool TQPrinterDevice::Submit()
{
  const QString queue = FPrinter.printerName();
  // A stopped queue would keep the job unprinted: read once per job, after the pages were drawn.
  if (QueueStopped())
    return false;
  if (SubmitPdfJob(queue, FPrinter.docName(), FSpool->Document(), JobOptions(), FLastError) > 0)
    return true;
  // A queue that failed is asked about afresh next time.
  FQueues.erase(queue);
  return false;
}
