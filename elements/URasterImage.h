#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Raster pictures decode by raster formats only, chosen by what the bytes hold: bytes that call
// themselves a picture never reach the drawing reader, which would open the files a drawing names.
class TRasterImage {
public:
  // The lower-case raster format of the bytes ("png", "jpg", "gif", "bmp", ...); empty when none reads them.
  static QString Format(const QByteArray& bytes);
  // The size its header gives; invalid when the bytes are no raster picture or do not tell.
  static QSize Size(const QByteArray& bytes);
  // The picture, decoded whole; null when the bytes are no raster picture, cannot be decoded or hold
  // more than maxPixels pixels, and also, with partial set, when only a part of it could be read (data
  // cut off or corrupt).
  static QImage Decode(const QByteArray& bytes, qint64 maxPixels, bool* partial = nullptr);
  // PNG bytes of the picture's pixels alone, without the texts and other chunks of its source.
  static QByteArray PlainPng(const QImage& image);
};
