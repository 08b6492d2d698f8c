#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The process's printer over CUPS: the one printer object that the print job selects and that the
// paper setup and preview read. Its choice of queue, resolution, paper and orientation lasts until
// changed; a queue's own defaults come from CUPS (and the user's lpoptions).
QPrinter& ProcessPrinter();

// Installed queues, read afresh from the CUPS server (CUPS_SERVER); none without a server.
QStringList PrinterNames();
QString DefaultPrinterName();
// Makes the named queue the printer's (the process's) at its default resolution; false for an
// unknown name, which leaves the printer as it was.
bool SelectPrinter(QPrinter& printer, const QString& name);
bool SelectPrinter(const QString& name);
// The queue's description as CUPS shows it; empty for an unknown name.
QString PrinterDescription(const QString& name);
// The queue's default resolution in dots per inch; 300 when the queue reports none.
int PrinterDefaultResolution(const QString& name);

int PrinterDpiX();
int PrinterDpiY();
// Millimetres in dots of the process's printer, not rounded.
double MmToPrinterDotsX(double mm);
double MmToPrinterDotsY(double mm);
// Paper of width by length tenths of a millimetre, matched exactly (never snapped to a standard
// size), without margins; orientation 1 portrait, 2 landscape.
void SetPrinterCustomPaper(QPrinter& printer, int width, int length, int orientation);
void SetPrinterCustomPaper(int width, int length, int orientation);
QString GetCurrentPrinterName();
// The page setup of the process's printer (paper, orientation); a confirmed choice becomes the user's default of that
// queue (lpoptions). False when cancelled; throws EVantrelError when the queue cannot be stored.
bool EditPrinterDefaults(QWidget* owner);
// Stores the printer's paper, orientation and copies as the user's defaults of its queue.
void SavePrinterDefaults(const QPrinter& printer);
// The copy limit the queue reports; 1 when it reports none or the queue is unknown.
int GetPrinterMaxCopies(const QString& name);
