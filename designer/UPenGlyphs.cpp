/*
 * Draws the list pictures: each glyph is painted once onto a transparent 32-pixel square pixmap,
 * which becomes the icon.
 */
#include "designer/UPenGlyphs.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

#include "elements/UPenDraw.h"

namespace {

constexpr int KSize = 32;
constexpr int KPen = 2;

QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
  QPixmap pixmap(KSize, KSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  draw(p);
  p.end();
  return QIcon(pixmap);
}

} // namespace

QIcon PenStyleGlyph(int style)
{
  return Drawn([style](QPainter& p) {
    TLinePen pen;
    pen.Width = KPen;
    pen.Style = style;
    // Across the middle, x 2 to 30 at y 16; the identity transform leaves the pen unscaled.
    DrawPenLine(&p, QPoint(2, KSize / 2), QPoint(KSize - 2, KSize / 2), pen, QTransform());
  });
}

QIcon ShapeGlyph(int shape)
{
  return Drawn([shape](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, KPen));
    const QRectF box(4, 7, KSize - 8, KSize - 14);
    // Shape 1 is rounded, 2 an ellipse, any other value a plain rectangle.
    if (shape == 1)
      p.drawRoundedRect(box, 5, 5);
    else if (shape == 2)
      p.drawEllipse(box);
    else
      p.drawRect(box);
  });
}
