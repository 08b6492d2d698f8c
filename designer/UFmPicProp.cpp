/*
 * Builds the property panel shared by picture elements, in three groups: position, picture
 * options, and the path parameter. Checks and turn buttons pass setters of the document's selected
 * item to ApplyOnClick, each with the refresh steps it needs. The path is shown read-only here and
 * is changed through the designer's content editor callback. ShowValues reads the element's flags
 * and path back into the controls, and UpdateMsg also updates the glyph tips.
 */
#include "designer/UFmPicProp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "designer/UPanelGlyphs.h"
#include "elements/ULabelPicBase.h"
#include "model/ULabelPrint.h"

namespace {

const QString KSection = QStringLiteral("PropertyImage");

const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
// Turns pass the same steps as KAll but with Show first, so the panel's values are shown again
// along with the repaint and rulers.
const TPropRefreshes KTurn{TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers};

QPushButton* TurnButton(QWidget* parent, const char* name, const char* caption)
{
  // The icon is looked up by the same caption that labels the button.
  auto* button = new QPushButton(PanelGlyph(QString::fromUtf8(caption)), QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setIconSize(QSize(24, 24));
  button->setMinimumSize(144, 30);
  return button;
}

} // namespace

TFmPicProp::TFmPicProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmPicProp");
  // The groups are built in this order, position first; the PDF panel adds its button strip to the
  // position grid afterwards.
  BuildPositionGroup(KAll);
  BuildOtherGroup();
  BuildPathGroup();
}

TLabelPicBase* TFmPicProp::OwnerObj() const
{
  return dynamic_cast<TLabelPicBase*>(OwnerItem());
}

void TFmPicProp::BuildOtherGroup()
{
  grp2 = AddGroup("grp2", "其它");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  ckIsJustShow = AddCheck(grid, 0, "ckIsJustShow", "作为背景（不打印）");
  ApplyOnClick(ckIsJustShow, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsJustShow(on); },
               {TPropRefresh::Repaint});
  auto* turns = new QHBoxLayout;
  bt4 = TurnButton(grp2, "bt4", "左旋转");
  bt3 = TurnButton(grp2, "bt3", "右旋转");
  turns->addWidget(bt4);
  turns->addWidget(bt3);
  turns->addStretch(1);
  grid->addLayout(turns, 1, 0, 1, 3);
  // bt4 calls SetSelectedItemRotate2 and bt3 calls SetSelectedItemRotate; the clicked state is
  // ignored.
  ApplyOnClick(bt4, [](TLabelPrint& d, bool) { d.SetSelectedItemRotate2(); }, KTurn);
  ApplyOnClick(bt3, [](TLabelPrint& d, bool) { d.SetSelectedItemRotate(); }, KTurn);
  ckIsBlack = AddCheck(grid, 2, "ckIsBlack", "彩色转黑白");
  ApplyOnClick(ckIsBlack, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsBlack(on); }, {TPropRefresh::Repaint});
  Check_KeepRatio = AddCheck(grid, 3, "Check_KeepRatio", "保持纵横比");
  // Keeping the ratio can change the size shown in the position fields, so it uses all three
  // refresh steps.
  ApplyOnClick(Check_KeepRatio, [](TLabelPrint& d, bool on) { d.SetSelectedItemKeepRatio(on); }, KAll);
}

// The path is edited in the content editor, where tags can be inserted.
void TFmPicProp::BuildPathGroup()
{
  GroupBoxPathPara = AddGroup("GroupBoxPathPara", "路径参数");
  auto* grid = qobject_cast<QGridLayout*>(GroupBoxPathPara->layout());
  txtPathPara = new QLineEdit(GroupBoxPathPara);
  txtPathPara->setObjectName("txtPathPara");
  txtPathPara->setReadOnly(true);
  grid->addWidget(txtPathPara, 0, 0, 1, 3);
  ButtonSelectPara = new QPushButton(QString::fromUtf8("选择参数"), GroupBoxPathPara);
  ButtonSelectPara->setObjectName("ButtonSelectPara");
  ButtonSelectPara->setMinimumHeight(30);
  grid->addWidget(ButtonSelectPara, 1, 0, 1, 3);
  connect(ButtonSelectPara, &QPushButton::clicked, this, [this] {
    // The panel refreshes only when the designer has a content-editor callback and that callback
    // returns true; otherwise nothing changes.
    if (OwnerItem() && OwnerDesigner && OwnerDesigner->OnEditContent && OwnerDesigner->OnEditContent(OwnerItem()))
      Refresh({TPropRefresh::Show, TPropRefresh::Repaint});
  });
}

void TFmPicProp::ShowValues()
{
  const TLabelPicBase* pic = OwnerObj();
  if (!pic)
    return;
  // When the current item is not a picture, the controls keep what they last showed.
  ShowPosition();
  ckIsJustShow->setChecked(pic->IsJustShow());
  ckIsBlack->setChecked(pic->IsBlack());
  txtPathPara->setText(pic->PathPara());
  Check_KeepRatio->setChecked(pic->KeepRatio());
}

// The turns and black and white stay available: their setters pass over locked elements.
void TFmPicProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  ckIsJustShow->setEnabled(!locked);
  Check_KeepRatio->setEnabled(!locked);
}

void TFmPicProp::UpdateMsg()
{
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupOther", "其它"},
                        {ckIsJustShow, "JustShow", "作为背景(不打印)"},
                        {bt4, "RotateLeft", "左旋转"},
                        {bt3, "RotateRight", "右旋转"},
                        {ckIsBlack, "Convert", "彩色转黑白"},
                        {Check_KeepRatio, "KeepRatio", "保持纵横比"},
                        {GroupBoxPathPara, "GroupBoxPathPara", "路径参数"},
                        {ButtonSelectPara, "ButtonSelectPara", "选择参数"}});
  // The glyph tips are updated from the same section, after the captions.
  UpdateGlyphTips(KSection);
}
