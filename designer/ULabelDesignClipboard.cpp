#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

#include "designer/ULabelDesign.h"
#include "elements/ULabelText.h"
#include "model/UError.h"
#include "model/UGVar.h"
#include "model/ULabelPrint.h"

namespace {

// Clipboard data comes from any program: an element list or a text larger than this is refused unread.
constexpr qsizetype KMaxItemsBytes = 16 * 1024 * 1024;
constexpr qsizetype KMaxPastedText = 64 * 1024;

const QStringList KPictureSuffixes{"bmp", "jpg", "jpeg", "png", "gif", "pdf"};

// The first local file of the list that is a picture or a PDF, in the list's order.
QString FirstPictureFile(const QList<QUrl>& urls)
{
  for (const QUrl& url : urls)
    if (url.isLocalFile() && KPictureSuffixes.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
      return url.toLocalFile();
  return {};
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

// Each format found adds what it can, so one paste may add several elements. File managers also put
// the paths of copied files as text: with a file list the text is not pasted.
void TLabelDesign::Paste(const QMimeData* data)
{
  if (!FLabelPrint || !data)
    return;
  if (data->hasText() && !data->hasUrls()) {
    const QString text = data->text();
    if (text.size() > KMaxPastedText)
      throw EVantrelError(sMsgPasteRefused);
    auto created = std::make_unique<TLabelText>(FLabelPrint);
    created->SetText(text);
    TLabelItem* added = FLabelPrint->AddItem(std::move(created));
    added->ChangeSizeByFontSize();
    update();
    UpdateEditor();
  }
  // A file list without a picture ends the paste here.
  if (data->hasUrls() && FirstPictureFile(data->urls()).isEmpty())
    return;
  if (!data->hasFormat(gVar->ftLabelItem))
    return;
  const QByteArray bytes = data->data(gVar->ftLabelItem);
  if (bytes.size() > KMaxItemsBytes)
    throw EVantrelError(sMsgPasteRefused);
  QStringDecoder fromUtf16(QStringDecoder::Utf16LE);
  const QString items = fromUtf16(bytes.left(bytes.size() / 2 * 2));
  if (FLabelPrint->LoadItemsFromString(items) == 0)
    throw EVantrelError(sMsgPasteRefused);
  update();
  UpdateEditor();
}
