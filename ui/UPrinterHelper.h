#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class QIODevice;
class QPageLayout;
class QPrinter;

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
// What CUPS says of one queue, read in one look-up of the queue (no printer list, no PPD).
struct TQueueInfo {
  QString Description;
  int Dpi{300};
  int MaxCopies{1};
};
// Nullopt for an unknown queue or when no server answers.
std::optional<TQueueInfo> ReadQueueInfo(const QString& name);

// Why CUPS holds the queue's jobs: for a stopped queue (paused, or stopped by a device that failed) its
// state reasons and message; nothing while it prints, for an unknown queue or when no server answers.
std::optional<QString> StoppedQueueReason(const QString& queue);

using TJobOptions = QList<std::pair<QByteArray, QByteArray>>;
// Sends a finished PDF to the queue as one job with the given options: the job id, or 0 when CUPS
// refused or lost the job (error then holds CUPS' message, and no job is left behind).
int SubmitPdfJob(const QString& queue, const QString& title, QIODevice& pdf, const TJobOptions& options,
                 QString& error);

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
QPageLayout CustomPaperLayout(int width, int length, int orientation);
void SetPrinterCustomPaper(QPrinter& printer, int width, int length, int orientation);
void SetPrinterCustomPaper(int width, int length, int orientation);
QString GetCurrentPrinterName();
// Stores the printer's paper, orientation and copies as the user's defaults of its queue.
void SavePrinterDefaults(const QPrinter& printer);
// The copy limit the queue reports; 1 when it reports none or the queue is unknown.
int GetPrinterMaxCopies(const QString& name);
