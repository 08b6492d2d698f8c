#include "elements/ULabelPdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include "model/UError.h"
#include "model/UXmlNode.h"
#include "model/UZipText.h"

TLabelPdf::TLabelPdf(TLabelPrint* _Owner) : TLabelPicBase(_Owner, TItemProp::PdfPathPara) {}

// The document goes before the bytes it reads from.
TLabelPdf::~TLabelPdf()
{
  Pdf.reset();
  FBuffer.reset();
}

bool TLabelPdf::LoadPdf(const QByteArray& bytes)
{
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(bytes);
  if (!buffer->open(QIODevice::ReadOnly))
    return false;
  auto pdf = std::make_unique<QPdfDocument>();
  pdf->load(buffer.get());
  if (pdf->status() != QPdfDocument::Status::Ready || pdf->pageCount() < 1)
    return false;
  Pdf = std::move(pdf);
  FBuffer = std::move(buffer);
  bts = bytes;
  return true;
}

bool TLabelPdf::LoadContent(const QString&, const QByteArray& bytes)
{
  if (!LoadPdf(bytes))
    return false;
  FStoredText.clear();
  return true;
}

bool TLabelPdf::HasContent() const
{
  return Pdf != nullptr;
}

QSizeF TLabelPdf::ContentSize() const
{
  return Pdf ? Pdf->pagePointSize(0) : QSizeF();
}

TLength TLabelPdf::PageWidth() const
{
  return TLength::FromMM(ContentSize().width() / 72 * 25.4);
}

TLength TLabelPdf::PageHeight() const
{
  return TLength::FromMM(ContentSize().height() / 72 * 25.4);
}

void TLabelPdf::PaintContent(QPainter& canvas, const QRect& target) const
{
  const QImage page = Pdf->render(0, target.size());
  canvas.drawImage(target, page);
}

void TLabelPdf::Save2Node(TXmlNode node) const
{
  SaveHead(node);
  node.vecSetSonValue("Data", FStoredText.isNull() ? Base64Lines(bts) : FStoredText);
  SaveTail(node);
}

// Data that is no PDF is kept as the file gave it and written back; the element shows nothing then.
void TLabelPdf::Load4Node(TXmlNode node)
{
  LoadPicKeys(node);
  FStoredText = node.vecGetSonValue("Data");
  Pdf.reset();
  FBuffer.reset();
  bts.clear();
  try {
    const QByteArray bytes = FromBase64Lines(FStoredText);
    if (!LoadPdf(bytes))
      bts = bytes;
  } catch (const EVantrelError&) {
    bts.clear();
  }
}

std::unique_ptr<TLabelItem> TLabelPdf::Copy()
{
  auto copy = std::make_unique<TLabelPdf>(FOwner);
  CopyPicFields(*copy);
  if (!copy->LoadPdf(bts))
    copy->bts = bts;
  copy->FStoredText = FStoredText;
  return copy;
}
