// label-print LABEL.mpt OUT.pdf RECORDS [stop-after-handover]
// Prints RECORDS records of a label file through the print job into the PDF file OUT.pdf (written whole
// or not at all, as a printer is given a whole job) and then saves the label file, holding the label
// file's lock from the read to the save, as the print service does. With "stop-after-handover" the program is killed right after the job was handed over, before
// the label is saved: the moment in which a kill must not let the next print repeat a serial.
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QPrinter>
#include <csignal>
#include <cstdio>
#include <exception>

#include "elements/UElementClasses.h"
#include "model/ULabelFileLock.h"
#include "model/ULabelPrint.h"
#include "ui/UQPrinterDevice.h"

namespace {

class THandOverDevice : public TQPrinterDevice {
public:
  THandOverDevice(QPrinter& printer, bool stop) : TQPrinterDevice(printer), FStop(stop) {}
  bool EndDoc() override
  {
    const bool done = TQPrinterDevice::EndDoc();
    if (done && FStop)
      std::raise(SIGKILL);
    return done;
  }

private:
  bool FStop;
};

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: label-print LABEL.mpt OUT.pdf RECORDS [stop-after-handover]\n");
    return 2;
  }
  RegisterElementClasses();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(args.at(1));
  printer.setResolution(300);
  THandOverDevice device(printer, args.value(3) == QLatin1String("stop-after-handover"));
  SetProcessPrinterDevice(&device);
  try {
    const TLabelFileLock lock(args.at(0));
    TLabelPrint doc;
    doc.LoadFromFile(args.at(0));
    doc.Print(1, args.at(2).toLongLong(), true, 0, QDate::currentDate(), false);
    doc.SaveToFile(args.at(0));
    SetProcessPrinterDevice(nullptr);
    return 0;
  } catch (const std::exception& e) {
    SetProcessPrinterDevice(nullptr);
    std::fprintf(stderr, "label-print: %s\n", e.what());
    return 1;
  }
}
