#pragma once

#include "model/ULabelItem.h"

// The inverted block: an element without content of its own that swaps black and white in whatever
// has been drawn inside its rectangle. The document draws in z-order, so only elements below the block
// are inverted, elements above it draw normally over the inverted area, and overlapping blocks cancel.
// Inverting is a raster operation, so a cell holding a block is printed as a picture.
class TLabelConvert : public TLabelItem {
public:
  explicit TLabelConvert(TLabelPrint* _Owner);

  QString ClassName() const override { return QStringLiteral("TLabelConvert"); }

  void DrawSelf(QPainter* Canvas, TLength xOff, TLength yOff, double zoom, bool IsDrawSelected) override;
  std::unique_ptr<TLabelItem> Copy() override;
  bool NeedsRasterCell() const override { return true; }

  // Inverts the rectangle at page quarter turn Angle (0..3) in dots per millimetre.
  void Print_com(QPainter* Canvas, TLength xOff, TLength yOff, double dx, double dy, int Angle) override;
};
