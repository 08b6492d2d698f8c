#pragma once

#include <cstdint>

// What a print job shows of itself while it runs, and how the user stops it: start-up installs the
// program's own, which shows a long job's progress with a way to cancel it. Without one, a job runs to
// its end.
class TPrintProgress {
public:
  virtual ~TPrintProgress() = default;
  // A job of this many labels starts.
  virtual void Begin(uint64_t labels) = 0;
  // Called as labels are drawn, often; false when the user cancelled the job.
  virtual bool Step(uint64_t done) = 0;
  // The job ended, whichever way.
  virtual void End() = 0;
};

// Null (the default) shows nothing; not owned.
TPrintProgress* ProcessPrintProgress();
void SetProcessPrintProgress(TPrintProgress* progress);
