#pragma once

#include <QColor>
#include <QImage>
#include <functional>

#include "model/UDrawHelper.h"
#include "model/ULength.h"

class QPainter;
class TLabelPrint;

// The one renderer of the design surface, the preview, label pictures and printing: a label cell is
// drawn by the document and its elements into an image at the target resolution, one pixel per dot,
// so that inverted blocks (raster operations), one-bit output and quarter turns look the same on the
// screen, in the preview and on paper. A printer only receives finished cell images.
class TLabelRender {
public:
  // Drawn into a cell before its elements, with the cell's origin in millimetres and dots per mm.
  using TCellUnderlay = std::function<void(QPainter* canvas, TLength xOff, TLength yOff, double dx, double dy)>;

  explicit TLabelRender(TLabelPrint& doc) : FDoc(doc) {}

  // An image in the format that keeps the raster operations of inverted blocks.
  static QImage NewImage(QSize size, const QColor& fill);
  // Black where the picture is darker than middle grey, white elsewhere.
  static QImage ToOneBit(const QImage& image);

  // Origin of a cell on the sheet in millimetres.
  TLength CellX(int column) const;
  TLength CellY(int row) const;
  // The cell's place on the page in dots, turned with the sheet's quarter turn.
  TDotRect CellRect(int row, int column, double dx, double dy) const;
  // The cell as printed: white, the underlay, then every element through its print operation of the
  // sheet's turn.
  QImage RenderCell(int row, int column, double dx, double dy, const TCellUnderlay& underlay = {}) const;
  // The rendered cell drawn at its place on a page (a printer or a preview picture).
  void DrawCell(QPainter* page, int row, int column, double dx, double dy, const TCellUnderlay& underlay = {}) const;
  // The design picture at one pixel per dot: the background, then the document's drawing with the
  // cell's corner xOff, yOff millimetres from the image's corner.
  QImage RenderDesign(QSize size, double xOff, double yOff, const QColor& background) const;
  // The whole label on white for a picture file, at the document's resolution.
  QImage RenderLabel(double zoom) const;

private:
  TLabelPrint& FDoc;
};
