/*
 * Paints the small 24-pixel icons of the panel commands by name. A fixed table pairs each name
 * with a painting routine built from a few shared shapes: text lines, a framed block, a letter, a
 * turn arrow, corners and a ring. PanelGlyph searches the table, paints the match onto a fresh
 * transparent pixmap and returns it as an icon; each call paints anew.
 */
#include "designer/UPanelGlyphs.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace {

// Every drawing coordinate below assumes this square size.
constexpr int KSize = 24;

// Three text lines aligned left, centred or right (horizontal), or a block at the top, middle or
// bottom of a frame (vertical).
void Lines(QPainter& p, int align)
{
  // Four 2-pixel rows at y = 4, 9, 14 and 19; centred, the 18-wide row starts at (24 - 18) / 2 =
  // 3.
  const int widths[] = {18, 12, 16, 10};
  for (int i = 0; i < 4; ++i) {
    const int w = widths[i];
    const int x = align == 0 ? 3 : align == 1 ? (KSize - w) / 2 : KSize - 3 - w;
    p.fillRect(x, 4 + i * 5, w, 2, Qt::black);
  }
}

void Block(QPainter& p, int place)
{
  p.drawRect(3, 2, 18, 20);
  // The 6-high block sits 2 pixels inside the top or bottom of the frame (2 to 22), or at 9..15,
  // centred on 12.
  const int y = place == 0 ? 4 : place == 1 ? 9 : 14;
  p.fillRect(7, y, 10, 6, Qt::black);
}

void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline, int degrees)
{
  QFont font("DejaVu Sans");
  font.setPixelSize(16);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  p.setFont(font);
  // Rotating about the centre keeps the letter centred; a negative angle turns positive degrees
  // anticlockwise on screen.
  p.translate(KSize / 2.0, KSize / 2.0);
  p.rotate(-degrees);
  p.drawText(QRectF(-KSize / 2.0, -KSize / 2.0, KSize, KSize), Qt::AlignCenter, text);
}

// A three-quarter circle with an arrow head at its end, turning left (anticlockwise) or right.
void TurnArrow(QPainter& p, bool left)
{
  QPen pen(Qt::black, 2);
  p.setPen(pen);
  const QRectF ring(5, 5, 14, 14);
  // Angles are in sixteenths of a degree; both arcs end at the bottom of the ring, (12, 19), where
  // the arrow head is drawn.
  p.drawArc(ring, left ? 0 : 180 * 16, left ? 270 * 16 : -270 * 16);
  const QPointF tip(12, 19);
  const double dir = left ? -1 : 1;
  p.drawLine(tip, tip + QPointF(4 * dir, -3));
  p.drawLine(tip, tip + QPointF(4 * dir, 3));
}

// Four corners pointing outwards: fill the page.
void Corners(QPainter& p)
{
  p.setPen(QPen(Qt::black, 2));
  for (const QPointF c : {QPointF(3, 3), QPointF(21, 3), QPointF(3, 21), QPointF(21, 21)}) {
    const double sx = c.x() < 12 ? 1 : -1;
    const double sy = c.y() < 12 ? 1 : -1;
    p.drawLine(c, c + QPointF(6 * sx, 0));
    p.drawLine(c, c + QPointF(0, 6 * sy));
  }
}

// Two arrows chasing round a circle: renew the size.
void Renew(QPainter& p)
{
  p.setPen(QPen(Qt::black, 2));
  const QRectF ring(4, 4, 16, 16);
  // Two 140-degree arcs leave gaps near 0 and 180 degrees, where the short arrow strokes sit.
  p.drawArc(ring, 20 * 16, 140 * 16);
  p.drawArc(ring, 200 * 16, 140 * 16);
  p.drawLine(QPointF(19, 9), QPointF(20, 4));
  p.drawLine(QPointF(5, 15), QPointF(4, 20));
}

struct TGlyph {
  const char* Name;
  std::function<void(QPainter&)> Draw;
};

// Searched in order; the first matching name wins.
const TGlyph KGlyphs[] = {
  {"左对齐", [](QPainter& p) { Lines(p, 0); }},
  {"垂直居中", [](QPainter& p) { Lines(p, 1); }},
  {"右对齐", [](QPainter& p) { Lines(p, 2); }},
  {"垂直靠上", [](QPainter& p) { Block(p, 0); }},
  {"垂直靠下", [](QPainter& p) { Block(p, 2); }},
  {"粗体", [](QPainter& p) { Letter(p, "B", true, false, false, 0); }},
  {"斜体", [](QPainter& p) { Letter(p, "I", false, true, false, 0); }},
  {"下划线", [](QPainter& p) { Letter(p, "U", false, false, true, 0); }},
  {"字体", [](QPainter& p) { Letter(p, "A", true, false, false, 0); }},
  {"字体90", [](QPainter& p) { Letter(p, "A", true, false, false, 90); }},
  {"字体180", [](QPainter& p) { Letter(p, "A", true, false, false, 180); }},
  {"字体270", [](QPainter& p) { Letter(p, "A", true, false, false, 270); }},
  {"左旋转", [](QPainter& p) { TurnArrow(p, true); }},
  {"右旋转", [](QPainter& p) { TurnArrow(p, false); }},
  {"fullscreen", [](QPainter& p) { Corners(p); }},
  {"更新", [](QPainter& p) { Renew(p); }},
};

} // namespace

QIcon PanelGlyph(const QString& name)
{
  for (const TGlyph& g : KGlyphs) {
    if (name != QString::fromUtf8(g.Name))
      continue;
    QPixmap pixmap(KSize, KSize);
    // A new pixmap's contents are undefined, so it is cleared first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    g.Draw(p);
    p.end();
    return QIcon(pixmap);
  }
  // An unknown name gives a null icon.
  return {};
}
