#pragma once

#include <QRect>

class QPainter;
class TfrxBarcode;

// Paints a linear symbol onto any canvas as filled shapes: the engine lays the modules out in a bitmap
// of one pixel per narrow module along the symbol, whose edges are carried onto the target rectangle.
// Nothing the size of the target is allocated, so a symbol far larger than the canvas costs no memory.
class TLinearBarcodeDraw {
public:
  // Encodes the engine's text unless it is the one encoded last; raises what the engine raises.
  static void DrawBarcode(TfrxBarcode& barcode, QPainter& Canvas, const QRect& ARect, bool ShowText);
};
