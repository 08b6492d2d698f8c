/*
 * Draws a millimetre ruler. Each setter stores its value and schedules a repaint. paintEvent fills
 * the frame, draws a base-coloured band, the strokes from Ticks, the centimetre labels and
 * optionally the black mark. Every pixel position comes from PosOf, which works from PixelsPerMM.
 */
#include "designer/UVecRuler.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Pixel distances across the band: the band's start, the tick area, the label line and the black
// mark's extent.
constexpr int KBandStart = 3;
constexpr int KTickArea = 13;
constexpr int KLabelPos = 18;
constexpr int KMarkFrom = 12;
constexpr int KMarkTo = 18;

int RoundHalfEven(double value)
{
  // Under the default rounding mode, nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

int TickLength(int mm)
{
  const int a = std::abs(mm);
  // 6 pixels at every 10 mm, 4 at every 5 mm, otherwise 2. abs makes negative values match.
  return a % 10 == 0 ? 6 : a % 5 == 0 ? 4 : 2;
}

} // namespace

TVecRuler::TVecRuler(Qt::Orientation orientation, QWidget* parent) : QFrame(parent), FOrientation(orientation)
{
  // Painted whole on every update, so no background erase ever shows through.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVecRuler::SetOffset(int value)
{
  FOffset = value;
  update();
}

void TVecRuler::SetScale(double value)
{
  FScale = value;
  update();
}

void TVecRuler::SetStart(double value)
{
  FStart = value;
  update();
}

void TVecRuler::SetUnits(TVecRulerUnits value)
{
  FUnits = value;
  update();
}

void TVecRuler::SetPosition(double value)
{
  FPosition = value;
  update();
}

void TVecRuler::SetSize(int value)
{
  FSize = value;
  update();
}

void TVecRuler::SetDPI(int value)
{
  FDPI = value;
  update();
}

void TVecRuler::SetBlackArea(double StartBlack, double LenBlack, bool IsShowBlack)
{
  FStartBlack = StartBlack;
  FLenBlack = LenBlack;
  FIsShowBlack = IsShowBlack;
  update();
}

int TVecRuler::PosOf(double mm) const
{
  // At 300 DPI and scale 1 there are about 11.81 px per mm, so 10 mm with Start 0 and Offset 5
  // lands at 118 + 5 = 123.
  return RoundHalfEven(PixelsPerMM() * (mm - FStart)) + FOffset;
}

int TVecRuler::ScaleLength() const
{
  // An explicit Size overrides the widget's own length.
  if (FSize != 0)
    return FSize;
  return IsVertical() ? height() : width();
}

std::vector<TVecRuler::TTick> TVecRuler::Ticks() const
{
  const double x = PixelsPerMM();
  std::vector<TTick> ticks;
  if (x <= 0)
    return ticks;
  const int first = static_cast<int>(std::ceil(FStart));
  // Covers the whole millimetres from Start up to the last one within the visible scale length.
  const int last = static_cast<int>(std::ceil((ScaleLength() - FOffset) / x + FStart));
  for (int d = first; d <= last; ++d) {
    const int e = TickLength(d);
    // Strokes closer than about four pixels would merge into a grey band.
    if ((e == 2 && x * 10 < 41) || (e == 4 && x * 10 < 21))
      continue;
    ticks.push_back({d, PosOf(d), e});
  }
  return ticks;
}

QPair<int, int> TVecRuler::BlackSpan() const
{
  // A negative length flips the span. Start 20 mm with length -5 begins 5 mm earlier.
  int len = RoundHalfEven(PixelsPerMM() * FLenBlack);
  int from = PosOf(FStartBlack);
  if (len < 0) {
    from += len;
    len = -len;
  }
  return {from, std::max(len, 1)};
}

int TVecRuler::LabelCentre(int pos, int textWidth) const
{
  // A number at either end would lose its sign or digits to the edge: it moves inside.
  const int length = IsVertical() ? height() : width();
  const int low = (textWidth + 1) / 2;
  // The outer max keeps the clamp valid on a ruler shorter than the text.
  return std::clamp(pos, low, std::max(low, length - low));
}

void TVecRuler::paintEvent(QPaintEvent*)
{
  QPainter canvas(this);
  canvas.fillRect(rect(), palette().button());
  const int end = FSize != 0 ? FSize + FOffset : (IsVertical() ? height() : width());
  const QRect band = IsVertical() ? QRect(QPoint(KBandStart, FOffset), QPoint(width() - 3, end - 1))
                                  : QRect(QPoint(FOffset, KBandStart), QPoint(end - 1, height() - 3));
  canvas.fillRect(band, palette().base());
  QFont font("Arial");
  font.setPointSize(8);
  canvas.setFont(font);
  canvas.setPen(Qt::black);
  const std::vector<TTick> ticks = Ticks();
  for (const TTick& t : ticks) {
    // Strokes are centred in the tick area: a 6-pixel stroke starts at (13 - 6) / 2 + 3 = 6.
    const int from = (KTickArea - t.len) / 2 + KBandStart;
    if (IsVertical())
      canvas.drawLine(from, t.pos, from + t.len - 1, t.pos);
    else
      canvas.drawLine(t.pos, from, t.pos, from + t.len - 1);
  }
  DrawLabels(canvas, ticks);
  if (FIsShowBlack) {
    const auto [from, len] = BlackSpan();
    const QRect mark = IsVertical() ? QRect(KMarkFrom, from, KMarkTo - KMarkFrom, len)
                                    : QRect(from, KMarkFrom, len, KMarkTo - KMarkFrom);
    canvas.fillRect(mark, Qt::black);
  }
}

void TVecRuler::DrawLabels(QPainter& canvas, const std::vector<TTick>& ticks) const
{
  const QFontMetrics fm = canvas.fontMetrics();
  for (const TTick& t : ticks) {
    // Labels appear only at whole centimetres and show centimetres, so 30 mm shows "3".
    if (t.mm % 10 != 0)
      continue;
    const QString text = QString::number(t.mm / 10);
    const int w = fm.horizontalAdvance(text);
    const int centre = LabelCentre(t.pos, w);
    if (!IsVertical()) {
      canvas.drawText(QRect(centre - w / 2, KLabelPos, w, fm.height()), Qt::AlignCenter, text);
      continue;
    }
    // The turned labels read upwards, their top towards the ticks.
    canvas.save();
    // Moves the origin to the label's point so that the rotated text centres on it.
    canvas.translate(KLabelPos, centre);
    canvas.rotate(-90);
    canvas.drawText(QRect(-w / 2, 0, w, fm.height()), Qt::AlignCenter, text);
    canvas.restore();
  }
}
