// barcode-png datamatrix TEXT OUT.png [dpi=300] [module=N] [size=0..30] [encodation=NAME] [gs1=0|1]
//   [encoding=CODEPAGE] [rotation=0|90|180|270]
#include <QMap>

#include "BarcodePng.h"
#include "barcode/UBarcode2DView.h"
#include "barcode/UDataMatrixProperties.h"
#include "model/ULength.h"

namespace {

// Light modules on every side: readers need them to find the finder pattern.
constexpr int QuietModules = 2;

// Lowercase encodation names for the option, which is lowercased before lookup, so "C40" also
// matches.
const QMap<QString, DatamatrixEncoding>& EncodationNames()
{
  static const QMap<QString, DatamatrixEncoding> names{
    {"auto", DatamatrixEncoding::Auto}, {"ascii", DatamatrixEncoding::Ascii}, {"c40", DatamatrixEncoding::C40},
    {"text", DatamatrixEncoding::Txt}, {"base256", DatamatrixEncoding::Base256}, {"x12", DatamatrixEncoding::X12},
    {"edifact", DatamatrixEncoding::Edifact},
  };
  return names;
}

int RunDataMatrix(const QStringList& args)
{
  const TBarcodePngArgs a = ParseBarcodePngArgs(args);
  if (a.Positional.size() != 2)
    return Fail("usage: barcode-png datamatrix TEXT OUT.png [dpi=300] [module=N] [size=0..30] "
                "[encodation=auto|ascii|c40|text|base256|x12|edifact] [gs1=0|1] [encoding=CODEPAGE] "
                "[rotation=0|90|180|270]");
  const int dpi = a.Option("dpi", "300").toInt();
  // A module of about 0.5 mm unless given in dots.
  const int module = a.Option("module", QString::number(TLength::FromMM(0.5).ToDots(qMax(1, dpi)))).toInt();
  // Cast straight to DatamatrixSymbolSize below, so 0..30 is its ordinal range.
  const int size = a.Option("size", "0").toInt();
  const QString encodation = a.Option("encodation", "auto").toLower();
  const int codePage = a.Option("encoding", "1251").toInt();
  // A non-numeric dpi, module or size parses as 0 and so fails here, except size, where 0 is
  // allowed.
  if (dpi <= 0 || module <= 0 || size < 0 || size > 30 || !EncodationNames().contains(encodation) || codePage <= 0)
    return Fail("bad option value");

  TfrxBarcode2DView view;
  view.SetBarType(TfrxBarcode2DType::bcCodeDataMatrix);
  view.SetShowText(false);
  // A reference dynamic_cast throws std::bad_cast if the view holds other properties, so
  // SetBarType above must run first.
  auto& options = dynamic_cast<TfrxDataMatrixProperties&>(*view.BarProperties());
  options.SetCodePage(codePage);
  options.SetSymbolSize(static_cast<DatamatrixSymbolSize>(size));
  options.SetEncoding(EncodationNames().value(encodation));
  options.SetPixelSize(module);
  // The view takes this quiet zone in dots: with module=6, 2 modules give 12 dots per side.
  view.SetQuietZone(QuietModules * module);
  view.SetRotation(a.Option("rotation", "0").toInt());
  const QString text = a.Positional[0];
  view.SetText(a.Option("gs1", "0") == "1" ? TfrxBarcodeDataMatrix::GS1Text(text) : text);
  // Encoding problems are read from ErrorText after SetText; a non-empty text ends the run before
  // any file is written.
  if (!view.ErrorText().isEmpty())
    return Fail(view.ErrorText());

  return SaveViewPng(view, dpi, a.Positional[1]);
}

// Registration runs during static initialization, before main looks the kind up; the flag is
// otherwise unused.
const bool reg = RegisterBarcodePngKind("datamatrix", "datamatrix TEXT OUT.png [dpi=300] [module=N] [size=0..30] "
                                                      "[encodation=NAME] [gs1=0|1] [encoding=CODEPAGE] "
                                                      "[rotation=0|90|180|270]", &RunDataMatrix);

} // namespace
