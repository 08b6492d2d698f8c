#pragma once

#include <QString>

// How a step waits for a label file that another program holds: start-up installs the program's own,
// which keeps the windows alive meanwhile, shows who holds the file and lets the user stop waiting.
// Without one (a tool, a thread other than the windows'), the step sleeps between its looks.
class TLabelFileWait {
public:
  virtual ~TLabelFileWait() = default;
  // A wait for the label file starts.
  virtual void Begin(const QString& labelFile) = 0;
  // Lets up to ms pass while the holder (a line naming it) keeps the file; false when the user
  // stopped waiting or the program is ending.
  virtual bool Pause(const QString& holder, int ms) = 0;
  // The wait ended, whichever way.
  virtual void End() = 0;
};

// Null (the default) sleeps; not owned.
TLabelFileWait* ProcessLabelFileWait();
void SetProcessLabelFileWait(TLabelFileWait* wait);
