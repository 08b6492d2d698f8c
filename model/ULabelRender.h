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

  // The most pixels a picture the renderer makes at once may have (256 MiB at 32 bits): a whole page
  // or label larger than that is not drawn as one picture.
  static constexpr qint64 KMaxRasterPixels = qint64(64) << 20;
  // Cells drawn as pictures are drawn in bands of at most this many pixels (64 MiB), so that a cell of
  // any size costs bounded memory.
  static constexpr qint64 KMaxBandPixels = qint64(16) << 20;
  // A cell that needs raster operations and has more dots than this is not printed: its bands would
  // take minutes (1900 mm square at 300 dpi has half of it).
  static constexpr qint64 KMaxRasterCellPixels = qint64(1) << 30;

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
  // need raster operations), band by band; raises when a band cannot be made.
  void DrawCell(QPainter* page, int row, int column, double dx, double dy, const TCellUnderlay& underlay = {});
  // Before a print job's first cell: raises when the cells that need raster operations are too large
  // or their band picture cannot be made, so that no page goes out with a cell drawn in part.
  void PrepareRasterCells(double dx, double dy);
  // The cell printed: its elements drawn straight onto the printer's page, clipped to the cell.
  void PrintCell(QPainter* page, int row, int column, double dx, double dy, const TCellUnderlay& underlay = {});
  // Whether some element of the document needs the cell drawn as a raster.
  bool NeedsRasterCell() const;
  // The design picture at one pixel per dot: the background, then the document's drawing with the
  // cell's corner xOff, yOff millimetres from the image's corner.
  QImage RenderDesign(QSize size, double xOff, double yOff, const QColor& background) const;
  // The whole label on white for a picture file, at the document's resolution; raises when a picture
  // of that size cannot be made.
  QImage RenderLabel(double zoom) const;
  // Raises saying that a picture of size cannot be made when it has more than KMaxRasterPixels.
  static void CheckRasterSize(QSize size);
  // The reason a picture of size cannot be made.
  static QString TooLarge(QSize size);

private:
  // Rows of a band of a cell width dots wide and height high.
  static int BandRows(int width, int height);
  // The underlay and every element of the cell at the sheet's turn, in page dots.
  void PaintCell(QPainter* canvas, int row, int column, double dx, double dy, const TCellUnderlay& underlay) const;

  TLabelPrint& FDoc;
  QImage FBand;
};
