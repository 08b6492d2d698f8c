// label-png LABEL.mpt OUT.png [dpi=N]
// Renders the first label cell of a label file, its tags resolved against the file's own data table at
// its current record and against its SQL source, through the renderer that printing uses, with a
// white margin of 5 mm.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <exception>

#include "elements/UElementClasses.h"
#include "model/ULabelPrint.h"
#include "model/ULabelRender.h"
#include "model/USqlSource.h"

namespace {

constexpr double KMarginMM = 5.0;

int Usage()
{
  std::fprintf(stderr, "usage: label-png LABEL.mpt OUT.png [dpi=N]\n");
  return 2;
}

// The resolution of the label file unless a "dpi=N" argument names another.
int ChosenDpi(const QStringList& args, int fileDpi)
{
  for (const QString& a : args.mid(2)) {
    if (!a.startsWith(QLatin1String("dpi=")))
      continue;
    bool ok = false;
    const int dpi = a.mid(4).toInt(&ok);
    return ok && dpi > 0 ? dpi : -1;
  }
  return fileDpi;
}

QImage WithMargin(const QImage& cell, int margin)
{
  QImage page = TLabelRender::NewImage(cell.size() + QSize(2 * margin, 2 * margin), Qt::white);
  QPainter painter(&page);
  painter.drawImage(QPoint(margin, margin), cell);
  return page;
}

int Render(const QStringList& args)
{
  TLabelPrint doc;
  doc.LoadFromFile(args.at(0));
  const int dpi = ChosenDpi(args, doc.FDPI);
  if (dpi <= 0)
    return Usage();
  const double d = dpi / 25.4;
  const QImage cell = TLabelRender(doc).RenderCell(0, 0, d, d);
  if (cell.isNull()) {
    std::fprintf(stderr, "label-png: the label cell is empty\n");
    return 1;
  }
  const QImage page = WithMargin(cell, static_cast<int>(std::nearbyint(KMarginMM * d)));
  if (!page.save(args.at(1), "PNG")) {
    std::fprintf(stderr, "label-png: cannot write %s\n", qPrintable(args.at(1)));
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  // Text rendering needs a GUI application; no window is ever shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() < 2)
    return Usage();
  RegisterElementClasses();
  SetProcessSqlSource(&ProcessSqlConnection());
  try {
    return Render(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "label-png: %s\n", e.what());
    return 1;
  }
}
