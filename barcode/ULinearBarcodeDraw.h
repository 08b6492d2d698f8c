#pragma once

#include <QRect>

class QPainter;
class TfrxBarcode;

// Paints a linear symbol: the engine's polygons are filled into a bitmap of one pixel per narrow
// module along the symbol, which is stretched onto the target rectangle.
class TLinearBarcodeDraw {
public:
  // Encodes the engine's text again; raises what the engine raises.
  static void DrawBarcode(TfrxBarcode& barcode, QPainter& Canvas, const QRect& ARect, bool ShowText);
};
