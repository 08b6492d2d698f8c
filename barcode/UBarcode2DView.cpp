/*
 * Wraps one encoder and its option object as a placed, drawable object and recreates both when the
 * type changes. Draw and GetRealBounds snap the rotation and push the view's font into the
 * encoder. They then rerun UpdateSize, which derives the view's width and height from the encoder,
 * or from the error text, and ignores any size set earlier. DrawingFrame turns that size into
 * device pixels without the shadow; the background, the symbol or the error text, and then the
 * shadow and outline are painted into it.
 */
#include "UBarcode2DView.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "barcode/UBarcodeDataMatrix.h"
#include "barcode/UBarcodePDF417.h"
#include "barcode/UBarcodeQR.h"
#include "barcode/UDataMatrixProperties.h"
#include "barcode/UPDF417Properties.h"
#include "barcode/UQRProperties.h"

namespace {

int RoundEven(double v)
{
  return static_cast<int>(std::nearbyint(v));
}

// Margin in pixels added to each side of the error text when sizing; drawing insets only the left
// and top edges.
constexpr int ErrorInset = 2;

QFont ErrorFont(double scaleY)
{
  QFont font(QStringLiteral("Arial"));
  // At least 1 point: scaleY 0.1 gives round(0.8) = 1.
  font.setPointSize(qMax(1, RoundEven(scaleY * 8)));
  return font;
}

} // namespace

TfrxBarcode2DView::TfrxBarcode2DView()
  : FBarCode(NewBarCode(FBarType)), FProp(NewProperties(FBarType))
{
  FBarCode->SetFont(FFont);
  if (FProp)
    FProp->SetWhose(FBarCode.get());
}

TfrxBarcode2DView::~TfrxBarcode2DView() = default;

std::unique_ptr<TfrxBarcode2DBase> TfrxBarcode2DView::NewBarCode(TfrxBarcode2DType type)
{
  switch (type) {
  case TfrxBarcode2DType::bcCodeQR: return std::make_unique<TfrxBarcodeQR>();
  case TfrxBarcode2DType::bcCodeDataMatrix: return std::make_unique<TfrxBarcodeDataMatrix>();
  case TfrxBarcode2DType::bcCodePDF417:
  default: return std::make_unique<TfrxBarcodePDF417>();
  }
}

std::unique_ptr<TfrxBarcode2DProperties> TfrxBarcode2DView::NewProperties(TfrxBarcode2DType type)
{
  switch (type) {
  case TfrxBarcode2DType::bcCodeQR: return std::make_unique<TfrxQRProperties>();
  case TfrxBarcode2DType::bcCodeDataMatrix: return std::make_unique<TfrxDataMatrixProperties>();
  case TfrxBarcode2DType::bcCodePDF417:
  default: return std::make_unique<TfrxPDF417Properties>();
  }
}

void TfrxBarcode2DView::SetBarType(TfrxBarcode2DType type)
{
  if (type == FBarType)
    return;
  // The option object goes first so that it never holds a pointer to a destroyed encoder.
  FProp.reset();
  FBarCode = NewBarCode(type);
  FProp = NewProperties(type);
  if (FProp)
    FProp->SetWhose(FBarCode.get());
  FBarType = type;
}

void TfrxBarcode2DView::SetBarProperties(const TfrxBarcode2DProperties& value)
{
  if (FProp)
    FProp->Assign(value);
}

int TfrxBarcode2DView::SnapRotation(int degrees)
{
  if (degrees < 45)
    return 0;
  if (degrees <= 135)
    return 90;
  if (degrees <= 224)
    return 180;
  if (degrees <= 315)
    return 270;
  return 0;
}

void TfrxBarcode2DView::UpdateSize()
{
  // GetWidth and GetHeight describe the unturned symbol at zoom 1; a quarter turn swaps them, and
  // the footer moves to the width.
  const int rotation = FBarCode->Rotation();
  const bool turned = rotation == 90 || rotation == 270;
  int w = FBarCode->GetWidth();
  int h = FBarCode->GetHeight();
  // An unscaled caption keeps its size while the symbol zooms.
  const int footer = !FBarCode->FontScaled() && FBarCode->ShowText() ? FBarCode->GetFooterHeight() : 0;
  const int fh = turned ? 0 : footer;
  const int fw = turned ? footer : 0;
  if (turned)
    std::swap(w, h);
  const double zoom = FBarCode->Zoom();
  // Only the unscaled footer escapes the zoom: a 40×40 symbol with a 15-pixel footer at zoom 2
  // gives 15 + 2 × 40 = 95.
  FHeight = fh + zoom * (h - fh);
  FWidth = fw + zoom * (w - fw);
  if (!FBarCode->ErrorText().isEmpty()) {
    // A failed encoding shows its error text instead of the symbol: the view takes the text's size.
    const QFontMetrics metrics(ErrorFont(1));
    FWidth = metrics.horizontalAdvance(FBarCode->ErrorText()) + 2 * ErrorInset;
    FHeight = metrics.height() + 2 * ErrorInset;
  }
  if (FDropShadow) {
    // The shadow is added after the error case, so it enlarges either size.
    FHeight += RoundEven(FShadowWidth);
    FWidth += RoundEven(FShadowWidth);
  }
  // Whoever scales the view to a rectangle divides by its size.
  FWidth = qMax(1.0, FWidth);
  FHeight = qMax(1.0, FHeight);
}

