/*
 * Builds the text property panel from the shared frame's helpers: a position group, a font group
 * holding rows, button strips and check boxes in one grid, and an inversion check box. Each
 * control is wired once, at construction, to a document setter that the frame applies together
 * with a set of refresh steps. ShowValues copies the current text's values back into the controls,
 * and ApplyLock enables or disables them all together. UpdateMsg reloads the captions from the
 * "PropertyText" section. Only the font name is written through the current text instead of a
 * selection setter.
 */
#include "designer/UFmTextProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "designer/UVecCurrenceEdit.h"
#include "elements/ULabelText.h"
#include "model/UGSet.h"
#include "model/ULabelPrint.h"

namespace {

// One language section serves every caption, button tip and GS1 entry of this panel.
const QString KSection = QStringLiteral("PropertyText");

// KAll and KShowFirst hold the same three steps in a different order.
const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KShowFirst{TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers};
// Used by the millimetre edits and the font name: the label and rulers are redrawn, but the panel
// is not refilled.
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};

using TIntSetter = void (TLabelPrint::*)(int);

// A row of buttons that each pass their own value of one property.
struct TButtonRow {
  const char* LabelName;
  const char* Caption;
  // Points at the panel member that receives the row's label, so one table can fill different
  // fields.
  QLabel* TFmTextProp::*Label;
  // Receives the index of the clicked button within its row as the value.
  TIntSetter Set;
  // Names and Icons are walked in step, so they must be the same length. A button's position in
  // them is the value it passes to Set.
  std::initializer_list<const char*> Names;
  std::initializer_list<const char*> Icons;
};

} // namespace

TFmTextProp::TFmTextProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmTextProp");
  // Position changes take all three refresh steps.
  BuildPositionGroup(KAll);
  BuildFontGroup();
  auto* convert = new QGridLayout;
  cbIsConvert = new QCheckBox(QString::fromUtf8("黑白反显"), Body());
  cbIsConvert->setObjectName("cbIsConvert");
  ApplyOnClick(cbIsConvert, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsConvert(on); },
               {TPropRefresh::Show, TPropRefresh::Repaint});
  convert->setContentsMargins(8, 0, 0, 0);
  convert->addWidget(cbIsConvert, 0, 0);
  // Inserting at count() - 1 puts the row before the body's last layout item, not after it.
  BodyLayout()->insertLayout(BodyLayout()->count() - 1, convert);
}

TLabelText* TFmTextProp::OwnerObj() const
{
  // Null when there is no current item or it is not a text. Every caller checks this.
  return dynamic_cast<TLabelText*>(OwnerItem());
}

