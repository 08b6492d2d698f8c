/*
 * Dispatches barcode-png to the kind named by its first argument. Each kind's file fills the
 * registry during static initialization, and this file supplies the argument parsing, failure
 * reporting and PNG writing those kinds share.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "BarcodePng.h"
#include "barcode/UBarcode2DView.h"

namespace {

struct TKind {
  QString Usage;
  TBarcodePngRun Run;
};

// A function-local static, so it already exists whenever a kind's static initializer in another
// file first calls in.
QMap<QString, TKind>& Kinds()
{
  static QMap<QString, TKind> kinds;
  return kinds;
}

int Usage()
{
  std::fprintf(stderr, "usage:\n");
  for (const TKind& k : Kinds())
    std::fprintf(stderr, "  barcode-png %s\n", qPrintable(k.Usage));
  return 2;
}

} // namespace

// A duplicate kind replaces the earlier one; true is returned so the call can initialize a static
// flag.
bool RegisterBarcodePngKind(const QString& kind, const QString& usage, TBarcodePngRun run)
{
  Kinds().insert(kind, TKind{usage, run});
  return true;
}

TBarcodePngArgs ParseBarcodePngArgs(const QStringList& args)
{
  TBarcodePngArgs out;
  for (const QString& a : args) {
    const qsizetype eq = a.indexOf('=');
    // An argument counts as an option only after two positionals, so, for example, a TEXT of "a=b"
    // stays positional, and a key with a space is taken as text.
    const bool isOption = eq > 0 && out.Positional.size() >= 2 && !a.left(eq).contains(' ');
    if (isOption)
      out.Options.insert(a.left(eq), a.mid(eq + 1));
    else
      out.Positional << a;
  }
  return out;
}

int Fail(const QString& message)
{
  std::fprintf(stderr, "%s\n", qPrintable(message));
  return 1;
}

int SaveViewPng(TfrxBarcode2DView& view, int dpi, const QString& fileName)
{
  const QRectF bounds = view.GetRealBounds();
  QImage image(static_cast<int>(std::ceil(bounds.width())), static_cast<int>(std::ceil(bounds.height())),
               QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  view.Draw(painter, 1, 1, 0, 0);
  painter.end();
  if (!image.save(fileName, "PNG"))
    return Fail("cannot write " + fileName);
  return 0;
}

int main(int argc, char** argv)
{
  // Text rendering needs a GUI application; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty() || !Kinds().contains(args.first()))
    return Usage();
  const TKind kind = Kinds().value(args.takeFirst());
  return kind.Run(args);
}
