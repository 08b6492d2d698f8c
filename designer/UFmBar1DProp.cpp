/*
 * Builds and drives the property panel of a linear barcode. The constructor lays out the shared
 * position group plus a barcode group and a text group, and wires each control to a document
 * setter along with the refreshes that edit needs. ShowValues copies the selected bar's state into
 * the controls, ApplyLock disables them, and UpdateMsg replaces the captions with those of the
 * language section. Edits go through the document's SetSelectedItem setters rather than through
 * the shown element.
 */
#include "designer/UFmBar1DProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "designer/UVecCurrenceEdit.h"
#include "elements/ULabelBar1D.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"

namespace {

// The language section that holds this panel's captions. UpdateMsg does nothing when the section
// is absent.
const QString KSection = QStringLiteral("PropertyBarcode");

// The combo index is passed to SetSelectedItemBarcodeType and is read back from BarcodeType(), so
// an entry's position in this list is the stored symbology number.
const QStringList KSymbologies = {
  "Interleaved 25", "Industrial 25", "Matrix 25", "Code39",  "Full ASCII Code39", "Code128",   "Code128A",
  "Code128B",       "Code128C",      "Code93",    "Code93 Extended", "MSI",     "PostNet",   "Codabar",
  "EAN8",           "EAN13",         "UPC_A",     "UPC_E0",  "UPC_E1",          "UPC_Supp2", "UPC_Supp5",
  "GS1 128",        "GS1 128A",      "GS1 128B",  "GS1 128C",
};

// KAll adds the Show refresh to the repaint and rulers. It is used for edits whose effect reaches
// other controls, such as a quarter turn swapping width and height.
const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};

} // namespace

TFmBar1DProp::TFmBar1DProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmBar1DProp");
  BuildPositionGroup(KAll);
  Label_mil = new QLabel(grp1);
  Label_mil->setObjectName("Label_mil");
  PositionGrid->addWidget(Label_mil, 4, 0, 1, 3, Qt::AlignRight);
  BuildBarcodeGroup();
  BuildTextGroup();
}

// Null when the owner item is not a linear barcode. ShowValues returns early in that case.
TLabelBar1D* TFmBar1DProp::OwnerObj() const
{
  return dynamic_cast<TLabelBar1D*>(OwnerItem());
}

void TFmBar1DProp::BuildBarcodeGroup()
{
  grp2 = AddGroup("grp2", "条码");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  cb1 = AddList(grid, 0, "cb1", KSymbologies);
  grid->addWidget(cb1, 0, 0, 1, 3);
  // The list index goes straight to the document, and only a repaint is requested.
  ApplyOnActivated(cb1, [](TLabelPrint& d, int i) { d.SetSelectedItemBarcodeType(i); }, {TPropRefresh::Repaint});
  lab5 = AddLabel(grid, 1, "lab5", "旋转角度");
  cbRotate = AddList(grid, 1, "cbRotate", {"0", "90", "180", "270"});
  // A quarter turn exchanges width and height, which the panel shows.
  ApplyOnActivated(cbRotate, [](TLabelPrint& d, int i) { d.SetSelectedItemRotation(i); }, KAll);
  ckPrintBetter = AddCheck(grid, 2, "ckPrintBetter", "打印优化");
  ApplyOnClick(ckPrintBetter, [](TLabelPrint& d, bool on) { d.SetSelectedItemPrintBetter(on); },
               {TPropRefresh::Repaint, TPropRefresh::Show});
}

void TFmBar1DProp::BuildTextGroup()
{
  GroupBox2 = AddGroup("GroupBox2", "文本");
  auto* grid = qobject_cast<QGridLayout*>(GroupBox2->layout());
  ckShowText = AddCheck(grid, 0, "ckShowText", "显示文本");
  ApplyOnClick(ckShowText, [](TLabelPrint& d, bool on) { d.SetSelectedItemShowText(on); }, {TPropRefresh::Repaint});
  txtFontName = AddFontBox(grid, 1, "txtFontName");
  // The inner lambda captures name by reference and runs inside Apply during this callback.
  ApplyFontNameOn(txtFontName, [this](const QString& name) {
    Apply([&name](TLabelPrint& d) { d.SetSelectedItemFontName(name); }, KRepaintRulers);
  });
  cxLabel1 = AddLabel(grid, 2, "cxLabel1", "字号");
  ckFontSize = AddList(grid, 2, "ckFontSize", FontSizeNames(true));
  ApplyOnActivated(ckFontSize, [](TLabelPrint& d, int i) { d.SetSelectedItemFontSize(i); },
                   {TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers});
  lab7 = AddLabel(grid, 3, "lab7", "字体高度(mm) ");
  txtFontHeight = AddEdit(grid, 3, 1, "txtFontHeight");
  ApplyMMOn(txtFontHeight, [](TLabelPrint& d, TLength v) { d.SetSelectedItemFontHeight(v); }, KRepaintRulers,
            true);
  lab8 = AddLabel(grid, 4, "lab8", "字体宽度(mm) ");
  txtFontWidth = AddEdit(grid, 4, 1, "txtFontWidth");
  ApplyMMOn(txtFontWidth, [](TLabelPrint& d, TLength v) { d.SetSelectedItemFontWidth(v); }, KRepaintRulers);
  cxLabel4 = AddLabel(grid, 5, "cxLabel4", "字符间隔(mm) ");
  txtCharSpace = AddEdit(grid, 5, 1, "txtCharSpace");
  ApplyMMOn(txtCharSpace, [](TLabelPrint& d, TLength v) { d.SetSelectedItemCharSpace(v); }, KRepaintRulers);
  cxLabel2 = AddLabel(grid, 6, "cxLabel2", "对齐方式");
  QWidget* align = AddButtonRow(grid, 6);
  QAbstractButton** buttons[] = {&btHAlign_left, &btHAlign_center, &btHAlign_right};
  const char* names[] = {"btHAlign_left", "btHAlign_center", "btHAlign_right"};
  const char* icons[] = {"左对齐", "垂直居中", "右对齐"};
  // The index i is captured by value, so the buttons set alignment 0, 1 and 2 in the order that
  // ShowValues checks them.
  for (int i = 0; i < 3; ++i) {
    *buttons[i] = AddGlyphButton(align, names[i], QString::fromUtf8(icons[i]), QString());
    align->layout()->addWidget(*buttons[i]);
    ApplyOnClick(*buttons[i], [i](TLabelPrint& d, bool) { d.SetSelectedItemHAlign(i); }, KAll);
  }
  qobject_cast<QHBoxLayout*>(align->layout())->addStretch(1);
  cxLabel6 = AddLabel(grid, 7, "cxLabel6", "字体样式");
  QWidget* style = AddButtonRow(grid, 7);
  btBold = AddGlyphButton(style, "btBold", QString::fromUtf8("粗体"), QString());
  style->layout()->addWidget(btBold);
  qobject_cast<QHBoxLayout*>(style->layout())->addStretch(1);
  // The button shows the current element's weight; a click sets the whole selection to the other one.
  ApplyOnClick(btBold, [](TLabelPrint& d, bool bold) { d.SetSelectedItemFontWeight(bold); }, KAll);
  AddGS1Template(grid, 8);
}

