// The one main of the benchmark programs: a GUI application on the offscreen platform, since drawing,
// printing and the windows need one, with the program's heap settings, so print figures are the program's.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/UProcessHeap.h"

int main(int argc, char** argv)
{
  KeepHeapAcrossPages();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
