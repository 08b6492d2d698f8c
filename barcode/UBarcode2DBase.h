#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

#include "barcode/UModuleBitmap.h"

class QPainter;

// Common base of the two-dimensional encoders: the encoded symbol as a module bitmap, the size of one
// module in pixels and the display settings. Encoders fill the bitmap whenever their text or an option
// changes; drawing never encodes.
class TfrxBarcode2DBase {
public:
  TfrxBarcode2DBase();
  virtual ~TfrxBarcode2DBase() = default;
  TfrxBarcode2DBase(const TfrxBarcode2DBase&) = delete;
  TfrxBarcode2DBase& operator=(const TfrxBarcode2DBase&) = delete;

  virtual void SetShowText(bool value) { FShowText = value; }
  virtual void SetRotation(int degrees) { FRotation = degrees; }
  virtual void SetText(const QString& text);
  virtual void SetZoom(double zoom) { FZoom = zoom; }
  virtual void SetFontScaled(bool value) { FFontScaled = value; }
  virtual void SetFont(const QFont& font) { FFont = font; }
  virtual void SetColor(const QColor& color) { FColor = color; }
  virtual void SetColorBar(const QColor& color) { FColorBar = color; }
  virtual void SetErrorText(const QString& text) { FErrorText = text; }
  // Pixels at scale 1, quiet zone included; the height adds the caption when it is shown.
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  // Copies the settings, not the symbol.
  virtual void Assign(const TfrxBarcode2DBase& src);
  virtual int GetFooterHeight() const;
  // Draws the symbol with its top-left corner at pixel (x, y); it turns counter-clockwise with the angle.
  virtual void Draw2DBarcode(QPainter& g, double scalex, double scaley, int x, int y) const;

  // The dark modules' pixels as Draw2DBarcode fills them at scale 1 without a caption, the symbol's
  // corner at (0, 0); rects is emptied first.
  void DarkModuleRects(std::vector<QRect>& rects) const;

  // Writes the dark modules as circles of 50 units into an SVG file; throws EVantrelError when the file
  // cannot be written.
  void CreateMetaFile(const QString& fileName) const;

  const TModuleBitmap& Image() const { return FImage; }
  int ModuleWidth() const { return FImage.Width(); }
  int ModuleHeight() const { return FImage.Height(); }
  int PixelWidth() const { return FPixelWidth; }
  int PixelHeight() const { return FPixelHeight; }
  void SetPixelWidth(int pixels) { FPixelWidth = pixels; }
  void SetPixelHeight(int pixels) { FPixelHeight = pixels; }
  bool ShowText() const { return FShowText; }
  int Rotation() const { return FRotation; }
  const QString& Text() const { return FText; }
  double Zoom() const { return FZoom; }
  bool FontScaled() const { return FFontScaled; }
  const QFont& Font() const { return FFont; }
  const QColor& Color() const { return FColor; }
  const QColor& ColorBar() const { return FColorBar; }
  const QString& ErrorText() const { return FErrorText; }
  int QuietZone() const { return FQuietZone; }
  void SetQuietZone(int pixels) { FQuietZone = pixels; }

protected:
  TModuleBitmap FImage;
  int FPixelWidth{2};
  int FPixelHeight{2};
  bool FShowText{true};
  int FRotation{0};
  QString FText{QStringLiteral("12345678")};
  double FZoom{1.0};
  bool FFontScaled{true};
  QFont FFont{QStringLiteral("Arial"), 9};
  QColor FColor{0xFF, 0xFF, 0xFF};
  QColor FColorBar{0, 0, 0};
  QString FErrorText;
  int FQuietZone{0};

private:
  // Placement of the modules on the target: scales, origin, symbol extent, quiet zone and footer.
  struct TModuleFrame {
    double sx{1}, sy{1};
    int x{0}, y{0};
    int wd{0}, hd{0}, qx{0}, qy{0}, f{0};
  };

  TModuleFrame FrameFor(double sx, double sy, int x, int y, int f) const;
  QRect ModuleRect(const TModuleFrame& m, int row, int column) const;
  void DrawModules(QPainter& g, const TModuleFrame& m) const;
  void DrawStretched(QPainter& g, double sx, double sy, int x, int y, int f) const;
  int DrawCaption(QPainter& g, double scaley, const TModuleFrame& m) const;
  bool IsQuarterTurned() const { return FRotation == 90 || FRotation == 270; }
};
