// barcode-png linear TYPE TEXT OUT.png [dpi=300] [module=N] [height=MM] [rotation=0|90|180|270] [checksum=0|1]
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "BarcodePng.h"
#include "barcode/ULinearBarcode.h"
#include "barcode/ULinearBarcodeDraw.h"
#include "model/ULength.h"
#include "platform/UError.h"

namespace {

// Quiet zone on every side, in narrow modules.
constexpr int QuietModules = 12;

int RunLinear(const QStringList& args)
{
  const TBarcodePngArgs a = ParseBarcodePngArgs(args);
  if (a.Positional.size() != 3)
    return Fail("usage: barcode-png linear TYPE TEXT OUT.png [dpi=300] [module=N] [height=MM] [rotation=0|90|180|270] [checksum=0|1]");
  bool ok = false;
  // TYPE must parse as an integer below BarcodeTypeCount before it is cast to the enum.
  const int type = a.Positional[0].toInt(&ok);
  if (!ok || type < 0 || type >= BarcodeTypeCount)
    return Fail("TYPE must be 0 to 24");
  const int dpi = a.Option("dpi", "300").toInt();
  // A narrow module of about 0.33 mm unless given in dots.
  const int module = a.Option("module", QString::number(qMax(2, static_cast<int>(TLength::FromMM(0.33).ToDots(dpi))))).toInt();
  // Height is given in millimetres, default 15, and converted to dots at the chosen resolution.
  const int height = static_cast<int>(TLength::FromMM(a.Option("height", "15").toDouble()).ToDots(dpi));
  const int rotation = a.Option("rotation", "0").toInt();
  // Only 0, 90, 180 and 270 pass these three rotation tests.
  if (dpi <= 0 || module <= 0 || height <= 0 || rotation % 90 != 0 || rotation < 0 || rotation > 270)
    return Fail("bad option value");

  TfrxBarcode barcode;
  barcode.SetTyp(static_cast<TfrxBarcodeType>(type));
  barcode.SetText(a.Positional[1].toUtf8());
  barcode.SetChecksum(a.Option("checksum", "1") == "1");
  barcode.SetAngle(rotation);
  try {
    // GetWidth counts narrow modules; for example, 95 modules at module=3 give 285 dots of bars.
    const int length = barcode.GetWidth() * module;
    const bool vertical = rotation == 90 || rotation == 270;
    // At 90 or 270 degrees the bar rectangle is turned, so its width and height swap.
    const QRect bars = vertical ? QRect(0, 0, height, length) : QRect(0, 0, length, height);
    const int quiet = QuietModules * module;
    // For example, 285x177 dots of bars with module=3 get 36 dots of quiet zone per side, giving a
    // 357x249 image.
    QImage image(bars.size() + QSize(2 * quiet, 2 * quiet), QImage::Format_RGB32);
    // 300 dpi divided by 0.0254 m per inch gives 11811 dots per metre, so viewers see the real
    // size.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    TLinearBarcodeDraw::DrawBarcode(barcode, painter, bars.translated(quiet, quiet), false);
    painter.end();
    if (!image.save(a.Positional[2], "PNG"))
      return Fail("cannot write " + a.Positional[2]);
  } catch (const EVantrelError& e) {
    return Fail(e.Message());
  }
  // TextReal's bytes go to standard output only after the image was written.
  std::printf("%s\n", barcode.TextReal().constData());
  return 0;
}

const bool reg = RegisterBarcodePngKind("linear", "linear TYPE TEXT OUT.png [dpi=300] [module=N] [height=MM] [rotation=0|90|180|270] [checksum=0|1]", &RunLinear);

} // namespace
