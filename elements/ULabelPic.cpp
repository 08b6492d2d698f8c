#include "elements/ULabelPic.h"

#include <QPainter>
#include <QSvgRenderer>

#include "elements/URasterImage.h"
#include "elements/USvgFilter.h"
#include "formats/UZipText.h"
#include "model/UGLang.h"
#include "model/UXmlNode.h"
#include "platform/UError.h"

namespace {

// A raster picture larger than this is refused: decoded it would hold more than 256 MB.
constexpr qint64 KMaxPicturePixels = qint64(64) << 20;

} // namespace

TLabelPic::TLabelPic(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PicPathPara) {}

TLabelPic::~TLabelPic() = default;

bool TLabelPic::HasContent() const
{
  return IsSvg() ? !FSvgDrawn.isEmpty() : !FImage.isNull();
}

QSizeF TLabelPic::ContentSize() const
{
  if (!HasContent())
    return QSizeF();
  return IsSvg() ? FSvgSize : QSizeF(FImage.size());
}

bool TLabelPic::LoadRaster(const QByteArray& bytes)
{
  const QString format = TRasterImage::Format(bytes);
  bool partial = false;
  QImage image = format.isEmpty() ? QImage() : TRasterImage::Decode(bytes, KMaxPicturePixels, &partial);
  if (partial)
    FLoadFailure = LangMsg(&TGLang::sMsgPictureIncomplete);
  if (image.isNull())
    return false;
  FFileType = format;
  FImageBytes = bytes;
  FImage = std::move(image);
  FSvgText.clear();
  FSvgDrawn.clear();
  return true;
}

bool TLabelPic::LoadSvg(const TSvgFilter& filter)
{
  if (!filter.Ok()) {
    // A raster reader's more precise reason, a picture cut off, stays.
    if (FLoadFailure.isEmpty())
      FLoadFailure = filter.Refusal();
    return false;
  }
  const QSvgRenderer svg(filter.Svg());
  if (!svg.isValid())
    return false;
  FFileType = QStringLiteral("svg");
  FSvgText = filter.Text();
  FSvgDrawn = filter.Svg();
  FSvgSize = svg.defaultSize().isEmpty() ? svg.viewBoxF().size() : QSizeF(svg.defaultSize());
  FImageBytes.clear();
  FImage = QImage();
  return true;
}

QString TLabelPic::LoadFailure() const
{
  return FLoadFailure.isEmpty() ? TLabelPicBase::LoadFailure() : FLoadFailure;
}

// The content decides, not the name: a drawing named ".png" still shows, a PNG named ".jpg" stays PNG.
bool TLabelPic::LoadContent(const QString& suffix, const QByteArray& bytes)
{
  FLoadFailure.clear();
  const bool svgFirst = suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
  const bool ok = svgFirst ? LoadSvg(TSvgFilter(bytes)) || LoadRaster(bytes)
                           : LoadRaster(bytes) || LoadSvg(TSvgFilter(bytes));
  if (ok)
    FStoredText.clear();
  return ok;
}

bool TLabelPic::SetSvgText(const QString& text)
{
  if (!LoadSvg(TSvgFilter(text)))
    return false;
  FStoredText.clear();
  ContentChanged();
  return true;
}

QString TLabelPic::PaintContent(QPainter& canvas, const QRect& target) const
{
  if (!IsSvg()) {
    canvas.drawImage(QRectF(target), FImage);
    return QString();
  }
  QSvgRenderer svg(FSvgDrawn);
  if (!svg.isValid())
    return LangMsg(&TGLang::sMsgPictureDrawFailed);
  svg.render(&canvas, QRectF(target));
  return QString();
}

QString TLabelPic::StoredImage() const
{
  if (!FStoredText.isNull())
    return FStoredText;
  return IsSvg() ? QString::fromUtf8(FSvgText) : ZippedBase64(FImageBytes);
}

void TLabelPic::Save2Node(TXmlNode node) const
{
  SaveHead(node);
  node.vecSetSonValue("FileType", FFileType);
  node.vecSetSonValue("Image", StoredImage());
  SaveTail(node);
}

// What cannot be read is kept as the file gave it and written back; the element shows nothing then.
void TLabelPic::Load4Node(TXmlNode node)
{
  LoadPicKeys(node);
  FFileType = node.vecGetSonValue("FileType");
  FStoredText = node.vecGetSonValue("Image");
  FImageBytes.clear();
  FImage = QImage();
  FSvgText.clear();
  FSvgDrawn.clear();
  FLoadFailure.clear();
  bool ok = false;
  if (IsSvg()) {
    ok = LoadSvg(TSvgFilter(FStoredText));
  } else {
    try {
      const QByteArray bytes = UnzipBase64(FStoredText);
      FImageBytes = bytes;
      // No bytes is no picture, not a damaged one. Whatever the bytes hold, a stored raster picture is
      // read by the raster readers alone.
      bool partial = false;
      FImage = TRasterImage::Decode(bytes, KMaxPicturePixels, &partial);
      ok = bytes.isEmpty() || !FImage.isNull();
      if (partial)
        FLoadFailure = LangMsg(&TGLang::sMsgPictureIncomplete);
    } catch (const EVantrelError&) {
      FImage = QImage();
    }
  }
  if (!ok && !FStoredText.trimmed().isEmpty())
    SetStoredError(LoadFailure());
}

std::unique_ptr<TLabelItem> TLabelPic::Copy()
{
  auto copy = std::make_unique<TLabelPic>(FOwner);
  CopyPicFields(*copy);
  copy->FFileType = FFileType;
  copy->FImageBytes = FImageBytes;
  copy->FImage = FImage;
  copy->FStoredText = FStoredText;
  copy->FSvgText = FSvgText;
  copy->FSvgDrawn = FSvgDrawn;
  copy->FSvgSize = FSvgSize;
  return copy;
}
