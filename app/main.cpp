#include <QGuiApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <exception>

#include "workflows/UProgramBlock.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "ui/ULabelFileWait.h"
#include "ui/UPrintProgress.h"
#include "ui/UQPrinterDevice.h"
#include "ui/UUserMessages.h"
#include "ui/UVantrelApplication.h"
#include "platform/UError.h"
#include "platform/UProcessHeap.h"
#include "platform/UQuitSignals.h"

namespace {

// A start-up failure is told on standard error, and in a message box where there is a screen for one;
// it may come before the settings object exists.
void ReportStartUpFailure(const std::exception& e)
{
  const auto* own = dynamic_cast<const EVantrelError*>(&e);
  const QString text = own ? own->Message() : QString::fromLocal8Bit(e.what());
  std::fprintf(stderr, "vantrel: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
    return;
  if (gSet)
    gSet->HandleException(e);
  else
    ShowMsgBox(text, QString());
}

} // namespace

int main(int argc, char** argv)
{
  KeepHeapAcrossPages();
  // A file that reaches the size limit is a failed write like a full disk, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  TVantrelApplication app(argc, argv);
  TVantrelApplication::setApplicationName("Vantrel");
  InstallUserMessages();
  InstallProcessPrinter();
  InstallPrintProgress();
  InstallLabelFileWait();
  QuitOnTerminationSignals();
  const QStringList args = TVantrelApplication::arguments().mid(1);
  TProgramBlock program;
  try {
    program.StartUp(args);
  } catch (const std::exception& e) {
    ReportStartUpFailure(e);
    return 1;
  }
  const int result = program.Exec();
  program.ShutDown();
  return result;
}
