#include "elements/ULabelPic.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "model/UError.h"
#include "model/UXmlNode.h"
#include "model/UZipText.h"

namespace {

// The format the bytes really have, by their content; empty when no reader knows them.
QString SniffedFormat(const QByteArray& bytes)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QString format = QString::fromLatin1(QImageReader::imageFormat(&buffer)).toLower();
  return format == QLatin1String("jpeg") ? QStringLiteral("jpg") : format;
}

} // namespace

TLabelPic::TLabelPic(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PicPathPara) {}

TLabelPic::~TLabelPic() = default;

bool TLabelPic::HasContent() const
{
  return IsSvg() ? FSvg && FSvg->isValid() : !FImage.isNull();
}

QSizeF TLabelPic::ContentSize() const
{
  if (!HasContent())
    return QSizeF();
  if (!IsSvg())
    return FImage.size();
  const QSize size = FSvg->defaultSize();
  return size.isEmpty() ? FSvg->viewBoxF().size() : QSizeF(size);
}

bool TLabelPic::LoadRaster(const QByteArray& bytes)
{
  const QString format = SniffedFormat(bytes);
  QImage image;
  if (format.isEmpty() || format == QLatin1String("svg") || !image.loadFromData(bytes))
    return false;
  FFileType = format;
  FImageBytes = bytes;
  FImage = std::move(image);
  FSvgText.clear();
  FSvg.reset();
  return true;
}

bool TLabelPic::LoadSvg(const QByteArray& text)
{
  auto svg = std::make_unique<QSvgRenderer>(text);
  if (!svg->isValid())
    return false;
  FFileType = QStringLiteral("svg");
  FSvgText = text;
  FSvg = std::move(svg);
  FImageBytes.clear();
  FImage = QImage();
  return true;
}

// The content decides, not the name: a drawing named ".png" still shows, a PNG named ".jpg" stays PNG.
bool TLabelPic::LoadContent(const QString& suffix, const QByteArray& bytes)
{
  const bool svgFirst = suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
  const bool ok = svgFirst ? LoadSvg(bytes) || LoadRaster(bytes) : LoadRaster(bytes) || LoadSvg(bytes);
  if (ok)
    FStoredText.clear();
  return ok;
}

bool TLabelPic::SetSvgText(const QString& text)
{
  if (!LoadSvg(text.toUtf8()))
    return false;
  FStoredText.clear();
  ContentChanged();
  return true;
}

void TLabelPic::PaintContent(QPainter& canvas, const QRect& target) const
{
  if (IsSvg())
    FSvg->render(&canvas, QRectF(target));
  else
    canvas.drawImage(QRectF(target), FImage);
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
  FSvg.reset();
  if (IsSvg()) {
    LoadSvg(FStoredText.toUtf8());
    return;
  }
  try {
    const QByteArray bytes = UnzipBase64(FStoredText);
    FImageBytes = bytes;
    FImage.loadFromData(bytes);
  } catch (const EVantrelError&) {
    FImage = QImage();
  }
}

std::unique_ptr<TLabelItem> TLabelPic::Copy()
{
  auto copy = std::make_unique<TLabelPic>(FOwner);
  CopyPicFields(*copy);
  copy->FFileType = FFileType;
  copy->FImageBytes = FImageBytes;
  copy->FImage = FImage;
  copy->FStoredText = FStoredText;
  if (IsSvg())
    copy->LoadSvg(FSvgText);
  return copy;
}
