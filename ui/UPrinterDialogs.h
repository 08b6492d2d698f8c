#pragma once

class QWidget;

// The page setup of the process's printer (paper, orientation); a confirmed choice becomes the user's default of that
// queue (lpoptions). False when cancelled; throws EVantrelError when the queue cannot be stored.
bool EditPrinterDefaults(QWidget* owner);
