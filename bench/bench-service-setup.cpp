// Prepares the real print path for bench/print-service-cups.sh: a program folder whose settings start
// the print service at start-up on a given port, and the bench label with its rows in the file.
//   bench-service-setup <program folder> <port> <label file> <rows>
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <exception>

#include "bench/BenchLabel.h"
#include "elements/UElementClasses.h"
#include "formats/UDataTable.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  bool portRead = false;
  bool rowsRead = false;
  const int port = args.size() == 5 ? args[2].toInt(&portRead) : 0;
  const int rows = args.size() == 5 ? args[4].toInt(&rowsRead) : 0;
  if (!portRead || !rowsRead || rows < 1) {
    std::fputs("usage: bench-service-setup <program folder> <port> <label file> <rows>\n", stderr);
    return 2;
  }
  try {
    const QDir folder(args[1]);
    TGSET settings(folder.filePath(QStringLiteral("Setting.ini")), folder.filePath(QStringLiteral("LastFiles.ini")));
    settings.AutoRun = QStringLiteral("1");
    settings.SvrPort = port;
    settings.FirstRun = 0;
    settings.WriteSetting();
    RegisterElementClasses();
    TDataTable table;
    TLabelPrint doc;
    if (!FillBenchLabel(doc, table, rows)) {
      std::fputs("text or barcode element class not registered\n", stderr);
      return 1;
    }
    doc.SaveToFile(args[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
