#include <QApplication>
#include <gtest/gtest.h>

#ifdef VANTREL_TEST_USER_MESSAGES
#include "ui/UUserMessages.h"
#endif
#ifdef VANTREL_TEST_PRINTER
#include "ui/UQPrinterDevice.h"
#endif

int main(int argc, char** argv)
{
  // Test discovery runs the binary at build time without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#ifdef VANTREL_TEST_USER_MESSAGES
  InstallUserMessages();
#endif
#ifdef VANTREL_TEST_PRINTER
  InstallProcessPrinter();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
