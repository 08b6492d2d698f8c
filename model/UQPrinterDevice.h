#pragma once

#include <QPainter>
#include <memory>

#include "model/UPrinterDevice.h"

class QPrinter;

// A QPrinter as the print job's device: a CUPS queue chosen by name, or a PDF file when the printer
// was given with an output file (then the choice of queue stays with that file).
class TQPrinterDevice : public TPrinterDevice {
public:
  explicit TQPrinterDevice(QPrinter& printer);
  ~TQPrinterDevice() override;

  QStringList PrinterNames() override;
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

private:
  bool ToFile() const;
  bool QueueStillThere() const;

  QPrinter& FPrinter;
  std::unique_ptr<QPainter> FPainter;
};
