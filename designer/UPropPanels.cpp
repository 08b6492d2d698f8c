/*
 * Builds every property panel from one table: each entry's maker creates the form inside the
 * stack, frames learn the designer, and each panel is added to the stack and registered under the
 * entry's class name, in table order.
 */
#include "designer/UPropPanels.h"

#include <QStackedWidget>

#include "designer/UFmBar1DProp.h"
#include "designer/UFmBar2DProp.h"
#include "designer/UFmConvertProp.h"
#include "designer/UFmGridExProp.h"
#include "designer/UFmGridProp.h"
#include "designer/UFmLineProp.h"
#include "designer/UFmPdfProp.h"
#include "designer/UFmPicProp.h"
#include "designer/UPaperProp.h"
#include "designer/UFmPropFrame.h"
#include "designer/UFmRectProp.h"
#include "designer/UFmTextProp.h"
#include "designer/ULabelDesign.h"

namespace {

using TPanelMaker = QWidget* (*)(QWidget* parent);

// One instance per form class gives the plain function pointer the table stores.
template <class T> QWidget* Make(QWidget* parent)
{
  return new T(parent);
}

struct TPanelClass {
  const char* ClassName;
  TPanelMaker Maker;
};

// One line per panel: the element class it shows and its form. "" is the page without a selection.
const TPanelClass KPanels[] = {
  {"", Make<TFmPaperProp>},
  {"TLabelBar1D", Make<TFmBar1DProp>},
  {"TLabelBar2D", Make<TFmBar2DProp>},
  {"TLabelText", Make<TFmTextProp>},
  {"TLabelLine", Make<TFmLineProp>},
  {"TLabelRect", Make<TFmRectProp>},
  {"TLabelConvert", Make<TFmConvertProp>},
  {"TLabelGrid", Make<TFmGridProp>},
  {"TLabelGridEx", Make<TFmGridExProp>},
  {"TLabelPic", Make<TFmPicProp>},
  {"TLabelPdf", Make<TFmPdfProp>},
};

} // namespace

void CreatePropPanels(TLabelDesign* designer, QStackedWidget* holder)
{
  for (const TPanelClass& c : KPanels) {
    QWidget* panel = c.Maker(holder);
    // qobject_cast gives null for panels that are not frames; those get no designer.
    if (auto* frame = qobject_cast<TFmPropFrame*>(panel))
      frame->OwnerDesigner = designer;
    holder->addWidget(panel);
    // Latin-1 suffices since the table's names are plain ASCII.
    designer->SetPropertyPanel(QString::fromLatin1(c.ClassName), panel);
  }
}
