#include "elements/UPenDraw.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"

namespace {

enum TCap { capFlat, capSquare, capRound, capTriangle, capNoAnchor, capSquareAnchor, capRoundAnchor,
            capDiamondAnchor, capArrowAnchor };
enum TDashCap { dashFlat, dashRound, dashTriangle };

// Anchors are twice the pen wide, and never so small on a hairline that they cannot be seen.
constexpr double KAnchorScale = 2.0;
constexpr double KMinAnchorDots = 5.0;

// The part [t0, t1] of the segment p + t v (t from 0 to 1) inside a rectangle; false when none.
bool ClipSegment(QPointF p, QPointF v, const QRectF& r, double& t0, double& t1)
{
  t0 = 0;
  t1 = 1;
  const double dir[4] = {-v.x(), v.x(), -v.y(), v.y()};
  const double room[4] = {p.x() - r.left(), r.right() - p.x(), p.y() - r.top(), r.bottom() - p.y()};
  for (int i = 0; i < 4; ++i) {
    if (dir[i] == 0) {
      if (room[i] < 0)
        return false;
      continue;
    }
    const double t = room[i] / dir[i];
    if (dir[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

// The device's area in flat dots, so that nothing far outside it is built.
QRectF VisibleFlatArea(QPainter* canvas, const QTransform& turn)
{
  const QPaintDevice* device = canvas->device();
  const QRectF area(0, 0, device->width(), device->height());
  return (turn * canvas->worldTransform()).inverted().mapRect(area);
}

// A line in its own frame: it runs from (0, 0) along x to (Length, 0), its width across y.
class TLineFrame {
public:
  TLineFrame(QPoint start, QPoint end, const TLinePen& pen)
    : FPen(pen), FHalf(pen.Width / 2.0), FAnchor(std::max(KAnchorScale * pen.Width, KMinAnchorDots))
  {
    const QPointF v = end - start;
    FLength = std::hypot(v.x(), v.y());
    const double c = FLength > 0 ? v.x() / FLength : 1;
    const double s = FLength > 0 ? v.y() / FLength : 0;
    // An odd width is centred on the dots' centres so that it covers whole dots across the line.
    const double odd = pen.Width % 2 == 1 ? 0.5 : 0;
    FToFlat = QTransform(c, s, -s, c, start.x() + odd * std::fabs(s), start.y() + odd * std::fabs(c));
  }

  double Length() const { return FLength; }
  double AnchorSize() const { return FAnchor; }
  const QTransform& ToFlat() const { return FToFlat; }

  // Areas of the line's dashes between from and to (in the line's frame), each with its caps.
  void AddDashes(QVector<QPainterPath>& areas, double from, double to) const
  {
    const QVector<qreal> pattern = PenDashPattern(FPen.Style);
    if (pattern.isEmpty()) {
      AddDash(areas, std::max(0.0, from), std::min(FLength, to));
      return;
    }
    double cycle = 0;
    for (qreal len : pattern)
      cycle += len * FPen.Width;
    double pos = std::floor(std::max(0.0, from) / cycle) * cycle;
    while (pos < to) {
      for (int k = 0; k < pattern.size() && pos < to; ++k) {
        const double len = pattern[k] * FPen.Width;
        if (k % 2 == 0)
          AddDash(areas, pos, std::min(pos + len, FLength));
        pos += len;
      }
    }
  }

  // The anchor of a cap at the start (atEnd false) or the end of the line.
  void AddAnchor(QVector<QPainterPath>& areas, int cap, bool atEnd) const
  {
    const double x = atEnd ? FLength : 0;
    const double h = FAnchor / 2;
    QPainterPath area;
    switch (cap) {
    case capSquareAnchor:
      area.addRect(QRectF(x - h, -h, FAnchor, FAnchor));
      break;
    case capRoundAnchor:
      area.addEllipse(QPointF(x, 0), h, h);
      break;
    case capDiamondAnchor:
      area.addPolygon(QPolygonF({{x - h, 0}, {x, -h}, {x + h, 0}, {x, h}}));
      break;
    case capArrowAnchor: {
      const double base = atEnd ? x - FAnchor : x + FAnchor;
      area.addPolygon(QPolygonF({{x, 0}, {base, -h}, {base, h}}));
      break;
    }
    default:
      return;
    }
    areas.push_back(area);
  }

private:
  // A dash from a to b: its own ends take the dash cap inside the dash, the line's ends the line caps.
  void AddDash(QVector<QPainterPath>& areas, double a, double b) const
  {
    if (b < a || (b == a && a != 0 && b != FLength))
      return;
    const bool lineStart = a == 0;
    const bool lineEnd = b == FLength;
    // An arrow's point is narrower than the line: the line stops at the arrow's base.
    if (lineStart && FPen.CapStart == capArrowAnchor)
      a = std::min(b, FAnchor);
    if (lineEnd && FPen.CapEnd == capArrowAnchor)
      b = std::max(a, FLength - FAnchor);
    const double room = (b - a) / 2;
    const double insetA = lineStart ? 0 : DashInset(room);
    const double insetB = lineEnd ? 0 : DashInset(room);
    if (b - insetB > a + insetA) {
      QPainterPath body;
      body.addRect(QRectF(a + insetA, -FHalf, b - insetB - a - insetA, 2 * FHalf));
      areas.push_back(body);
    }
    if (lineStart)
      AddLineCap(areas, FPen.CapStart, a, -1);
    else
      AddDashCap(areas, a + insetA, insetA, -1);
    if (lineEnd)
      AddLineCap(areas, FPen.CapEnd, b, 1);
    else
      AddDashCap(areas, b - insetB, insetB, 1);
  }

  double DashInset(double room) const { return FPen.CapDash == dashFlat ? 0 : std::min(FHalf, room); }

  // A dash cap reaching `depth` from x in direction dir (-1 backwards, 1 forwards).
  void AddDashCap(QVector<QPainterPath>& areas, double x, double depth, int dir) const
  {
    if (depth <= 0)
      return;
    QPainterPath area;
    if (FPen.CapDash == dashRound) {
      area.addEllipse(QPointF(x, 0), depth, FHalf);
    } else {
      area.addPolygon(QPolygonF({{x + dir * depth, 0}, {x, -FHalf}, {x, FHalf}}));
    }
    areas.push_back(area);
  }

  // A line cap beyond the line's end at x in direction dir.
  void AddLineCap(QVector<QPainterPath>& areas, int cap, double x, int dir) const
  {
    QPainterPath area;
    switch (cap) {
    case capSquare: {
      // The line covers its start dot but not its end dot: a square cap of an odd width reaches one
      // dot less behind the start than beyond the end, so that its edge falls between dots.
      const double reach = dir < 0 ? std::floor(FHalf) : std::ceil(FHalf);
      area.addRect(QRectF(dir < 0 ? x - reach : x, -FHalf, reach, 2 * FHalf));
      break;
    }
    case capRound:
      area.addEllipse(QPointF(x, 0), FHalf, FHalf);
      break;
    case capTriangle:
      area.addPolygon(QPolygonF({{x + dir * FHalf, 0}, {x, -FHalf}, {x, FHalf}}));
      break;
    default:
      return;
    }
    areas.push_back(area);
  }

  TLinePen FPen;
  double FHalf;
  double FAnchor;
  double FLength{0};
  QTransform FToFlat;
};

void FillAreas(QPainter* canvas, const QVector<QPainterPath>& areas, const QTransform& toDevice)
{
  canvas->save();
  canvas->setRenderHint(QPainter::Antialiasing, false);
  canvas->setTransform(toDevice, true);
  for (const QPainterPath& area : areas)
    canvas->fillPath(area, Qt::black);
  canvas->restore();
}

} // namespace

QVector<qreal> PenDashPattern(int style)
{
  switch (style) {
  case 1: return {3, 1};
  case 2: return {1, 1};
  case 3: return {3, 1, 1, 1};
  case 4: return {3, 1, 1, 1, 1, 1};
  default: return {};
  }
}

QTransform PaperTurnTransform(int W, int H, int turn)
{
  switch (turn) {
  case 1: return QTransform(0, -1, 1, 0, 0, W);
  case 2: return QTransform(-1, 0, 0, -1, W, H);
  case 3: return QTransform(0, 1, -1, 0, H, 0);
  default: return QTransform();
  }
}

TDotRect ItemDots(const TLabelItem& item, TLength xOff, TLength yOff, double dx, double dy)
{
  return {RoundDots(dx * (item.Left() + xOff).ToMM()), RoundDots(dy * (item.Top() + yOff).ToMM()),
          RoundDots(dx * (item.Right() + xOff).ToMM()), RoundDots(dy * (item.Bottom() + yOff).ToMM())};
}

QTransform ItemPaperTurn(const TLabelItem& item, double dx, double dy, int turn)
{
  return PaperTurnTransform(RoundDots(dx * item.Owner()->FPaperWidth.ToMM()),
                            RoundDots(dy * item.Owner()->FPaperHeight.ToMM()), turn);
}

void DrawPenLine(QPainter* canvas, QPoint start, QPoint end, const TLinePen& pen, const QTransform& turn)
{
  const TLineFrame line(start, end, pen);
  // Only the part of the line near the device is built, so that a line of any length costs little.
  const double margin = line.AnchorSize() + pen.Width;
  const QRectF visible = VisibleFlatArea(canvas, turn).adjusted(-margin, -margin, margin, margin);
  double t0 = 0;
  double t1 = 0;
  if (!ClipSegment(start, end - start, visible, t0, t1))
    return;
  QVector<QPainterPath> areas;
  line.AddDashes(areas, t0 * line.Length(), t1 * line.Length());
  line.AddAnchor(areas, pen.CapStart, false);
  line.AddAnchor(areas, pen.CapEnd, true);
  FillAreas(canvas, areas, line.ToFlat() * turn);
}

void FillFlat(QPainter* canvas, const QPainterPath& area, const QTransform& turn)
{
  FillAreas(canvas, {area}, turn);
}
