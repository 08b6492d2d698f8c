#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "formats/UXmlShape.h"

// An SVG drawing as the renderer is given it. Drawings come from label files, picture files that data
// names and the clipboard, so none reaches the renderer as it came: it is measured first (elements, other
// nodes, attributes, depth, entity expansions and attribute defaults, see TXmlShape) and then written
// again from what an XML reader made of it, without a document type declaration, comments or processing
// instructions (a style-sheet instruction would make the renderer open a file). A reference may only
// point inside the drawing; an image is kept only when it is a raster picture held in the drawing,
// written again as plain PNG, so a drawing inside a drawing or anything naming a file of the machine
// shows nothing and is never opened. The raster pictures together keep at most KMaxHeldPixels: past it
// every one is scaled down alike, and one larger than KMaxDecodedPixels refuses the drawing. A drawing that would draw more than KMaxDrawn elements through its
// references, or one that refers to something drawing it, is refused.
//
// The bytes of a file are read in the encoding that their byte-order mark or XML declaration gives
// (UTF-8 when neither does); a text the program already holds (a label's, the image store's) is taken as
// it is, whatever its declaration says. The reader is given the text in pieces, so that the drawing is
// never held again as the reader's own text.
class TSvgFilter {
public:
  static constexpr qint64 KMaxElements = 200'000;
  static constexpr qint64 KMaxDrawn = 1'000'000;
  static constexpr int KMaxDepth = 256;
  static constexpr qint64 KMaxExpanded = qint64(16) << 20;
  // A drawing holds at most this much text, unpacked from .svgz and in UTF-8.
  static constexpr qsizetype KMaxText = qsizetype(64) << 20;
  // The pixels that the raster pictures of a drawing keep together, as many as a picture's bitmap holds.
  static constexpr qint64 KMaxHeldPixels = qint64(16) << 20;
  // A raster picture in a drawing larger than this is not decoded: it would take more than 256 MB.
  static constexpr qint64 KMaxDecodedPixels = qint64(64) << 20;

  // The bytes of a drawing file, packed (.svgz) or not.
  explicit TSvgFilter(const QByteArray& svg);
  // A drawing's text.
  explicit TSvgFilter(const QString& text);

  bool Ok() const { return FRefusal.isEmpty(); }
  // The drawing to render; empty when it is refused.
  const QByteArray& Svg() const { return FSvg; }
  // The drawing's text as it came, in UTF-8, for a label to store; empty when it cannot be read.
  const QByteArray& Text() const { return FText; }
  // Why the drawing is refused, as a part of a sentence.
  const QString& Refusal() const { return FRefusal; }

private:
  void Filter();
  // The scale of every raster picture, 1 when they fit KMaxHeldPixels; 0 when one is too large.
  double PictureScale(const std::vector<TXmlShape::TSpan>& unkept);
  void Rewrite(const std::vector<TXmlShape::TSpan>& unkept, double pictureScale);
  void Refuse(const QString& what);

  QByteArray FText;
  QByteArray FSvg;
  QString FRefusal;
};
