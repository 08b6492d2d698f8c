#pragma once

#include <QByteArray>
#include <memory>

#include "elements/ULabelPicBase.h"
#include "model/ULength.h"

class QBuffer;
class QPdfDocument;

// The PDF page element: the first page of a PDF document whose bytes the label stores, rendered on white
// like a picture. The loaded document reads from the element's own copy of the bytes, which lives as
// long as the document does.
class TLabelPdf : public TLabelPicBase {
public:
  explicit TLabelPdf(TLabelPrint* _Owner);
  ~TLabelPdf() override;

  QString ClassName() const override { return QStringLiteral("TLabelPdf"); }

  std::unique_ptr<TLabelItem> Copy() override;
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  bool HasContent() const override;
  // The first page's size in points.
  QSizeF ContentSize() const override;

  // The first page's size in millimetres (points / 72 x 25.4); zero without a document.
  TLength PageWidth() const;
  TLength PageHeight() const;
  // The whole PDF file as stored.
  const QByteArray& Bytes() const { return bts; }

protected:
  bool LoadContent(const QString& suffix, const QByteArray& bytes) override;
  void PaintContent(QPainter& canvas, const QRect& target) const override;
  // A page's white paper never hides what lies below it.
  bool WhiteIsSeeThrough(int) const override { return true; }

private:
  bool LoadPdf(const QByteArray& bytes);

  QByteArray bts;
  std::unique_ptr<QBuffer> FBuffer;
  std::unique_ptr<QPdfDocument> Pdf;
  // The "Data" text as the label file gave it; written back unchanged until the content changes.
  QString FStoredText;
};