void TFmTextProp::BuildFontGroup()
{
  grp2 = AddGroup("grp2", "字体");
  // AddGroup's group is expected to carry a grid layout; the rows below are placed in it.
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  txtFontName = AddFontBox(grid, 0, "txtFontName");
  // The font name goes through txtFontNameChange, not a selection setter; see that method.
  ApplyFontNameOn(txtFontName, [this](const QString& name) { txtFontNameChange(name); });
  cxLabel1 = AddLabel(grid, 1, "cxLabel1", "字号");
  // The constructor always starts with FontSizeNames(true). UpdateMsg swaps the list according to
  // the language.
  ckFontSize = AddList(grid, 1, "ckFontSize", FontSizeNames(true));
  // The chosen list index is passed as the font size.
  ApplyOnActivated(ckFontSize, [](TLabelPrint& d, int i) { d.SetSelectedItemFontSize(i); }, KShowFirst);
  struct TEditRow {
    const char* LabelName;
    const char* Caption;
    QLabel* TFmTextProp::*Label;
    const char* Name;
    TVecCurrenceEdit* TFmTextProp::*Edit;
    void (TLabelPrint::*Set)(TLength);
    // Passed on as ApplyMMOn's last argument; only the font height row sets it.
    bool Positive;
  };
  const TEditRow rows[] = {
    {"lab7", "字体高度(mm) ", &TFmTextProp::lab7, "txtFontHeight", &TFmTextProp::txtFontHeight,
     &TLabelPrint::SetSelectedItemFontHeight, true},
    {"lab8", "字体宽度(mm) ", &TFmTextProp::lab8, "txtFontWidth", &TFmTextProp::txtFontWidth,
     &TLabelPrint::SetSelectedItemFontWidth, false},
    {"cxLabel4", "字符间隔(mm) ", &TFmTextProp::cxLabel4, "txtCharSpace", &TFmTextProp::txtCharSpace,
     &TLabelPrint::SetSelectedItemCharSpace, false},
    {"cxLabel5", "行距(mm) ", &TFmTextProp::cxLabel5, "txtLineSpace", &TFmTextProp::txtLineSpace,
     &TLabelPrint::SetSelectedItemLineSpace, false},
  };
  // Rows 0 and 1 hold the font name and type size. After the loop below, row is 6.
  int row = 2;
  for (const TEditRow& r : rows) {
    this->*r.Label = AddLabel(grid, row, r.LabelName, r.Caption);
    this->*r.Edit = AddEdit(grid, row, 1, r.Name);
    // The setter is captured by value because the stored lambda outlives the loop variable r.
    ApplyMMOn(this->*r.Edit, [set = r.Set](TLabelPrint& d, TLength v) { (d.*set)(v); }, KRepaintRulers, r.Positive);
    ++row;
  }
  // The height in dots shares grid row 2 with the millimetre height, in column 2. It uses the same
  // setter but refreshes with KAll, so Show refills the millimetre field too.
  txtFontHeight1 = AddEdit(grid, 2, 2, "txtFontHeight1");
  ApplyDotsOn(txtFontHeight1, [](TLabelPrint& d, TLength v) { d.SetSelectedItemFontHeight(v); }, KAll, true);
  // With row at 6: the three button rows take rows 6 to 8 and the style strip row 9, the checks
  // take rows 10 to 13, and the GS1 template goes in row 14.
  BuildButtonRows(grid, row);
  BuildChecks(grid, row + 4);
  AddGS1Template(grid, row + 8);
}

