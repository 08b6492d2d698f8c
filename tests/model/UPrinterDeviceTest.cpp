#include <gtest/gtest.h>
#include <stdexcept>

#include "URecordingPrinterDevice.h"
#include "model/UPrinterDevice.h"

// The model's tests install no printer: printing then is a program fault, not a silent default. A
// device set for a while is used, and clearing it goes back to what start-up installed.
TEST(UPrinterDevice, ASetDeviceIsUsedUntilClearedAndNoPrinterInstalledIsAFault)
{
  EXPECT_THROW(ProcessPrinterDevice(), std::logic_error);
  TRecordingPrinterDevice device;
  SetProcessPrinterDevice(&device);
  EXPECT_EQ(&ProcessPrinterDevice(), &device);
  SetProcessPrinterDevice(nullptr);
  EXPECT_THROW(ProcessPrinterDevice(), std::logic_error);
}
