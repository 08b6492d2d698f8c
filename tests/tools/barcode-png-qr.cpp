// barcode-png qr TEXT OUT.png [dpi=300] [module=N] [level=L|M|Q|H] [version=N] [encoding=NAME] [gs1=0|1]
//   [rotation=0|90|180|270]
#include <QMap>

#include "BarcodePng.h"
#include "barcode/UBarcode2DView.h"
#include "barcode/UBarcodeQR.h"
#include "barcode/UQRProperties.h"
#include "model/ULength.h"

namespace {

// Light modules on every side, as the symbology asks.
constexpr int QuietModules = 4;

// Names for the encoding option, matched after lowercasing; "gs1" is also what gs1=1 selects.
const QMap<QString, TQRCodeEncoding>& EncodingNames()
{
  static const QMap<QString, TQRCodeEncoding> names{
    {"auto", TQRCodeEncoding::qrAuto}, {"numeric", TQRCodeEncoding::qrNumeric},
    {"alphanumeric", TQRCodeEncoding::qrAlphanumeric}, {"iso88591", TQRCodeEncoding::qrISO88591},
    {"utf8", TQRCodeEncoding::qrUTF8NoBOM}, {"utf8bom", TQRCodeEncoding::qrUTF8BOM},
    {"shift_jis", TQRCodeEncoding::qrShift_JIS}, {"gs1", TQRCodeEncoding::qrGS1QR},
  };
  return names;
}

int RunQr(const QStringList& args)
{
  const TBarcodePngArgs a = ParseBarcodePngArgs(args);
  if (a.Positional.size() != 2)
    return Fail("usage: barcode-png qr TEXT OUT.png [dpi=300] [module=N] [level=L|M|Q|H] [version=N] "
                "[encoding=auto|numeric|alphanumeric|iso88591|utf8|utf8bom|shift_jis|gs1] [gs1=0|1] "
                "[rotation=0|90|180|270]");
  const int dpi = a.Option("dpi", "300").toInt();
  // A module of about 0.5 mm unless given in dots.
  const int module = a.Option("module", QString::number(TLength::FromMM(0.5).ToDots(qMax(1, dpi)))).toInt();
  // The level letter's position is its ordinal: "q" is upper-cased to Q, index 2, and an unknown
  // letter gives -1 and fails below.
  const int level = QStringLiteral("LMQH").indexOf(a.Option("level", "L").toUpper());
  // 0 is let through as well as the versions 1..40.
  const int version = a.Option("version", "0").toInt();
  // gs1=1 overrides any encoding option.
  const QString encodingName = a.Option("gs1", "0") == "1" ? "gs1" : a.Option("encoding", "auto").toLower();
  if (dpi <= 0 || module <= 0 || level < 0 || version < 0 || version > 40 || !EncodingNames().contains(encodingName))
    return Fail("bad option value");

  TfrxBarcode2DView view;
  view.SetBarType(TfrxBarcode2DType::bcCodeQR);
  view.SetShowText(false);
  auto& options = dynamic_cast<TfrxQRProperties&>(*view.BarProperties());
  options.SetEncoding(EncodingNames().value(encodingName));
  options.SetErrorLevels(static_cast<TQRErrorLevels>(level));
  // Here the module count itself is passed, to the QR properties rather than to the view as the
  // other kinds do.
  options.SetQuietZone(QuietModules);
  options.SetVersion(version);
  // The module size is set on the QR barcode object itself, reached by a reference dynamic_cast
  // that throws std::bad_cast if the view holds another barcode.
  dynamic_cast<TfrxBarcodeQR&>(view.BarCode()).SetPixelSize(module);
  view.SetRotation(a.Option("rotation", "0").toInt());
  view.SetText(a.Positional[0]);
  // Any ErrorText set by SetText ends the run before a file is written.
  if (!view.ErrorText().isEmpty())
    return Fail(view.ErrorText());

  return SaveViewPng(view, dpi, a.Positional[1]);
}

const bool reg = RegisterBarcodePngKind("qr", "qr TEXT OUT.png [dpi=300] [module=N] [level=L|M|Q|H] [version=N] "
                                              "[encoding=NAME] [gs1=0|1] [rotation=0|90|180|270]", &RunQr);

} // namespace