QRect TfrxBarcode2DView::DrawingFrame(double scaleX, double scaleY, double offsetX, double offsetY) const
{
  const double shadow = FDropShadow ? RoundEven(FShadowWidth) : 0;
  const int x = RoundEven(FLeft * scaleX + offsetX);
  const int y = RoundEven(FTop * scaleY + offsetY);
  // Both edges are rounded before subtracting: left 10.4 and width 20.4 at scale 1 give x 10 and
  // x1 round(30.8) = 31, so the width is 21.
  const int x1 = RoundEven((FLeft + FWidth - shadow) * scaleX + offsetX);
  const int y1 = RoundEven((FTop + FHeight - shadow) * scaleY + offsetY);
  return QRect(x, y, x1 - x, y1 - y);
}

void TfrxBarcode2DView::DrawFrame(QPainter& canvas, const QRect& frame, double scaleX, double scaleY) const
{
  if (FDropShadow) {
    const int dx = RoundEven(FShadowWidth * scaleX);
    const int dy = RoundEven(FShadowWidth * scaleY);
    // Two black strips, one to the right and one below, each shifted by the shadow so they meet at
    // the corner.
    canvas.fillRect(QRect(frame.right() + 1, frame.top() + dy, dx, frame.height()), Qt::black);
    canvas.fillRect(QRect(frame.left() + dx, frame.bottom() + 1, frame.width(), dy), Qt::black);
  }
  if (FFrameVisible) {
    canvas.setPen(QPen(Qt::black, qMax(1, RoundEven(scaleX))));
    canvas.setBrush(Qt::NoBrush);
    // Shrunk by one pixel so that a one-pixel outline lies on the frame's own last row and column.
    canvas.drawRect(frame.adjusted(0, 0, -1, -1));
  }
}

void TfrxBarcode2DView::DrawErrorText(QPainter& canvas, const QRect& frame, double scaleY) const
{
  canvas.save();
  canvas.setFont(ErrorFont(scaleY));
  canvas.setPen(QColor(0xFF, 0, 0));
  // Wraps within the frame; the text is not clipped to it.
  canvas.drawText(frame.adjusted(ErrorInset, ErrorInset, 0, 0), Qt::TextWordWrap, FBarCode->ErrorText());
  canvas.restore();
}

void TfrxBarcode2DView::Draw(QPainter& canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
  // The snapped angle is stored back, so Rotation() reports it afterwards.
  FBarCode->SetRotation(SnapRotation(FBarCode->Rotation()));
  FBarCode->SetFont(FFont);
  // An encoder with no view colour gets white.
  FBarCode->SetColor(FColor.isValid() ? FColor : QColor(Qt::white));
  // Recomputed before every draw, since the encoder's settings can change at any time.
  UpdateSize();
  const QRect frame = DrawingFrame(scaleX, scaleY, offsetX, offsetY);
  if (!FBarCode->ErrorText().isEmpty()) {
    DrawErrorText(canvas, frame, scaleY);
    return;
  }
  if (FColor.isValid())
    canvas.fillRect(frame, FColor);
  // The encoder applies its own zoom on top of these scales.
  FBarCode->Draw2DBarcode(canvas, scaleX, scaleY, frame.left(), frame.top());
  DrawFrame(canvas, frame, scaleX, scaleY);
}

QRectF TfrxBarcode2DView::GetRealBounds()
{
  // The size depends on the symbol and the settings only, so no drawing is needed to find it.
  FBarCode->SetRotation(SnapRotation(FBarCode->Rotation()));
  // The same font as Draw, so the footer height and hence the size agree.
  FBarCode->SetFont(FFont);
  UpdateSize();
  return QRectF(FLeft, FTop, FWidth, FHeight);
}
