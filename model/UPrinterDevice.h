#pragma once

#include <QString>
#include <QStringList>

class QPainter;

// Where the print job sends its pages: the process's printer in the program, a recorder in tests.
// The job chooses the printer and paper, then draws one document of label cells in device dots.
class TPrinterDevice {
public:
  virtual ~TPrinterDevice() = default;

  // The installed printers, read afresh; the default one; one by exact name (false when there is
  // no such printer, which leaves the choice as it was).
  virtual QStringList PrinterNames() = 0;
  // Whether a printer of exactly that name is installed; a device may answer from what it already
  // knows, since a printer that has gone since fails its next document anyway.
  virtual bool HasPrinter(const QString& name) { return PrinterNames().contains(name); }
  virtual void SelectDefault() = 0;
  virtual bool SelectPrinter(const QString& name) = 0;

  // The chosen printer.
  virtual QString DeviceName() const = 0;
  virtual QString Description() const = 0;
  virtual int MaxCopies() const = 0;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // Sizes in tenths of a millimetre; orientation 1 portrait, 2 landscape.
  virtual void SetCustomPaper(int width, int length, int orientation) = 0;
  virtual void SetTitle(const QString& title) = 0;
  virtual void SetCopies(int copies) = 0;
  virtual int Copies() const = 0;

  // One document; each step reports whether the printer took it. The canvas draws in device dots.
  virtual bool BeginDoc() = 0;
  virtual QPainter* Canvas() = 0;
  virtual bool NewPage() = 0;
  virtual void Abort() = 0;
  virtual bool EndDoc() = 0;
  // Why the last document failed, as the printing system said it; empty when it gave no reason.
  virtual QString LastError() const { return QString(); }
};

// The device every print road uses: the process's printer unless one was set; not owned. The
// process's printer is what start-up installed; printing with none installed is a program fault
// (std::logic_error).
TPrinterDevice& ProcessPrinterDevice();
// Null restores the process's printer.
void SetProcessPrinterDevice(TPrinterDevice* device);
// Start-up's printer for the whole run: the function gives it, made on first use, since making a
// printer asks the printing system; not owned.
void InstallProcessPrinterDevice(TPrinterDevice& (*device)());
