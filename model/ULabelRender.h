#pragma once

#include <QColor>
#include <QImage>
#include <functional>

#include "model/UDrawHelper.h"
#include "model/ULength.h"

class QPainter;
class TLabelPrint;

// The renderer of the design surface, the preview, label pictures and printing. On screen and in
// pictures a label cell is drawn into an image at the target resolution, one pixel per dot, so that
// inversion, one-bit output and quarter turns look as on paper. A printer gets the same drawing as
// vectors in its own dots; only a cell whose elements need raster operations reaches it as a picture,
// drawn lossless. One renderer serves a whole run and reuses its cell image.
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
  // The rendered cell drawn at its place on a page (a preview picture, or a printer for cells that
  // need raster operations).
  void DrawCell(QPainter* page, int row, int column, double dx, double dy, const TCellUnderlay& underlay = {});
  // The cell printed: its elements drawn straight onto the printer's page, clipped to the cell.
  void PrintCell(QPainter* page, int row, int column, double dx, double dy, const TCellUnderlay& underlay = {});
  // Whether some element of the document needs the cell drawn as a raster.
  bool NeedsRasterCell() const;
  // The design picture at one pixel per dot: the background, then the document's drawing with the
  // cell's corner xOff, yOff millimetres from the image's corner.
  QImage RenderDesign(QSize size, double xOff, double yOff, const QColor& background) const;
  // The whole label on white for a picture file, at the document's resolution.
  QImage RenderLabel(double zoom) const;

private:
  // The underlay and every element of the cell at the sheet's turn, in page dots.
  void PaintCell(QPainter* canvas, int row, int column, double dx, double dy, const TCellUnderlay& underlay) const;

  TLabelPrint& FDoc;
  QImage FCell;
};
