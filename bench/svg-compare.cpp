// svg-compare FILE...
// Draws every drawing file twice, as Qt's own renderer draws the file and as the program draws it
// (through the drawing filter, and again from the text a label stores), and prints one line a file:
//   alike FILE | differ FILE PIXELS | refused FILE REASON | qt-refused FILE | both-refused FILE REASON
// A file the filter refuses is also tried by Qt, so that what the program refuses and Qt draws shows.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "elements/USvgFilter.h"
#include "platform/UBoundedRead.h"

namespace {

// The largest side of the rasters compared, in pixels.
constexpr int KSide = 256;

QImage Drawn(QSvgRenderer& renderer)
{
  QSizeF size = renderer.defaultSize().isEmpty() ? renderer.viewBoxF().size() : QSizeF(renderer.defaultSize());
  if (size.isEmpty())
    size = QSizeF(KSide, KSide);
  size.scale(KSide, KSide, Qt::KeepAspectRatio);
  QImage image(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
  return image;
}

// Pixels whose channels differ by more than one step.
qint64 Differing(const QImage& a, const QImage& b)
{
  if (a.size() != b.size())
    return qint64(a.width()) * a.height();
  qint64 count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1 ||
          std::abs(qBlue(p) - qBlue(q)) > 1 || std::abs(qAlpha(p) - qAlpha(q)) > 1)
        ++count;
    }
  return count;
}

QByteArray Compare(const QString& path)
{
  const QByteArray name = path.toLocal8Bit();
  const TFileRead file = ReadRegularFile(path, qsizetype(256) << 20);
  QSvgRenderer qt(path);
  if (!file.Ok())
    return "both-refused " + name + " cannot be read";
  const TSvgFilter filter(file.Bytes);
  if (!filter.Ok())
    return (qt.isValid() ? "refused " : "both-refused ") + name + ' ' + filter.Refusal().toUtf8();
  if (!qt.isValid())
    return "qt-refused " + name;
  // A label stores the drawing's text: drawn again from it, the drawing is the same.
  const TSvgFilter stored(QString::fromUtf8(filter.Text()));
  if (stored.Svg() != filter.Svg())
    return "differ " + name + " stored text draws otherwise";
  QSvgRenderer ours(filter.Svg());
  const qint64 differing = Differing(Drawn(qt), Drawn(ours));
  return differing == 0 ? "alike " + name : "differ " + name + ' ' + QByteArray::number(differing);
}

} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's renderer warns of every element it does not draw; the comparison tells what matters.
  qputenv("QT_LOGGING_RULES", "qt.svg=false");
  QGuiApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::printf("%s\n", Compare(QString::fromLocal8Bit(argv[i])).constData());
    std::fflush(stdout);
  }
  return 0;
}
