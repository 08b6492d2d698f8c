#include "ui/UPrinterDialogs.h"

#include <QPageSetupDialog>
#include <QPrinter>

#include "ui/UPrinterHelper.h"

bool EditPrinterDefaults(QWidget* owner)
{
  // The queue's settings (paper, orientation), not a print dialog: nothing is printed from here.
  QPageSetupDialog dialog(&ProcessPrinter(), owner);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  SavePrinterDefaults(ProcessPrinter());
  return true;
}
