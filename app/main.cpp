#include <QStringList>
#include <exception>

#include "workflows/UProgramBlock.h"
#include "model/UGSet.h"
#include "model/UVantrelApplication.h"
#include "platform/UProcessHeap.h"
#include "platform/UQuitSignals.h"

int main(int argc, char** argv)
{
  KeepHeapAcrossPages();
  TVantrelApplication app(argc, argv);
  TVantrelApplication::setApplicationName("Vantrel");
  QuitOnTerminationSignals();
  const QStringList args = TVantrelApplication::arguments().mid(1);
  TProgramBlock program;
  try {
    program.StartUp(args);
  } catch (const std::exception& e) {
    // Start-up failures (a missing settings database) are reported once; the program then ends.
    if (gSet)
      gSet->HandleException(e);
    return 1;
  }
  const int result = program.Exec();
  program.ShutDown();
  return result;
}
