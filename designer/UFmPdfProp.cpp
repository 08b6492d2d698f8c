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
    b->setCheckable(false);
    b->setMinimumSize(35, 30);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  PositionGrid->addWidget(strip, 6, 0, 1, 3);
  connect(ButtonFull, &QAbstractButton::clicked, this, [this] { ButtonFullClick(); });
  connect(ButtonResetSize, &QAbstractButton::clicked, this, [this] { ButtonResetSizeClick(); });
}

TLabelPdf* TFmPdfProp::SizeToPage()
{
  auto* pdf = dynamic_cast<TLabelPdf*>(OwnerItem());
  if (!pdf || !Doc() || IsLocked() || !pdf->HasContent())
    return nullptr;
  pdf->SetWidth(pdf->PageWidth());
  pdf->SetHeight(pdf->PageHeight());
  return pdf;
}

void TFmPdfProp::ButtonResetSizeClick()
{
  TLabelPdf* pdf = SizeToPage();
  if (!pdf)
    return;
  pdf->GenDesignBits(Doc()->DotsPerMM());
  Refresh({TPropRefresh::Repaint});
}

void TFmPdfProp::ButtonFullClick()
{
  TLabelPdf* pdf = SizeToPage();
  if (!pdf)
    return;
  pdf->OffsetTo(TLength(), TLength());
  TLabelPrint& doc = *Doc();
  doc.FPaperWidth = doc.FWidth = pdf->Width();
  doc.FPaperHeight = doc.FHeight = pdf->Height();
  pdf->GenDesignBits(doc.DotsPerMM());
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
