/*
 * Stores the process-wide wait; it stays null until the setter installs one.
 */
#include "model/ULabelFileWait.h"

namespace {

TLabelFileWait* gWait = nullptr;

} // namespace

TLabelFileWait* ProcessLabelFileWait()
{
  return gWait;
}

void SetProcessLabelFileWait(TLabelFileWait* wait)
{
  gWait = wait;
}
