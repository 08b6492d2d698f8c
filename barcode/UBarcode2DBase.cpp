/*
 * Lays out and paints a module bitmap that the encoders fill: sizes at scale 1, one rectangle per
 * module for each quarter turn, a caption band beside the symbol, and an SVG export of the dark
 * modules. Draw2DBarcode multiplies the caller's scales by the zoom and paints the caption first
 * to learn its thickness f. It then passes f to FrameFor so that ModuleRect can move the symbol
 * clear of a caption above it or to its left. A scale below 1 goes through an offscreen image
 * drawn at scale 1 and stretched onto the target.
 */
#include "UBarcode2DBase.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextStream>
#include <cmath>

#include "formats/UPlainFile.h"
#include "platform/UError.h"
#include "platform/USafeFile.h"

namespace {

// Rounding of the drawing: to the nearest integer, halves to even.
int RoundEven(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

// Font height of the screen reference (96 pixels per inch), negative for a character height.
int FontHeight(const QFont& font)
{
  if (font.pixelSize() > 0)
    return -font.pixelSize();
  // Point size to pixels at 96 per inch: the default 9 points gives 12 pixels, returned as -12.
  return -RoundEven(font.pointSizeF() * 96.0 / 72.0);
}

// Side of one module's cell in SVG user units.
constexpr int MetaModule = 50;

} // namespace

TfrxBarcode2DBase::TfrxBarcode2DBase() = default;

void TfrxBarcode2DBase::SetText(const QString& text)
{
  // The base only stores the text; encoders that override this re-encode.
  if (text != FText)
    FText = text;
}

int TfrxBarcode2DBase::GetWidth() const
{
  // Not swapped for a quarter turn; the view swaps the two sides itself.
  return FImage.Width() * FPixelWidth + 2 * FQuietZone;
}

int TfrxBarcode2DBase::GetHeight() const
{
  const int h = FImage.Height() * FPixelHeight + 2 * FQuietZone;
  return FShowText ? h + GetFooterHeight() : h;
}

int TfrxBarcode2DBase::GetFooterHeight() const
{
  const int h = FontHeight(FFont);
  // Adds a quarter of the height for spacing; with h = -12, -12 / 4 truncates to -3, giving 12 + 3
  // = 15.
  return -h - h / 4;
}

void TfrxBarcode2DBase::Assign(const TfrxBarcode2DBase& src)
{
  FShowText = src.FShowText;
  FRotation = src.FRotation;
  FText = src.FText;
  FZoom = src.FZoom;
  FPixelWidth = src.FPixelWidth;
  FPixelHeight = src.FPixelHeight;
  FFontScaled = src.FFontScaled;
  FFont = src.FFont;
  FColor = src.FColor;
  FColorBar = src.FColorBar;
  FErrorText = src.FErrorText;
  FQuietZone = src.FQuietZone;
}

TfrxBarcode2DBase::TModuleFrame TfrxBarcode2DBase::FrameFor(double sx, double sy, int x, int y, int f) const
{
  TModuleFrame m;
  m.sx = sx;
  m.sy = sy;
  m.x = x;
  m.y = y;
  // The symbol's scaled extent without the quiet zone: 20 modules of 2 pixels at sx 1.5 give wd
  // 60.
  m.wd = RoundEven(FImage.Width() * FPixelWidth * sx);
  m.hd = RoundEven(FImage.Height() * FPixelHeight * sy);
  m.qx = RoundEven(FQuietZone * sx);
  m.qy = RoundEven(FQuietZone * sy);
  m.f = f;
  return m;
}

void TfrxBarcode2DBase::Draw2DBarcode(QPainter& g, double scalex, double scaley, int x, int y) const
{
  const double sx = scalex * FZoom;
  const double sy = scaley * FZoom;
  // The caption is placed from the frame's origin alone, so it is drawn with f 0 and even when the
  // symbol is empty.
  const int f = FShowText ? DrawCaption(g, scaley, FrameFor(sx, sy, x, y, 0)) : 0;
  // An empty symbol (a failed encoding) has nothing to draw and nothing to stretch.
  if (FImage.IsEmpty())
    return;
  // Either scale below 1 sends the whole symbol through the stretched image.
  if (sx < 1 || sy < 1)
    DrawStretched(g, sx, sy, x, y, f);
  else
    DrawModules(g, FrameFor(sx, sy, x, y, f));
}

void TfrxBarcode2DBase::DarkModuleRects(std::vector<QRect>& rects) const
{
  rects.clear();
  // Uses the module rectangles directly even for a zoom below 1, where drawing would stretch an
  // image instead.
  const TModuleFrame m = FrameFor(FZoom, FZoom, 0, 0, 0);
  for (int r = 0; r < FImage.Height(); ++r)
    for (int c = 0; c < FImage.Width(); ++c)
      if (FImage.IsDark(r, c))
        rects.push_back(ModuleRect(m, r, c));
}

QRect TfrxBarcode2DBase::ModuleRect(const TModuleFrame& m, int r, int c) const
{
  const double pw = FPixelWidth;
  const double ph = FPixelHeight;
  int left = 0, top = 0, right = 0, bottom = 0;
  // At 90 a row runs left to right and columns climb from m.y + m.wd; 180 and 270 add f because
  // their caption lies above or to the left; any other angle is drawn unturned.
  switch (FRotation) {
  case 90:
    // Example at 90 with 2-pixel modules, scale 1, origin 0 and wd 40: module (0, 0) gives left 0,
    // right 2, top 40, bottom 38, so the rectangle is (0, 38) to (1, 39).
    left = RoundEven(r * ph * m.sx + m.x);
    right = RoundEven(r * ph * m.sx + m.x + ph * m.sx);
    top = RoundEven(m.y + m.wd - c * pw * m.sy);
    bottom = RoundEven(m.y + m.wd - c * pw * m.sy - pw * m.sy);
    break;
  case 180:
    left = RoundEven(m.x + m.wd - c * pw * m.sx);
    right = RoundEven(m.x + m.wd - c * pw * m.sx - pw * m.sx);
    top = RoundEven(m.y + m.f + m.hd - r * ph * m.sy);
    bottom = RoundEven(m.y + m.f + m.hd - r * ph * m.sy - ph * m.sy);
    break;
  case 270:
    left = RoundEven(m.x + m.f + m.hd - r * ph * m.sx);
    right = RoundEven(m.x + m.f + m.hd - r * ph * m.sx - ph * m.sx);
    top = RoundEven(c * pw * m.sy + m.y);
    bottom = RoundEven(m.y + c * pw * m.sy + pw * m.sy);
    break;
  default:
    left = RoundEven(c * pw * m.sx + m.x);
    top = RoundEven(m.y + r * ph * m.sy);
    right = RoundEven(c * pw * m.sx + m.x + pw * m.sx);
    bottom = RoundEven(m.y + r * ph * m.sy + ph * m.sy);
    break;
  }
  // A filled rectangle covers its left and top edges but not its right and bottom ones.
  const QRect rect(QPoint(qMin(left, right), qMin(top, bottom)),
                   QPoint(qMax(left, right) - 1, qMax(top, bottom) - 1));
  // The quiet zone shifts every module right and down by the scaled margin.
  return rect.translated(m.qx, m.qy);
}

void TfrxBarcode2DBase::DrawModules(QPainter& g, const TModuleFrame& m) const
{
  for (int r = 0; r < FImage.Height(); ++r)
    for (int c = 0; c < FImage.Width(); ++c)
      g.fillRect(ModuleRect(m, r, c), FImage.IsDark(r, c) ? Qt::black : Qt::white);
}

void TfrxBarcode2DBase::DrawStretched(QPainter& g, double sx, double sy, int x, int y, int f) const
{
  // Below scale 1 the modules are drawn 1:1 first, so no module vanishes between rounded edges.
  int w = FImage.Width() * FPixelWidth + 2 * FQuietZone;
  int h = FImage.Height() * FPixelHeight + 2 * FQuietZone;
  // The offscreen image takes the symbol's on-screen orientation.
  if (IsQuarterTurned())
    std::swap(w, h);
  QImage temp(w, h, QImage::Format_RGB32);
  temp.fill(Qt::white);
  {
    QPainter p(&temp);
    // The image holds no caption; the target rectangle below makes room for it.
    DrawModules(p, FrameFor(1, 1, 0, 0, 0));
  }
  const double kx = IsQuarterTurned() ? sy : sx;
  const double ky = IsQuarterTurned() ? sx : sy;
  // Offset by f where the caption lies to the left (270) or above (180), as ModuleRect does.
  const QRect target(x + (FRotation == 270 ? f : 0), y + (FRotation == 180 ? f : 0),
                     RoundEven(w * kx), RoundEven(h * ky));
  g.drawImage(target, temp);
}

int TfrxBarcode2DBase::DrawCaption(QPainter& g, double scaley, const TModuleFrame& m) const
{
  // A pixel-sized font is converted back to points at 96 per inch.
  const double points = FFont.pointSizeF() > 0 ? FFont.pointSizeF() : FFont.pixelSize() * 72.0 / 96.0;
  // Device pixels at the painter's vertical DPI; the zoom applies only to a scaled font. At 96
  // DPI, 9 points and zoom 1 give 12, so f is 15, the same as GetFooterHeight.
  const double s = points * g.device()->logicalDpiY() / 72.0 * (FFontScaled ? FZoom : 1.0);
  const int pixels = RoundEven(scaley * s);
  const int f = pixels + pixels / 4;
  // along is the symbol side the caption runs beside, with its quiet zone; across is the other
  // side.
  const int along = m.wd + 2 * (IsQuarterTurned() ? m.qy : m.qx);
  const int across = m.hd + 2 * (IsQuarterTurned() ? m.qx : m.qy);
  QRect band;
  switch (FRotation) {
  // The band lies to the right at 90, above at 180, to the left at 270 and below otherwise.
  case 90: band = QRect(m.x + across, m.y, f, along); break;
  case 180: band = QRect(m.x, m.y, along, f); break;
  case 270: band = QRect(m.x, m.y, f, along); break;
  default: band = QRect(m.x, m.y + across, along, f); break;
  }
  QFont font = FFont;
  // Kept at least 1 so that a tiny scale still gives a positive pixel size.
  font.setPixelSize(qMax(1, pixels));
  g.save();
  g.setClipRect(band);
  g.setFont(font);
  g.setPen(Qt::black);
  g.setBackgroundMode(Qt::TransparentMode);
  // Rotating by the negative angle turns the text counter-clockwise with the symbol, about the
  // band's centre.
  g.translate(band.center().x() + 0.5, band.center().y() + 0.5);
  g.rotate(-FRotation);
  g.drawText(QRectF(-along / 2.0, -f / 2.0, along, f), Qt::AlignHCenter | Qt::AlignTop, FText);
  g.restore();
  return f;
}

void TfrxBarcode2DBase::CreateMetaFile(const QString& fileName) const
{
  // No quiet zone, rotation or pixel size: each module is one 50-unit cell.
  const int w = FImage.Width() * MetaModule;
  const int h = FImage.Height() * MetaModule;
  TSafeFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EVantrelError(FileCreateErrorText(fileName, file.errorString()));
  QTextStream out(&file);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << ' ' << h << "\">\n"
      << "<g fill=\"#0000ff\" stroke=\"#0000ff\" stroke-width=\"2\">\n";
  // Each circle fills its cell, and neighbours touch: module (1, 2) has its centre at (125, 75)
  // with radius 25.
  const int radius = MetaModule / 2;
  for (int r = 0; r < FImage.Height(); ++r)
    for (int c = 0; c < FImage.Width(); ++c)
      if (FImage.IsDark(r, c))
        out << "<circle cx=\"" << c * MetaModule + radius << "\" cy=\"" << r * MetaModule + radius
            << "\" r=\"" << radius << "\"/>\n";
  out << "</g>\n</svg>\n";
  out.flush();
  if (!file.Commit())
    throw EVantrelError(FileCreateErrorText(fileName, file.errorString()));
}
