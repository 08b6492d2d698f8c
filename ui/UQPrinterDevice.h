#pragma once

#include <QPageLayout>
#include <QPainter>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "model/UPrinterDevice.h"
#include "ui/UPrinterHelper.h"

class QPdfWriter;
class QPrinter;
class TPdfSpool;

// A QPrinter's choice of queue, resolution, paper and copies as the print job's device. Every document
// is written as a PDF of the label's exact size: into the printer's output file when it was given one
// (then the choice of queue stays with that file), else into a spool file that the device submits to
// the CUPS queue itself at the end, with the page size, no scaling and uncollated copies, so that a job
// CUPS refuses or loses is a failed document.
class TQPrinterDevice : public TPrinterDevice {
public:
  explicit TQPrinterDevice(QPrinter& printer);
  ~TQPrinterDevice() override;

  QStringList PrinterNames() override;
  bool HasPrinter(const QString& name) override;
  void SelectDefault() override;
  bool SelectPrinter(const QString& name) override;
  QString DeviceName() const override;
  QString Description() const override;
  int MaxCopies() const override;
  int DpiX() const override;
  int DpiY() const override;
  void SetCustomPaper(int width, int length, int orientation) override;
  void SetTitle(const QString& title) override;
  void SetCopies(int copies) override;
  int Copies() const override;
  bool BeginDoc() override;
  QPainter* Canvas() override { return FPainter.get(); }
  bool NewPage() override;
  void Abort() override;
  bool EndDoc() override;
  QString LastError() const override { return FLastError; }
  // A document's spool leaves its disk the reserve free (5% of the disk, at most 256 MiB) and stops with
  // a printer error before it would take more. Tests give a disk of this much free space at the job's
  // start, and a reserve of their own, so that the stop does not hang on the machine's disk.
  void SetSpoolDisk(qint64 free, qint64 reserve)
  {
    FSpoolDiskFree = free;
    FSpoolReserve = reserve;
  }

private:
  bool ToFile() const;
  // What CUPS said of the queue, asked once per queue for the device's life; null when unknown.
  const TQueueInfo* Queue(const QString& name) const;
  QPageLayout Paper() const;
  TJobOptions JobOptions() const;
  // A queue that CUPS holds stopped takes no job of ours: true, with the reason as the last error.
  bool QueueStopped();
  bool Submit();
  void CloseDoc();

  QPrinter& FPrinter;
  // The paper the job asked for: a queue's printer may have matched it to a size of its own.
  std::optional<QPageLayout> FPaper;
  mutable std::map<QString, TQueueInfo> FQueues;
  std::unique_ptr<TPdfSpool> FSpool;
  std::unique_ptr<QPdfWriter> FWriter;
  std::unique_ptr<QPainter> FPainter;
  QString FLastError;
  qint64 FSpoolDiskFree{-1};
  qint64 FSpoolReserve{-1};
};

// Makes the process's QPrinter the device every print road uses, made when first printed on; start-up
// calls it once.
void InstallProcessPrinter();