QString TFmBar1DProp::XDimensionText(TLength width, int barWidth, int dpi, bool printBetter)
{
  // Guards the divisions below. A zero module count or zero resolution yields an empty label
  // instead of an infinite width.
  if (barWidth <= 0 || dpi <= 0)
    return QString();
  // Dots per module. For example, raw width 300000, 300 dpi and 100 modules give 300000 × 11.811 /
  // 100 / 10000 ≈ 3.543.
  float m = static_cast<float>(width.Raw() * static_cast<float>(dpi / 25.4) / barWidth / 10000);
  if (printBetter) {
    m = std::trunc(m);
    // Truncating can reach zero for modules narrower than one dot. The floor of one dot keeps the
    // X dimension from being zero.
    if (m == 0)
      m = 1;
  }
  // Continuing the example: the fitted 3 dots give 0.254 mm and 10.0 mil, while the unfitted 3.543
  // dots give 0.300 mm and 11.8 mil.
  const float mm = static_cast<float>(m * 25.4 / dpi);
  const float mil = static_cast<float>(m * 1000.0 / dpi);
  return QString::asprintf("X: %.3fmm %.1fmil", mm, mil);
}

void TFmBar1DProp::ShowValues()
{
  const TLabelBar1D* bar = OwnerObj();
  if (!bar)
    return;
  ShowPosition();
  // Falls back to 300 dpi when the panel has no document.
  Label_mil->setText(XDimensionText(bar->Width(), bar->BarWidth, Doc() ? Doc()->FDPI : 300, bar->PrintBetter()));
  ckShowText->setChecked(bar->ShowText());
  ckPrintBetter->setChecked(bar->PrintBetter());
  cb1->setCurrentIndex(static_cast<int>(bar->BarcodeType()));
  // The rotation is read back as a combo index, matching the 0, 90, 180, 270 order of cbRotate.
  cbRotate->setCurrentIndex(bar->Rotation());
  ShowFontName(txtFontName, bar->FontName());
  txtFontHeight->setText(ShortMMText(bar->FontHeight()));
  txtFontWidth->setText(ShortMMText(bar->FontWidth()));
  ckFontSize->setCurrentIndex(bar->FontSizeIndex());
  txtCharSpace->setText(ShortMMText(bar->CharSpace()));
  btHAlign_left->setChecked(bar->HAlign() == 0);
  btHAlign_center->setChecked(bar->HAlign() == 1);
  btHAlign_right->setChecked(bar->HAlign() == 2);
  // Bold shows as checked only at weight 800. Any other weight shows as unchecked.
  btBold->setChecked(bar->FontWeight() == 800);
  Combo_GS1Template->setCurrentIndex(bar->GS1Template());
}

void TFmBar1DProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // Only the input controls are listed here. The position fields are handled by LockPosition, and
  // Label_mil and the captions stay enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{
         ckShowText, ckPrintBetter, cb1, cbRotate, txtFontName, ckFontSize, txtFontHeight, txtFontWidth, txtCharSpace,
         btHAlign_left, btHAlign_center, btHAlign_right, btBold, Combo_GS1Template})
    w->setEnabled(!locked);
}

void TFmBar1DProp::UpdateMsg()
{
  // Without this panel's section in the loaded language, the captions keep the texts set at
  // construction.
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupBarcode", "条码"},
                        {GroupBox2, "GroupText", "文本"},
                        {lab5, "Rotate", "旋转角度"},
                        {ckPrintBetter, "PrintBetter", "打印优化"},
                        {ckShowText, "ShowText", "显示文本"},
                        {cxLabel1, "FontSize", "字号"},
                        {lab7, "FontHeight", "字体高度(mm)"},
                        {lab8, "FontWidth", "字体宽度(mm)"},
                        {cxLabel4, "FontGap", "字符间隔"},
                        {cxLabel2, "AlignStyle", "对方方式"},
                        {cxLabel6, "FontStyle", "字体样式"}});
  UpdateGlyphTips(KSection);
  UpdateGS1TemplateMsg(KSection);
  // The size names take the Chinese form when there are no settings or the language is CHINESE,
  // the same form that FontSizeNames(true) gave at construction.
  SetListTexts(ckFontSize, FontSizeNames(!gSet || gSet->Language == QLatin1String("CHINESE")));
}