void TFmTextProp::BuildButtonRows(QGridLayout* grid, int row)
{
  const TButtonRow rows[] = {
    {"lab10", "文字方向", &TFmTextProp::lab10, &TLabelPrint::SetSelectedItemCharFace,
     {"btFontD_up", "btFontD_left", "btFontD_down", "btFontD_right"}, {"字体", "字体90", "字体180", "字体270"}},
    {"cxLabel2", "水平对齐", &TFmTextProp::cxLabel2, &TLabelPrint::SetSelectedItemHAlign,
     {"btHAlign_left", "btHAlign_center", "btHAlign_right"}, {"左对齐", "垂直居中", "右对齐"}},
    {"cxLabel3", "垂直对齐", &TFmTextProp::cxLabel3, &TLabelPrint::SetSelectedItemVAlign,
     {"btVAlign_top", "btVAlign_center", "btVAlign_bottom"}, {"垂直靠上", "垂直居中", "垂直靠下"}},
  };
  // One target array per table row. Each button is stored at the index equal to the value it
  // sends.
  QAbstractButton** targets[] = {btFontD, btHAlign, btVAlign};
  for (int r = 0; r < 3; ++r) {
    const TButtonRow& b = rows[r];
    this->*b.Label = AddLabel(grid, row + r, b.LabelName, b.Caption);
    QWidget* strip = AddButtonRow(grid, row + r);
    int value = 0;
    // value counts up from 0 with the names. For example, btHAlign_center passes 1 to
    // SetSelectedItemHAlign.
    for (auto name = b.Names.begin(), icon = b.Icons.begin(); name != b.Names.end(); ++name, ++icon, ++value) {
      QAbstractButton* button = AddGlyphButton(strip, *name, QString::fromUtf8(*icon), QString());
      strip->layout()->addWidget(button);
      // ShowValues checks button i when the text's value equals i, so the name order must follow
      // the setter's numbering.
      targets[r][value] = button;
      // value is copied into each lambda, so every button keeps its own number after the loop
      // moves on.
      ApplyOnClick(button, [set = b.Set, value](TLabelPrint& d, bool) { (d.*set)(value); }, KShowFirst);
    }
    // The stretch keeps the buttons packed to the left of the strip.
    qobject_cast<QHBoxLayout*>(strip->layout())->addStretch(1);
  }
  cxLabel6 = AddLabel(grid, row + 3, "cxLabel6", "字体样式");
  QWidget* strip = AddButtonRow(grid, row + 3);
  btBold = AddGlyphButton(strip, "btBold", QString::fromUtf8("粗体"), QString());
  btItalic = AddGlyphButton(strip, "btItalic", QString::fromUtf8("斜体"), QString());
  btUnderLine = AddGlyphButton(strip, "btUnderLine", QString::fromUtf8("下划线"), QString());
  for (QAbstractButton* b : {btBold, btItalic, btUnderLine})
    strip->layout()->addWidget(b);
  qobject_cast<QHBoxLayout*>(strip->layout())->addStretch(1);
  // Each style button shows the current text's style; a click gives the whole selection the other one.
  ApplyOnClick(btBold, [](TLabelPrint& d, bool on) { d.SetSelectedItemFontWeight(on); }, KShowFirst);
  ApplyOnClick(btItalic, [](TLabelPrint& d, bool on) { d.SetSelectedItemItalic(on); }, KShowFirst);
  ApplyOnClick(btUnderLine, [](TLabelPrint& d, bool on) { d.SetSelectedItemUnderLine(on); }, KShowFirst);
}

void TFmTextProp::BuildChecks(QGridLayout* grid, int row)
{
  ckWordWrap = AddCheck(grid, row, "ckWordWrap", "自动换行");
  // The check state itself is passed as the new value, as with the other check boxes.
  ApplyOnClick(ckWordWrap, [](TLabelPrint& d, bool on) { d.SetSelectedItemWordWrap(on); }, KShowFirst);
  cbAutoWidth = AddCheck(grid, row + 1, "cbAutoWidth", "自动宽度");
  ApplyOnClick(cbAutoWidth, [](TLabelPrint& d, bool on) { d.SetSelectedItemAutoWidth(on); }, KShowFirst);
  // The automatic height refits the text's height, which the panel shows as well.
  cbAutoHeight = AddCheck(grid, row + 2, "cbAutoHeight", "自动高度");
  ApplyOnClick(cbAutoHeight, [](TLabelPrint& d, bool on) { d.SetSelectedItemAutoHeight(on); }, KShowFirst);
  cbAutoSmall = AddCheck(grid, row + 3, "cbAutoSmall", "空间不足时自动缩小字体");
  ApplyOnClick(cbAutoSmall, [](TLabelPrint& d, bool on) { d.SetSelectedItemAutoSmall(on); }, KShowFirst);
}

void TFmTextProp::txtFontNameChange(const QString& name)
{
  TLabelText* text = OwnerObj();
  // A locked panel ignores the change, like the controls that ApplyLock disables.
  if (!text || IsLocked())
    return;
  // The lambda ignores the document argument and works only on the captured current text. The name
  // is set before ChangeSizeByFontSize, so the size is refitted to the new font.
  Apply(
    [text, &name](TLabelPrint&) {
      text->SetFontName(name);
      text->ChangeSizeByFontSize();
    },
    KRepaintRulers);
}

