#pragma once

#include <QByteArray>
#include <QString>

// An SVG drawing as the renderer is given it. Drawings come from label files, picture files that data
// names and the clipboard, so none reaches the renderer as it came: it is measured first (elements,
// depth, entity expansions, see TXmlShape) and then written again from what an XML reader made of it,
// without a document type declaration, comments or processing instructions (a style-sheet instruction
// would make the renderer open a file). A reference may only point inside the drawing; an image is
// kept only when it is a raster picture held in the drawing, written again as plain PNG within a
// budget of pixels, so a drawing inside a drawing or anything naming a file of the machine shows
// nothing and is never opened. A drawing that would draw more than KMaxDrawn elements through its
// references, or one that refers to something drawing it, is refused.
class TSvgFilter {
public:
  static constexpr qint64 KMaxElements = 200'000;
  static constexpr qint64 KMaxDrawn = 1'000'000;
  static constexpr int KMaxDepth = 256;
  static constexpr qint64 KMaxExpanded = qint64(16) << 20;
  // A drawing packed as .svgz is unpacked up to this size.
  static constexpr qsizetype KMaxText = qsizetype(64) << 20;

  explicit TSvgFilter(const QByteArray& svg);

  bool Ok() const { return FRefusal.isEmpty(); }
  // The drawing to render; empty when it is refused.
  const QByteArray& Svg() const { return FSvg; }
  // Why the drawing is refused, as a part of a sentence.
  const QString& Refusal() const { return FRefusal; }

private:
  void Rewrite(const QString& text);

  QByteArray FSvg;
  QString FRefusal;
};
