#include "elements/UTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ULength.h"
#include "model/ULogFont.h"
#include "model/UTextWrap.h"

namespace {

// Directions other than the four quarter turns read as normal text.
int DirectionOf(const TRotatedTextFont& font)
{
  return font.Direction >= 0 && font.Direction <= 3 ? font.Direction : 0;
}

TLogFont LogFontOf(const TRotatedTextFont& font)
{
  return MakeRotatedLogFont(font.FaceName, font.FontHeight, font.FontWidth, font.Italic, font.UnderLine,
                            font.StrikeOut, DirectionOf(font), font.Weight);
}

// The height of a text's extent: the font's cell, whatever the characters.
int CellHeight(const QFontMetricsF& metrics)
{
  return static_cast<int>(std::trunc(metrics.ascent() + metrics.descent()));
}

int AlignOf(int value)
{
  return value == 1 || value == 2 ? value : 0;
}

// Lines of one cell height each, stacked with the line space between them. A block of very many
// lines is held to what an int can place.
struct TLineStack {
  int Count{0};
  int CellHeight{0};
  int LineSpace{0};

  int Block() const { return Placeable(qint64(Count) * (CellHeight + LineSpace) - LineSpace); }
  int Step(int i) const { return Placeable(qint64(i) * (LineSpace + CellHeight)); }

  static int Placeable(qint64 dots)
  {
    constexpr qint64 limit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(dots, -limit, limit));
  }
};

// A block placed past what shows keeps this many times the lines its box shows.
constexpr qsizetype KPlacedPerShown = 16;

// How many lines a box of fixed size across them can show from the start of the block, and one more
// that tells lines were left out; every line when the lines do not advance.
qsizetype LinesThatShow(int across, const TLineStack& stack)
{
  const int pitch = stack.CellHeight + stack.LineSpace;
  return pitch > 0 ? std::max(across, 0) / pitch + 2 : KAllLines;
}

qsizetype LinesLaidOut(TLinesLaidOut LaidOut, int across, const TLineStack& stack)
{
  const qsizetype shown = LaidOut == TLinesLaidOut::All ? KAllLines : LinesThatShow(across, stack);
  if (LaidOut != TLinesLaidOut::Placed || shown == KAllLines)
    return shown;
  return shown * KPlacedPerShown;
}

// Whether a line's cell, one cell's margin around it, reaches the rectangle across the lines; the
// position across does not depend on the line's length.
bool ReachesAcross(int direction, const TDotRect& r, QPoint origin, int cell)
{
  const bool alongX = direction % 2 == 0;
  const int at = alongX ? origin.y() : origin.x();
  const int first = direction >= 2 ? at - cell : at;
  const int lo = (alongX ? r.Top : r.Left) - cell;
  const int hi = (alongX ? r.Bottom : r.Right) + cell;
  return first < hi && first + cell > lo;
}

TDotRect LaidOutRect(int direction, const TDotRect& box, int longest, int block, bool AutoHeight)
{
  const int a = AutoHeight ? block : box.Height();
  const int c = AutoHeight ? block : box.Width();
  switch (direction) {
  case 1:
    return {box.Left, box.Bottom - longest, box.Left + c, box.Bottom};
  case 2:
    return {box.Right - longest, box.Bottom - a, box.Right, box.Bottom};
  case 3:
    return {box.Right - c, box.Top, box.Right, box.Top + longest};
  default:
    return {box.Left, box.Top, box.Left + longest, box.Top + a};
  }
}

// Where a line's rotated cell starts. Halves round to even exactly where the sums are rounded, so a
// centred line may land one dot differently by the parity of the rectangle's edge.
QPoint ReferencePoint(int direction, const TDotRect& r, const TLineStack& st, int i, int cx, int HAlign, int VAlign)
{
  const int L = r.Left;
  const int T = r.Top;
  const int R = r.Right;
  const int B = r.Bottom;
  const int W = r.Width();
  const int H = r.Height();
  const int S = (direction % 2 == 0 ? H : W) - st.LineSpace * (st.Count - 1);
  const int rest = S - st.Count * st.CellHeight;
  const int step = st.Step(i);
  const int h = AlignOf(HAlign);
  const int v = AlignOf(VAlign);
  switch (direction) {
  case 1: {
    const int y = h == 0 ? B : h == 1 ? RoundDots(B - (H - cx) / 2.0) : B + cx - H;
    const int x = v == 0 ? L + step : v == 1 ? L + RoundDots(rest / 2.0) + step : L + rest + step;
    return {x, y};
  }
  case 2: {
    const int x = h == 0 ? R : h == 1 ? RoundDots(R - (W - cx) / 2.0) : R + cx - W;
    const int y = v == 0 ? B - step : v == 1 ? B - RoundDots(rest / 2.0 + step) : B - (rest + step);
    return {x, y};
  }
  case 3: {
    const int y = h == 0 ? T : h == 1 ? RoundDots((H - cx) / 2.0 + T) : T + H - cx;
    const int x = v == 0 ? R - step : v == 1 ? R - RoundDots(rest / 2.0) - step : R - rest - step;
    return {x, y};
  }
  default: {
    const int x = h == 0 ? L : h == 1 ? RoundDots((W - cx) / 2.0 + L) : L + W - cx;
    const int y = v == 0 ? T + step : v == 1 ? T + RoundDots(rest / 2.0) + step : T + rest + step;
    return {x, y};
  }
  }
}

