/*
 * Keeps the process's progress reporter as one unowned pointer, null until set.
 */
#include "model/UPrintProgress.h"

namespace {

TPrintProgress* gProgress = nullptr;

} // namespace

TPrintProgress* ProcessPrintProgress()
{
  return gProgress;
}

void SetProcessPrintProgress(TPrintProgress* progress)
{
  gProgress = progress;
}
