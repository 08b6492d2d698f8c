#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <memory>

#include "elements/ULabelPicBase.h"
#include "model/ULength.h"

// The PDF page element: the first page of a PDF document whose bytes the label stores, drawn like a
// picture. The PDF library reads and draws the page only in the helper program "vantrel-pdf", limited
// in CPU time and memory, so a crafted document shows nothing instead of taking the program with it; the
// document pays the helper's CPU time from its budget (THelperBudget); each bitmap it draws is kept, so
// the page is drawn again only at another size.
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
  QString PaintContent(QPainter& canvas, const QRect& target) const override;
  QString LoadFailure() const override { return FLoadFailure; }
  // A page's white paper never hides what lies below it.
  bool WhiteIsSeeThrough(int) const override { return true; }

private:
  // What the helper program made of the document: its page size, and the bitmaps drawn so far.
  struct TPage;

  bool LoadPdf(const QByteArray& bytes);
  // The page drawn at size, from the kept bitmaps or the helper; a null image and the reason when it
  // cannot be drawn.
  QImage PageBitmap(const QSize& size, QString& reason) const;
  QImage AskPage(const QSize& size, QString& reason) const;

  QByteArray bts;
  std::shared_ptr<TPage> FPage;
  // The "Data" text as the label file gave it; written back unchanged until the content changes.
  QString FStoredText;
  // Why the last document that failed to load could not be read.
  QString FLoadFailure;
};
