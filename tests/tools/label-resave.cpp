// label-resave IN.mpt OUT.mpt
// Opens a label file and saves it as the designer does (elements in z-order), so that a file's round trip
// can be checked from the command line. A file that cannot be opened exits 1 with the message.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "elements/UElementClasses.h"
#include "model/ULabelPrint.h"

int main(int argc, char** argv)
{
  // Text elements measure with fonts, which need a GUI application; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: label-resave IN.mpt OUT.mpt\n");
    return 2;
  }
  RegisterElementClasses();
  try {
    TLabelPrint doc;
    doc.LoadFromFile(args.at(0));
    doc.Sort();
    doc.SaveToFile(args.at(1));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "label-resave: %s\n", e.what());
    return 1;
  }
}
