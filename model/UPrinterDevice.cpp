/*
 * Finds the process's printer device. A device given to SetProcessPrinterDevice comes first;
 * otherwise the function installed at start-up supplies one; with neither, the call throws.
 */
#include "model/UPrinterDevice.h"

#include <stdexcept>

namespace {

TPrinterDevice* gDevice = nullptr;
TPrinterDevice& (*gProcessDevice)() = nullptr;

} // namespace

TPrinterDevice& ProcessPrinterDevice()
{
  if (gDevice)
    return *gDevice;
  if (!gProcessDevice)
    throw std::logic_error("no printer device was installed at start-up");
  return gProcessDevice();
}

void SetProcessPrinterDevice(TPrinterDevice* device)
{
  gDevice = device;
}

void InstallProcessPrinterDevice(TPrinterDevice& (*device)())
{
  gProcessDevice = device;
}