// Italic glyphs lean past their cell; half a font height more is kept where the lines end.
QRect ClipRect(const TDotRect& rect, const TRotatedTextFont& font)
{
  TDotRect clip = rect;
  if (font.Italic) {
    const int more = font.FontHeight / 2;
    switch (DirectionOf(font)) {
    case 1:
      clip.Top -= more;
      break;
    case 2:
      clip.Left -= more;
      break;
    case 3:
      clip.Bottom += more;
      break;
    default:
      clip.Right += more;
      break;
    }
  }
  return clip.ToQRect();
}

void DrawLine(QPainter* Canvas, const QString& line, QPoint origin, int escapement, int cx, int cy, double ascent)
{
  Canvas->save();
  ApplyEscapement(*Canvas, origin, escapement);
  Canvas->fillRect(QRect(0, 0, cx, cy), Qt::white);
  Canvas->drawText(QPointF(0, ascent), line);
  Canvas->restore();
}

} // namespace

QFont TRotatedTextFont::ToQFont() const
{
  QFont font = LogFontToQFont(LogFontOf(*this));
  font.setKerning(false);
  return font;
}

TRotatedTextLayout LayoutRotatedText(const QStringList& lines, const TDotRect& box, const TRotatedTextFont& font,
                                     bool AutoWidth, bool AutoHeight, bool WordWrap, TLinesLaidOut LaidOut)
{
  TRotatedTextLayout out;
  const QFontMetricsF metrics(font.ToQFont());
  const int direction = DirectionOf(font);
  const int lineMax = direction % 2 == 0 ? box.Width() : box.Height();
  const int across = direction % 2 == 0 ? box.Height() : box.Width();
  const qsizetype limit =
    AutoHeight ? KAllLines : LinesLaidOut(LaidOut, across, {0, CellHeight(metrics), font.LineSpace});
  const bool broken = !AutoWidth && WordWrap;
  // Unbroken lines are placed by their number alone: a placed block keeps them all.
  const qsizetype kept = broken || LaidOut != TLinesLaidOut::Placed ? limit : KAllLines;
  if (broken)
    WrapLinesToWidth(lines, lineMax, metrics, out.Overhang, font.CharSpace, out.Lines, kept);
  else
    out.Lines = lines.mid(0, std::min(kept, lines.size()));
  out.Truncated = out.Lines.size() >= kept;
  int longest = AutoWidth ? 0 : lineMax;
  const qsizetype measured = std::min(limit, out.Lines.size());
  for (qsizetype i = 0; i < measured; ++i)
    longest = std::max(longest, TextExtentWithExtra(out.Lines.at(i), metrics, font.CharSpace));
  const TLineStack stack{static_cast<int>(out.Lines.size()), CellHeight(metrics), font.LineSpace};
  const int block = stack.Block();
  out.NeedWidth = direction % 2 == 0 ? longest : block;
  out.NeedHeight = direction % 2 == 0 ? block : longest;
  out.Rect = LaidOutRect(direction, box, longest, block, AutoHeight);
  return out;
}

void DrawRotatedText(QPainter* Canvas, const QStringList& lines, const TDotRect& rect, const TRotatedTextFont& font,
                     int HAlign, int VAlign)
{
  Canvas->save();
  QFont drawFont = font.ToQFont();
  const QFontMetricsF metrics(drawFont);
  drawFont.setLetterSpacing(QFont::AbsoluteSpacing, font.CharSpace);
  Canvas->setFont(drawFont);
  Canvas->setPen(Qt::black);
  Canvas->setClipRect(ClipRect(rect, font), Canvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  const int direction = DirectionOf(font);
  const int escapement = LogFontOf(font).lfEscapement;
  const TLineStack stack{static_cast<int>(lines.size()), CellHeight(metrics), font.LineSpace};
  for (int i = 0; i < stack.Count; ++i) {
    if (!ReachesAcross(direction, rect, ReferencePoint(direction, rect, stack, i, 0, HAlign, VAlign), stack.CellHeight))
      continue;
    const QString& line = lines.at(i);
    const int cx = TextExtentWithExtra(line, metrics, font.CharSpace);
    const QPoint origin = ReferencePoint(direction, rect, stack, i, cx, HAlign, VAlign);
    DrawLine(Canvas, line, origin, escapement, cx, stack.CellHeight, metrics.ascent());
  }
  Canvas->restore();
}
