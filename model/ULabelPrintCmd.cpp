/*
 * Builds the printer command text for the label: a header with the DPI and the paper height in
 * dots, the page width and fixed speed, contrast and gap-sensing lines, then each item's commands,
 * then FORM and PRINT, every line ending in CR LF.
 */
#include "model/ULabelPrint.h"

#include <cmath>

namespace {

constexpr double KMMPerInch = 25.4;
const QString KCrLf = QStringLiteral("\r\n");

} // namespace

QString TLabelPrint::ConvertToCmd() const
{
  const double d = FDPI;
  QString sb;
  // Dots are DPI × millimetres / 25.4; a 40 mm paper at 200 DPI gives 314.96, which RoundDots
  // turns into whole dots.
  sb += QStringLiteral("! 0 %1 %1 %2 1").arg(FDPI).arg(RoundDots(d * FPaperHeight.ToMM() / KMMPerInch)) + KCrLf;
  sb += QStringLiteral("PAGE-WIDTH %1").arg(RoundDots(d * FPaperWidth.ToMM() / KMMPerInch)) + KCrLf;
  sb += QStringLiteral("SPEED 1") + KCrLf;
  sb += QStringLiteral("CONTRAST 3") + KCrLf;
  sb += QStringLiteral("GAP-SENSE") + KCrLf;
  const auto dx = static_cast<float>(d / KMMPerInch);
  for (const auto& item : FItems)
    item->ConvertToCmd(sb, dx, FLeft, FTop);
  sb += QStringLiteral("FORM") + KCrLf;
  sb += QStringLiteral("PRINT") + KCrLf;
  return sb;
}
