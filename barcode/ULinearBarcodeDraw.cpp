#include "barcode/ULinearBarcodeDraw.h"

#include <QImage>
#include <QPainter>

#include "barcode/ULinearBarcode.h"

void TLinearBarcodeDraw::DrawBarcode(TfrxBarcode& barcode, QPainter& Canvas, const QRect& ARect, bool ShowText)
{
  const TBarcodeBitmap bitmap = barcode.PrepareBitmap(ARect.size(), ShowText);
  if (bitmap.Size.isEmpty())
    return;
  // Pixels that no polygon covers (above short bars, in a text band) take the space colour.
  QImage image(bitmap.Size, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(barcode.Color()));
  {
    QPainter p(&image);
    for (const TBarPolygon& polygon : barcode.DoLines(bitmap.Data)) {
      const QColor color = QColor::fromRgb(polygon.LineType == TfrxBarLineType::white ? barcode.Color() : barcode.ColorBar());
      p.setPen(QPen(color, 1));
      p.setBrush(color);
      p.drawPolygon(polygon.Corners.data(), static_cast<int>(polygon.Corners.size()));
    }
  }
  Canvas.drawImage(ARect, image);
}
