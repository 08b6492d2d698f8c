#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <memory>

#include "elements/ULabelPicBase.h"

class TSvgFilter;
// The picture element: a raster picture (whatever the raster readers decode, recognised by its content,
// not its name) or an SVG drawing. A raster picture is kept as the bytes of its own file, so the label
// stores it in the format it really has; an SVG drawing is kept as its text, and is drawn from that text
// as TSvgFilter gives it, parsed only while a bitmap is made, so that a label of many large drawings
// never holds them all parsed at once.
class TLabelPic : public TLabelPicBase {
public:
  explicit TLabelPic(TLabelPrint* _Owner);
  ~TLabelPic() override;

  QString ClassName() const override { return QStringLiteral("TLabelPic"); }

  std::unique_ptr<TLabelItem> Copy() override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  bool HasContent() const override;
  QSizeF ContentSize() const override;

  // The SVG drawing chosen in the image store; false (content kept) when the text is no drawing.
  bool SetSvgText(const QString& text);
  QString GetSvgText() const { return QString::fromUtf8(FSvgText); }
  // Lower-case kind of the content: "svg" for a drawing, else the raster format ("png", "jpg", ...).
  const QString& FileType() const { return FFileType; }
  const QImage& Picture() const { return FImage; }

protected:
  bool LoadContent(const QString& suffix, const QByteArray& bytes) override;
  QString PaintContent(QPainter& canvas, const QRect& target) const override;
  QString LoadFailure() const override;

private:
  bool IsSvg() const { return FFileType == QLatin1String("svg"); }
  bool LoadRaster(const QByteArray& bytes);
  bool LoadSvg(const TSvgFilter& filter);
  // The "Image" text as the label file gave it; written back unchanged until the content changes.
  QString StoredImage() const;

  QString FFileType;
  QByteArray FImageBytes;
  QImage FImage;
  // The drawing's text in UTF-8, as the label stores it.
  QByteArray FSvgText;
  // The drawing as it is rendered and its size; empty when there is none.
  QByteArray FSvgDrawn;
  QSizeF FSvgSize;
  QString FStoredText;
  // Why the last picture that failed to load could not be read, when more is known than that.
  QString FLoadFailure;
};
