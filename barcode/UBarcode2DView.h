#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <memory>

#include "barcode/UBarcode2DBase.h"
#include "barcode/UBarcode2DProperties.h"

class QPainter;

// Ordinals are stored in label files.
enum class TfrxBarcode2DType { bcCodePDF417, bcCodeDataMatrix, bcCodeQR };

// The drawable object through which a two-dimensional barcode element uses the encoders: one encoder
// of the chosen type with its option object, sized to the symbol, drawing the symbol or, after a failed
// encoding, the error text in red. Position and size are pixels at scale 1.
class TfrxBarcode2DView {
public:
  TfrxBarcode2DView();
  ~TfrxBarcode2DView();
  TfrxBarcode2DView(const TfrxBarcode2DView&) = delete;
  TfrxBarcode2DView& operator=(const TfrxBarcode2DView&) = delete;

  // Placement, font, colour (invalid: none) and frame of the view.
  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  void SetLeft(double v) { FLeft = v; }
  void SetTop(double v) { FTop = v; }
  void SetWidth(double v) { FWidth = v; }
  void SetHeight(double v) { FHeight = v; }
  const QFont& Font() const { return FFont; }
  void SetFont(const QFont& font) { FFont = font; }
  const QColor& Color() const { return FColor; }
  void SetColor(const QColor& color) { FColor = color; }
  void SetFrameVisible(bool visible) { FFrameVisible = visible; }
  void SetDropShadow(bool shadow) { FDropShadow = shadow; }
  void SetShadowWidth(double width) { FShadowWidth = width; }

  TfrxBarcode2DType BarType() const { return FBarType; }
  // A new type gets a new encoder with its own defaults and a new option object bound to it.
  void SetBarType(TfrxBarcode2DType type);
  // The current encoder and its option object (none for a type whose encoder has no options).
  TfrxBarcode2DBase& BarCode() const { return *FBarCode; }
  TfrxBarcode2DProperties* BarProperties() const { return FProp.get(); }
  void SetBarProperties(const TfrxBarcode2DProperties& value);

  const QString& Text() const { return FBarCode->Text(); }
  void SetText(const QString& text) { FBarCode->SetText(text); }
  bool ShowText() const { return FBarCode->ShowText(); }
  void SetShowText(bool value) { FBarCode->SetShowText(value); }
  bool FontScaled() const { return FBarCode->FontScaled(); }
  void SetFontScaled(bool value) { FBarCode->SetFontScaled(value); }
  const QString& ErrorText() const { return FBarCode->ErrorText(); }
  void SetErrorText(const QString& text) { FBarCode->SetErrorText(text); }
  double Zoom() const { return FBarCode->Zoom(); }
  void SetZoom(double zoom) { FBarCode->SetZoom(zoom); }
  int Rotation() const { return FBarCode->Rotation(); }
  void SetRotation(int degrees) { FBarCode->SetRotation(degrees); }
  // The encoder base's quiet zone in pixels.
  int QuietZone() const { return FBarCode->TfrxBarcode2DBase::QuietZone(); }
  void SetQuietZone(int pixels) { FBarCode->TfrxBarcode2DBase::SetQuietZone(pixels); }

  void Draw(QPainter& canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  // The view's bounds once its size follows the symbol.
  QRectF GetRealBounds();

  // A quarter turn for any angle: below 45 gives 0, 45..135 gives 90, 136..224 gives 180,
  // 225..315 gives 270, anything else 0.
  static int SnapRotation(int degrees);

private:
  // The encoder and option object of each type; an unknown ordinal gets PDF417, the first type.
  static std::unique_ptr<TfrxBarcode2DBase> NewBarCode(TfrxBarcode2DType type);
  static std::unique_ptr<TfrxBarcode2DProperties> NewProperties(TfrxBarcode2DType type);

  void UpdateSize();
  QRect DrawingFrame(double scaleX, double scaleY, double offsetX, double offsetY) const;
  void DrawFrame(QPainter& canvas, const QRect& frame, double scaleX, double scaleY) const;
  void DrawErrorText(QPainter& canvas, const QRect& frame, double scaleY) const;

  TfrxBarcode2DType FBarType{TfrxBarcode2DType::bcCodePDF417};
  std::unique_ptr<TfrxBarcode2DBase> FBarCode;
  std::unique_ptr<TfrxBarcode2DProperties> FProp;
  double FLeft{0};
  double FTop{0};
  double FWidth{0};
  double FHeight{0};
  QFont FFont{QStringLiteral("Arial"), 10};
  QColor FColor;
  bool FFrameVisible{false};
  bool FDropShadow{false};
  double FShadowWidth{4};
};
