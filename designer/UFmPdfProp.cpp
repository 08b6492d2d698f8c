/*
 * Extends the picture panel for PDF elements with a strip of two buttons placed in row 6 of the
 * position grid. Both buttons act only on the element SizablePdf returns: one sets the element to
 * its page size, and the other also moves it to the label's corner and gives that size to the
 * paper and the label. After each size change the element's design image is rebuilt at the
 * document's dots per millimetre.
 */
#include "designer/UFmPdfProp.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>

#include "elements/ULabelPdf.h"
#include "model/ULabelPrint.h"

TFmPdfProp::TFmPdfProp(QWidget* parent) : TFmPicProp(parent)
{
  setObjectName("FmPdfProp");
  auto* strip = new QWidget(grp1);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  ButtonFull = AddGlyphButton(strip, "ButtonFull", QStringLiteral("fullscreen"), QString());
  ButtonResetSize = AddGlyphButton(strip, "ButtonResetSize", QString::fromUtf8("更新"), QString());
  for (QAbstractButton* b : {ButtonFull, ButtonResetSize}) {
    // These buttons act once per click rather than toggling on and off.
    b->setCheckable(false);
    b->setMinimumSize(35, 30);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  PositionGrid->addWidget(strip, 6, 0, 1, 3);
  connect(ButtonFull, &QAbstractButton::clicked, this, [this] { ButtonFullClick(); });
  connect(ButtonResetSize, &QAbstractButton::clicked, this, [this] { ButtonResetSizeClick(); });
}

TLabelPdf* TFmPdfProp::SizablePdf() const
{
  auto* pdf = dynamic_cast<TLabelPdf*>(OwnerItem());
  // Returns nothing when there is no document, the panel is locked, or the element has no page
  // content, so both buttons do nothing in those cases.
  return pdf && Doc() && !IsLocked() && pdf->HasContent() ? pdf : nullptr;
}

void TFmPdfProp::SizeToPage(TLabelPdf* pdf)
{
  pdf->SetWidth(pdf->PageWidth());
  pdf->SetHeight(pdf->PageHeight());
}

void TFmPdfProp::ButtonResetSizeClick()
{
  TLabelPdf* pdf = SizablePdf();
  if (!pdf)
    return;
  Apply(
    [pdf](TLabelPrint& doc) {
      SizeToPage(pdf);
      // The design image is rebuilt after resizing so the drawing matches the new size.
      pdf->GenDesignBits(doc.DotsPerMM());
    },
    {TPropRefresh::Repaint});
}

void TFmPdfProp::ButtonFullClick()
{
  TLabelPdf* pdf = SizablePdf();
  if (!pdf)
    return;
  // The page's element is one undo step; the label size it sets is not kept by undo.
  Apply(
    [pdf](TLabelPrint& doc) {
      SizeToPage(pdf);
      pdf->OffsetTo(TLength(), TLength());
      // The paper and the label both take the element's size, which is now the page size.
      doc.FPaperWidth = doc.FWidth = pdf->Width();
      doc.FPaperHeight = doc.FHeight = pdf->Height();
      pdf->GenDesignBits(doc.DotsPerMM());
    },
    {});
  UpdateShow();
  if (OwnerDesigner)
    if (auto* paper = qobject_cast<TFmPropFrame*>(OwnerDesigner->PropertyPanel(QString())))
      paper->UpdateShow();
  Refresh({TPropRefresh::Repaint});
}

void TFmPdfProp::ApplyLock(bool locked)
{
  TFmPicProp::ApplyLock(locked);
  ButtonFull->setEnabled(!locked);
  ButtonResetSize->setEnabled(!locked);
}
