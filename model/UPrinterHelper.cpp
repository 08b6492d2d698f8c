/*
 * Wraps one process-wide high-resolution QPrinter and the CUPS calls around it. Choosing a printer
 * checks the name with QPrinterInfo, then sets the queue's default resolution as read from CUPS.
 * Paper is set as an exact millimetre size with no margins. Copy limits and resolution come from a
 * destination's info through TCupsDest, which frees what it fetched when it goes out of scope.
 * Stored defaults go the other way: TCupsDests loads all destinations, options are added to the
 * matching one, and the whole set is written back.
 */
#include "model/UPrinterHelper.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <cups/cups.h>

#include "model/UError.h"

namespace {

constexpr double KMMPerInch = 25.4;
constexpr int KFallbackDpi = 300;

// A CUPS destination with what its queue supports, released on leaving.
class TCupsDest {
public:
  explicit TCupsDest(const QString& name)
  {
    if (name.isEmpty())
      return;
    // cupsGetNamedDest gives null for an unknown queue; both members then stay null and every
    // lookup below returns null.
    FDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (FDest)
      FInfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, FDest);
  }
  ~TCupsDest()
  {
    if (FInfo)
      cupsFreeDestInfo(FInfo);
    if (FDest)
      cupsFreeDests(1, FDest);
  }
  TCupsDest(const TCupsDest&) = delete;
  TCupsDest& operator=(const TCupsDest&) = delete;

  // Null whenever the destination or its info could not be fetched, so callers fall back to their
  // own values.
  ipp_attribute_t* Supported(const char* option) const
  {
    return FInfo ? cupsFindDestSupported(CUPS_HTTP_DEFAULT, FDest, FInfo, option) : nullptr;
  }
  ipp_attribute_t* Default(const char* option) const
  {
    return FInfo ? cupsFindDestDefault(CUPS_HTTP_DEFAULT, FDest, FInfo, option) : nullptr;
  }

private:
  cups_dest_t* FDest{nullptr};
  cups_dinfo_t* FInfo{nullptr};
};

// All destinations of the user, written back as the user's defaults (lpoptions).
class TCupsDests {
public:
  // Save writes back this same array, so options added to a destination from Find are what gets
  // stored.
  TCupsDests() { FCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &FDests); }
  ~TCupsDests() { cupsFreeDests(FCount, FDests); }
  TCupsDests(const TCupsDests&) = delete;
  TCupsDests& operator=(const TCupsDests&) = delete;

  // The returned destination points into this object's array and is valid only while the object
  // lives.
  cups_dest_t* Find(const QString& name) const { return cupsGetDest(name.toUtf8().constData(), nullptr, FCount, FDests); }
  bool Save() const { return cupsSetDests2(CUPS_HTTP_DEFAULT, FCount, FDests) == 0; }

private:
  cups_dest_t* FDests{nullptr};
  int FCount{0};
};

// cupsAddOption replaces an option of the same name, so repeated saves do not pile up duplicates.
void AddOption(cups_dest_t* dest, const char* name, const QString& value)
{
  dest->num_options = cupsAddOption(name, value.toUtf8().constData(), dest->num_options, &dest->options);
}

// The size as the label asked for it; a queue that snapped it to whole points keeps the points, since
// a millimetre form of those would not round-trip.
QString CustomMediaName(const QPageLayout& layout)
{
  const QPageSize page = layout.pageSize();
  // A page set through SetPrinterCustomPaper keeps millimetre units: 600 by 400 tenths gives
  // Custom.60x40mm, and 625 tenths gives 62.5.
  if (page.definitionUnits() == QPageSize::Millimeter) {
    const QSizeF mm = page.definitionSize();
    return QStringLiteral("Custom.%1x%2mm").arg(mm.width()).arg(mm.height());
  }
  const QSize pt = page.sizePoints();
  return QStringLiteral("Custom.%1x%2").arg(pt.width()).arg(pt.height());
}

} // namespace

