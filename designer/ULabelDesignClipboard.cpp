#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include "designer/ULabelDesign.h"
#include "elements/ULabelPdf.h"
#include "elements/ULabelPic.h"
#include "elements/ULabelText.h"
#include "elements/URasterImage.h"
#include "model/UGVar.h"
#include "model/ULabelPrint.h"
#include "platform/UError.h"

namespace {

// Clipboard data comes from any program: an element list, a text or a picture larger than this is
// refused unread.
constexpr qsizetype KMaxItemsBytes = 16 * 1024 * 1024;
constexpr qsizetype KMaxPastedText = 64 * 1024;
constexpr qsizetype KMaxImageBytes = 64 * 1024 * 1024;
// A small compressed picture may claim a huge size: its header is read before it is decoded.
constexpr qint64 KMaxImagePixels = 30'000'000;

const QStringList KPictureSuffixes{"bmp", "jpg", "jpeg", "png", "gif", "pdf"};

QList<QUrl> LocalFiles(const QMimeData& data)
{
  QList<QUrl> files;
  if (data.hasUrls())
    for (const QUrl& url : data.urls())
      if (url.isLocalFile())
        files.append(url);
  return files;
}

// The first file of the list that is a picture or a PDF, in the list's order.
QString FirstPictureFile(const QList<QUrl>& files)
{
  for (const QUrl& url : files)
    if (KPictureSuffixes.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
      return url.toLocalFile();
  return {};
}

// The picture formats the data offers, PNG first.
QStringList ImageFormats(const QMimeData& data)
{
  QStringList formats;
  for (const QString& format : data.formats())
    if (format.startsWith(QLatin1String("image/")))
      formats.append(format);
  const qsizetype png = formats.indexOf(QStringLiteral("image/png"));
  if (png > 0)
    formats.move(png, 0);
  return formats;
}

bool PixelsWithinBounds(QSize size)
{
  return qint64(size.width()) * size.height() <= KMaxImagePixels;
}

// A size the header does not tell is left to the decoder's own allocation limit. Only raster readers
// look at the bytes: the drawing reader would open what a drawing names.
bool HeaderWithinBounds(const QByteArray& bytes)
{
  const QSize size = TRasterImage::Size(bytes);
  return !size.isValid() || PixelsWithinBounds(size);
}

// The picture the data holds as a new picture element; none when it holds no picture. A picture that
// is too large or cannot be decoded is refused.
std::unique_ptr<TLabelPic> ClipboardPicture(TLabelPrint* doc, const QMimeData& data, const QString& refused)
{
  const QStringList formats = ImageFormats(data);
  if (formats.isEmpty() && !data.hasImage())
    return nullptr;
  auto pic = std::make_unique<TLabelPic>(doc);
  for (const QString& format : formats) {
    const QByteArray bytes = data.data(format);
    if (bytes.size() > KMaxImageBytes || !HeaderWithinBounds(bytes))
      throw EVantrelError(refused);
    if (!bytes.isEmpty() && pic->LoadImageFromData(bytes))
      return pic;
  }
  // A picture that this program put there itself arrives as an image object. Pictures of other
  // programs are read above alone: turning their bytes into an image object asks every reader, the
  // drawing reader too.
  if (formats.isEmpty()) {
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (!image.isNull() && PixelsWithinBounds(image.size()) && pic->LoadImageFromData(TRasterImage::PlainPng(image)))
      return pic;
  }
  throw EVantrelError(refused);
}

// A PDF file becomes a PDF element, any other a picture; a file that cannot be shown is refused.
std::unique_ptr<TLabelPicBase> ClipboardFile(TLabelPrint* doc, const QString& path, const QString& refused)
{
  std::unique_ptr<TLabelPicBase> item;
  if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
    item = std::make_unique<TLabelPdf>(doc);
  else
    item = std::make_unique<TLabelPic>(doc);
  if (!item->LoadImageFromFile(path))
    throw EVantrelError(refused);
  return item;
}

} // namespace

void TLabelDesign::CopySelected()
{
  if (!FLabelPrint || !FLabelPrint->CurPrintItem)
    return;
  QStringEncoder toUtf16(QStringEncoder::Utf16LE);
  const QByteArray bytes = toUtf16(FLabelPrint->SaveSelectedItemsToString());
  auto* data = new QMimeData;
  data->setData(gVar->ftLabelItem, bytes);
  QApplication::clipboard()->setMimeData(data);
}

// Cut is copy and delete, one undo step.
void TLabelDesign::CutSelected()
{
  if (!FLabelPrint || !FLabelPrint->CurPrintItem)
    return;
  CopySelected();
  DeleteSelected();
}

// Each format found adds what it can, so one paste may add several elements. Everything is read and
// checked before the first element is added, so a refused picture or file leaves the label as it was.
// File managers also put the paths of copied files as text: with a file list the text is not pasted.
void TLabelDesign::Paste(const QMimeData* data)
{
  if (!FLabelPrint || !data)
    return;
  const QList<QUrl> files = LocalFiles(*data);
  std::unique_ptr<TLabelText> text;
  if (data->hasText() && files.isEmpty()) {
    const QString clipText = data->text();
    if (clipText.size() > KMaxPastedText)
      throw EVantrelError(sMsgPasteRefused);
    text = std::make_unique<TLabelText>(FLabelPrint);
    text->SetText(clipText);
  }
  std::unique_ptr<TLabelPicBase> picture = ClipboardPicture(FLabelPrint, *data, sMsgPastePicture);
  const QString pictureFile = FirstPictureFile(files);
  std::unique_ptr<TLabelPicBase> file;
  if (!pictureFile.isEmpty())
    file = ClipboardFile(FLabelPrint, pictureFile, sMsgPastePicture);

  // One paste is one undo step, taken once a pasted text is fitted to its font.
  const TLabelPrint::TUndoStep step(*FLabelPrint);
  if (text)
    FLabelPrint->AddItem(std::move(text))->ChangeSizeByFontSize();
  for (std::unique_ptr<TLabelPicBase>* item : {&picture, &file})
    if (*item) {
      (*item)->SyncWidth();
      FLabelPrint->AddItem(std::move(*item))->GenDesignBits(FLabelPrint->DotsPerMM());
    }
  update();
  UpdateRuler();
  UpdateEditor();
  // A file list without a picture ends the paste here.
  if (!files.isEmpty() && pictureFile.isEmpty())
    return;
  PasteItems(*data);
}

void TLabelDesign::PasteItems(const QMimeData& data)
{
  if (!data.hasFormat(gVar->ftLabelItem))
    return;
  const QByteArray bytes = data.data(gVar->ftLabelItem);
  if (bytes.size() > KMaxItemsBytes)
    throw EVantrelError(sMsgPasteRefused);
  QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
  const QString items = fromUtf16(bytes.left(bytes.size() / 2 * 2));
  if (FLabelPrint->LoadItemsFromString(items) == 0)
    throw EVantrelError(sMsgPasteRefused);
  update();
  UpdateRuler();
  UpdateEditor();
}
