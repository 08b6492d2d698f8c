// barcode-png pdf417 TEXT OUT.png [dpi=300] [module=N] [height=N] [columns=0..30] [rows=0|3..90]
//   [level=auto|0..8] [compaction=auto|text|numeric|binary] [aspect=RATIO] [encoding=CODEPAGE]
//   [rotation=0|90|180|270]
#include <QMap>

#include "BarcodePng.h"
#include "barcode/UBarcode2DView.h"
#include "barcode/UPDF417Properties.h"
#include "model/ULength.h"
#include "platform/UError.h"

namespace {

// Two light modules as for the other kinds, plus the standard's own margin of two modules.
constexpr int QuietModules = 2 + 2;

// Lowercase compaction names; the option is lowercased before both the check and the lookup.
const QMap<QString, PDF417CompactionMode>& CompactionNames()
{
  static const QMap<QString, PDF417CompactionMode> names{
    {"auto", PDF417CompactionMode::AutoCompaction}, {"text", PDF417CompactionMode::TextComp},
    {"numeric", PDF417CompactionMode::Numeric}, {"binary", PDF417CompactionMode::Binary},
  };
  return names;
}

// "auto" or a level 0..8, as the stored ordinal; -1 for anything else.
int LevelOrdinal(const QString& level)
{
  // For example, "auto" gives 0, "3" gives 4, and "9" or "x" gives -1; the shift by one makes room
  // for auto as ordinal 0.
  if (level == "auto")
    return 0;
  bool ok = false;
  const int n = level.toInt(&ok);
  return ok && n >= 0 && n <= 8 ? n + 1 : -1;
}

const char* const UsageText = "pdf417 TEXT OUT.png [dpi=300] [module=N] [height=N] [columns=0..30] [rows=0|3..90] "
                              "[level=auto|0..8] [compaction=auto|text|numeric|binary] [aspect=RATIO] "
                              "[encoding=CODEPAGE] [rotation=0|90|180|270]";

// Sets the bar type before casting its properties, since a reference dynamic_cast needs them to
// match. The caller turns an EVantrelError from any step here into a failure message.
void Configure(TfrxBarcode2DView& view, const TBarcodePngArgs& a, int module, int height, int level)
{
  view.SetBarType(TfrxBarcode2DType::bcCodePDF417);
  view.SetShowText(false);
  auto& options = dynamic_cast<TfrxPDF417Properties&>(*view.BarProperties());
  options.SetPixelWidth(module);
  options.SetPixelHeight(height);
  options.SetAspectRatio(a.Option("aspect", "0.5").toDouble());
  options.SetColumns(a.Option("columns", "0").toInt());
  options.SetRows(a.Option("rows", "0").toInt());
  // The ordinal from LevelOrdinal, already checked to be 0..9.
  options.SetErrorCorrection(static_cast<PDF417ErrorCorrection>(level));
  options.SetCompactionMode(CompactionNames().value(a.Option("compaction", "auto").toLower()));
  options.SetCodePage(a.Option("encoding", "437").toInt());
  // Four modules per side, in dots: with module=4 that is 16.
  view.SetQuietZone(QuietModules * module);
  view.SetRotation(a.Option("rotation", "0").toInt());
  view.SetText(a.Positional[0]);
}

int RunPdf417(const QStringList& args)
{
  const TBarcodePngArgs a = ParseBarcodePngArgs(args);
  if (a.Positional.size() != 2)
    return Fail(QString("usage: barcode-png ") + UsageText);
  const int dpi = a.Option("dpi", "300").toInt();
  // A module of about 0.33 mm unless given in dots; rows four modules high.
  const int module = a.Option("module", QString::number(TLength::FromMM(0.33).ToDots(qMax(1, dpi)))).toInt();
  // For example, module=4 gives rows 16 dots high unless height is given.
  const int height = a.Option("height", QString::number(4 * module)).toInt();
  const int level = LevelOrdinal(a.Option("level", "auto").toLower());
  // Compaction is checked here by name, so Configure's lookup never falls back to the map's
  // default value.
  if (dpi <= 0 || module <= 0 || height <= 0 || level < 0 || !CompactionNames().contains(a.Option("compaction", "auto").toLower()))
    return Fail("bad option value");

  TfrxBarcode2DView view;
  try {
    Configure(view, a, module, height, level);
  } catch (const EVantrelError& e) {
    return Fail(e.Message());
  }
  // Reached only when Configure did not throw.
  return SaveViewPng(view, dpi, a.Positional[1]);
}

const bool reg = RegisterBarcodePngKind("pdf417", UsageText, &RunPdf417);

} // namespace