QPrinter& ProcessPrinter()
{
  // A function-local static, made on first call; every helper here without a printer argument uses
  // this one object.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

QStringList PrinterNames()
{
  return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
  return QPrinterInfo::defaultPrinterName();
}

bool SelectPrinter(QPrinter& printer, const QString& name)
{
  // An empty name is rejected before the lookup; an unknown one leaves the printer's queue and
  // resolution untouched.
  if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
    return false;
  printer.setPrinterName(name);
  // Qt reports 1200 dpi unless told; cells are drawn at the queue's own resolution.
  printer.setResolution(PrinterDefaultResolution(name));
  return printer.printerName() == name;
}

bool SelectPrinter(const QString& name)
{
  return SelectPrinter(ProcessPrinter(), name);
}

QString PrinterDescription(const QString& name)
{
  return QPrinterInfo::printerInfo(name).description();
}

int PrinterDefaultResolution(const QString& name)
{
  const TCupsDest dest(name);
  // Reads the queue's default resolution, not its supported list; the value may be given per
  // centimetre.
  ipp_attribute_t* attr = dest.Default("printer-resolution");
  if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
    return KFallbackDpi;
  int yres = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  // Only the horizontal resolution is used; the vertical value is read and then ignored.
  const int xres = ippGetResolution(attr, 0, &yres, &units);
  // Per-centimetre values become per-inch: 118 dots per cm times 2.54 is 299.72, rounded to 300.
  const int dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::nearbyint(xres * 2.54)) : xres;
  // A zero or negative reading also falls back to 300.
  return dpi > 0 ? dpi : KFallbackDpi;
}

int PrinterDpiX()
{
  return ProcessPrinter().logicalDpiX();
}

int PrinterDpiY()
{
  return ProcessPrinter().logicalDpiY();
}

double MmToPrinterDotsX(double mm)
{
  // 10 mm at 300 dpi gives 118.11 dots, and rounding is left to the caller.
  return mm * PrinterDpiX() / KMMPerInch;
}

double MmToPrinterDotsY(double mm)
{
  return mm * PrinterDpiY() / KMMPerInch;
}

void SetPrinterCustomPaper(QPrinter& printer, int width, int length, int orientation)
{
  // Sizes arrive in tenths of a millimetre, so 1000 by 500 becomes a 100 by 50 mm page; ExactMatch
  // stops Qt from snapping it to a nearby standard size.
  const QPageSize size(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  // Any orientation other than 2 is treated as portrait.
  const auto turn = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
  printer.setPageLayout(QPageLayout(size, turn, QMarginsF(), QPageLayout::Millimeter));
  // A full page puts the drawing origin at the sheet's corner rather than at a printable area.
  printer.setFullPage(true);
}

void SetPrinterCustomPaper(int width, int length, int orientation)
{
  SetPrinterCustomPaper(ProcessPrinter(), width, length, orientation);
}

QString GetCurrentPrinterName()
{
  return ProcessPrinter().printerName();
}

bool EditPrinterDefaults(QWidget* owner)
{
  // The queue's settings (paper, orientation), not a print dialog: nothing is printed from here.
  QPageSetupDialog dialog(&ProcessPrinter(), owner);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The printer keeps the dialog's choice even when storing it throws.
  SavePrinterDefaults(ProcessPrinter());
  return true;
}

void SavePrinterDefaults(const QPrinter& printer)
{
  const TCupsDests dests;
  // The queue is looked up by the printer's current name; a name CUPS does not list throws before
  // anything is written.
  cups_dest_t* dest = dests.Find(printer.printerName());
  if (!dest)
    throw EVantrelError(QStringLiteral("无法打开打印机: ") + QString::fromUtf8(cupsLastErrorString()));
  const QPageLayout layout = printer.pageLayout();
  AddOption(dest, "media", CustomMediaName(layout));
  // The IPP values are 3 for portrait and 4 for landscape.
  AddOption(dest, "orientation-requested",
            layout.orientation() == QPageLayout::Landscape ? QStringLiteral("4") : QStringLiteral("3"));
  AddOption(dest, "copies", QString::number(printer.copyCount()));
  // cupsSetDests2 writes the whole destination list; a failure throws with CUPS's last error text.
  if (!dests.Save())
    throw EVantrelError(QStringLiteral("无法复制打印机设置: ") + QString::fromUtf8(cupsLastErrorString()));
}

int GetPrinterMaxCopies(const QString& name)
{
  const TCupsDest dest(name);
  // Takes the upper bound of the supported copies range, so 1-9999 gives 9999; a queue that
  // reports a single value rather than a range gives 1.
  ipp_attribute_t* attr = dest.Supported("copies");
  if (!attr || ippGetValueTag(attr) != IPP_TAG_RANGE)
    return 1;
  int upper = 1;
  ippGetRange(attr, 0, &upper);
  return upper > 1 ? upper : 1;
}