void TFmTextProp::ShowValues()
{
  const TLabelText* text = OwnerObj();
  // With no current text, every control keeps whatever it showed last.
  if (!text)
    return;
  ShowPosition();
  ShowFontName(txtFontName, text->FontName());
  txtFontHeight->setText(ShortMMText(text->FontHeight()));
  // The dots use the document's DPI, or 300 when there is no document.
  txtFontHeight1->setText(DotsText(text->FontHeight(), Doc() ? Doc()->FDPI : 300));
  txtFontWidth->setText(ShortMMText(text->FontWidth()));
  ckFontSize->setCurrentIndex(text->FontSizeIndex());
  ckWordWrap->setChecked(text->WordWrap());
  txtCharSpace->setText(ShortMMText(text->CharSpace()));
  txtLineSpace->setText(ShortMMText(text->LineSpace()));
  // Exactly one direction button is checked for CharFace 0 to 3; any other value checks none.
  for (int i = 0; i < 4; ++i)
    btFontD[i]->setChecked(text->CharFace() == i);
  for (int i = 0; i < 3; ++i) {
    btHAlign[i]->setChecked(text->HAlign() == i);
    btVAlign[i]->setChecked(text->VAlign() == i);
  }
  // Bold shows only for a weight of exactly 800; any other weight leaves the button unchecked.
  btBold->setChecked(text->FontWeight() == 800);
  btItalic->setChecked(text->Italic());
  btUnderLine->setChecked(text->UnderLine());
  cbAutoWidth->setChecked(text->AutoWidth());
  cbAutoHeight->setChecked(text->AutoHeight());
  cbAutoSmall->setChecked(text->AutoSmall());
  cbIsConvert->setChecked(text->IsConvert());
  Combo_GS1Template->setCurrentIndex(text->GS1Template());
}

void TFmTextProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // Every control must be listed here, or it stays editable on a locked text.
  std::vector<QWidget*> controls{txtFontName, txtFontHeight, txtFontHeight1, txtFontWidth, txtCharSpace,
                                 txtLineSpace, ckFontSize, ckWordWrap, btBold, btItalic, btUnderLine, cbAutoWidth,
                                 cbAutoHeight, cbAutoSmall, Combo_GS1Template, cbIsConvert};
  // The direction and alignment button arrays are appended whole, all ten buttons.
  controls.insert(controls.end(), std::begin(btFontD), std::end(btFontD));
  controls.insert(controls.end(), std::begin(btHAlign), std::end(btHAlign));
  controls.insert(controls.end(), std::begin(btVAlign), std::end(btVAlign));
  for (QWidget* w : controls)
    w->setEnabled(!locked);
}

void TFmTextProp::UpdateMsg()
{
  // Without the section, the built-in captions stay in place, including the position group, button
  // tips and GS1 list.
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  // Each entry is a control, its key, and the text used when the key is missing.
  ApplyTexts(KSection, {{grp2, "GroupFont", "字体"},
                        {cxLabel1, "FontSize", "字号"},
                        {lab7, "FontHeight", "字体高度(mm)"},
                        {lab8, "FontWidth", "字体宽度(mm)"},
                        {cxLabel4, "FontGap", "字符间隔"},
                        {cxLabel5, "LineGap", "行距(mm)"},
                        {ckWordWrap, "WordWrap", "自动换行"},
                        {lab10, "Orientation", "文字方向"},
                        {cxLabel2, "AlignH", "水平对齐"},
                        {cxLabel3, "AlignV", "垂直对齐"},
                        {cxLabel6, "FontStyle", "字体样式"},
                        {cbAutoWidth, "cbAutoWidth", "自动宽度"},
                        {cbAutoHeight, "cbAutoHeight", "自动高度"},
                        {cbAutoSmall, "cbAutoSmall", "空间不足时自动缩小字体"},
                        {cbIsConvert, "cbIsConvert", "黑白反显"}});
  UpdateGlyphTips(KSection);
  UpdateGS1TemplateMsg(KSection);
  // Passes true, like the constructor, when there are no settings or the language is CHINESE, and
  // false for any other language.
  SetListTexts(ckFontSize, FontSizeNames(!gSet || gSet->Language == QLatin1String("CHINESE")));
}
