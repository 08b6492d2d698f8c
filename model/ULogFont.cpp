#include "model/ULogFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int KBoldWeight = 800;
constexpr int KNormalWeight = 400;
// Size at which the font's proportions are measured before scaling to the asked height or width.
constexpr int KReferencePixels = 1000;

int EscapementOfTurn(int turn)
{
  switch (turn) {
  case 0:
    return 0;
  case 1:
    return 900;
  case 2:
    return 1800;
  case 3:
    return -900;
  default:
    return 0;
  }
}

QFont BaseFont(const TLogFont& lf)
{
  QFont font(lf.lfFaceName);
  font.setWeight(lf.lfWeight == KBoldWeight ? QFont::ExtraBold : QFont::Normal);
  font.setItalic(lf.lfItalic);
  font.setUnderline(lf.lfUnderline);
  font.setStrikeOut(lf.lfStrikeOut);
  return font;
}

double CellHeight(const QFont& base, int pixelSize)
{
  QFont probe(base);
  probe.setPixelSize(pixelSize);
  const QFontMetricsF fm(probe);
  return fm.ascent() + fm.descent();
}

// A cell height counts ascent and descent; the pixel size Qt takes is the em height. The estimate from
// the font's proportions is brought down until the hinted cell fits, as the device picks a font.
int PixelSizeOfHeight(const QFont& base, int height)
{
  if (height < 0)
    return -height;
  int size = std::max(1, static_cast<int>(std::nearbyint(height * KReferencePixels / CellHeight(base, KReferencePixels))));
  while (size > 1 && CellHeight(base, size) > height)
    --size;
  return size;
}

} // namespace

TLogFont MakeRotatedLogFont(const QString& faceName, int height, int width, bool italic, bool underline,
                            bool strikeOut, int turn, int weight)
{
  TLogFont lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = EscapementOfTurn(turn);
  lf.lfOrientation = 0;
  lf.lfWeight = weight == KBoldWeight ? KBoldWeight : KNormalWeight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfFaceName = faceName.left(TLogFont::KFaceNameMax);
  return lf;
}

QFont LogFontToQFont(const TLogFont& lf)
{
  QFont font = BaseFont(lf);
  if (lf.lfHeight != 0)
    font.setPixelSize(PixelSizeOfHeight(font, lf.lfHeight));
  if (lf.lfWidth > 0) {
    const double natural = QFontMetricsF(font).averageCharWidth();
    if (natural > 0)
      font.setStretch(std::clamp(static_cast<int>(std::nearbyint(100.0 * lf.lfWidth / natural)), 1, 4000));
  }
  return font;
}

void ApplyEscapement(QPainter& painter, QPointF origin, int escapement)
{
  painter.translate(origin);
  // Escapement turns counter-clockwise; with y growing downwards that is a negative angle.
  painter.rotate(-escapement / 10.0);
}
