/*
 * Builds the shape panel: the shared position group, then a group with a shape list, line width,
 * pen style, corner radius and a fill box, each applying to the selection through the frame's
 * helpers. ShowValues fills them only when the shown element is a TLabelRect, ApplyLock disables
 * them together with the position edits, and UpdateMsg takes captions and list entries from the
 * PropertyShape section.
 */
#include "designer/UFmRectProp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "designer/UPenGlyphs.h"
#include "designer/UVecCurrenceEdit.h"
#include "elements/ULabelRect.h"
#include "model/ULabelPrint.h"

namespace {

// The language section read by UpdateMsg; a language file without it leaves the built-in texts.
const QString KSection = QStringLiteral("PropertyShape");

// KAll goes to BuildPositionGroup as its size steps, so width and height typed in millimetres also
// update the rulers and refill the panel.
const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};

// An image list: each entry its text and picture.
void SetGlyphs(QComboBox* list, QIcon (*glyph)(int))
{
  // Icons are set per existing index, so this runs after the list has its entries; glyph(i) gets
  // the same index that the setters receive.
  list->setIconSize(QSize(32, 32));
  for (int i = 0; i < list->count(); ++i)
    list->setItemIcon(i, glyph(i));
}

} // namespace

TFmRectProp::TFmRectProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmRectProp");
  BuildPositionGroup(KAll);
  grp2 = AddGroup("grp2", "其它");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  cxLabel2 = AddLabel(grid, 0, "cxLabel2", "形状");
  cmbShape = AddList(grid, 0, "cmbShape",
                     {QString::fromUtf8("矩形"), QString::fromUtf8("圆角矩形"), QString::fromUtf8("椭圆")});
  SetGlyphs(cmbShape, ShapeGlyph);
  // A shape change only repaints; line width, pen style and fill also update the rulers.
  ApplyOnActivated(cmbShape, [](TLabelPrint& d, int i) { d.SetSelectedItemRectShape(i); }, {TPropRefresh::Repaint});
  lab5 = AddLabel(grid, 1, "lab5", "线粗");
  txtLineWidth = AddEdit(grid, 1, 1, "txtLineWidth");
  ApplyMMOn(txtLineWidth, [](TLabelPrint& d, TLength v) { d.SetSelectedItemLineWidth(v); }, KRepaintRulers);
  cxLabel1 = AddLabel(grid, 2, "cxLabel1", "线型");
  cmbPenStyle = AddList(grid, 2, "cmbPenStyle",
                        {QString::fromUtf8("实线"), QString::fromUtf8("段线"), QString::fromUtf8("虚线"),
                         QString::fromUtf8("段点"), QString::fromUtf8("段点点")});
  SetGlyphs(cmbPenStyle, PenStyleGlyph);
  ApplyOnActivated(cmbPenStyle, [](TLabelPrint& d, int i) { d.SetSelectedItemPenStyle(i); }, KRepaintRulers);
  cxLabel3 = AddLabel(grid, 3, "cxLabel3", "圆角半径");
  txtRadius = AddEdit(grid, 3, 1, "txtRadius");
  ApplyMMOn(txtRadius, [](TLabelPrint& d, TLength v) { d.SetSelectedItemRadius(v); }, {TPropRefresh::Repaint});
  cbIsFill = AddCheck(grid, 4, "cbIsFill", "填充");
  ApplyOnClick(cbIsFill, [](TLabelPrint& d, bool on) { d.SetSelectedItemIsFill(on); }, KRepaintRulers);
}

TLabelRect* TFmRectProp::OwnerObj() const
{
  // nullptr when the element is not a rectangle, which ShowValues checks before ShowPosition
  // dereferences the element.
  return dynamic_cast<TLabelRect*>(OwnerItem());
}

void TFmRectProp::ShowValues()
{
  const TLabelRect* rect = OwnerObj();
  if (!rect)
    return;
  ShowPosition();
  // Shortest decimal form here, unlike the two-decimal position edits.
  txtLineWidth->setText(ShortMMText(rect->LineWidth()));
  // The stored pen style and shape are used directly as list indexes, in the order the entries
  // were built above.
  cmbPenStyle->setCurrentIndex(rect->PenStyle());
  cmbShape->setCurrentIndex(rect->RectShape());
  txtRadius->setText(ShortMMText(rect->Radius()));
  cbIsFill->setChecked(rect->IsFill());
}

void TFmRectProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // The explicit type is needed: a braced list of different pointer types cannot be deduced for
  // the loop.
  for (QWidget* w : std::initializer_list<QWidget*>{txtLineWidth, cmbPenStyle, cmbShape, txtRadius, cbIsFill})
    w->setEnabled(!locked);
}

void TFmRectProp::UpdateMsg()
{
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupOther", "其它"},
                        {cxLabel2, "Shape", "形状"},
                        {lab5, "LineWidth", "线粗"},
                        {cxLabel1, "LineStyle", "线型"},
                        {cxLabel3, "Radius", "圆角半径"},
                        {cbIsFill, "IsFill", "填充"}});
  // Looks up ShapeItem0 to ShapeItem2 and PenStyle0 to PenStyle4, keeping each list's selected
  // entry.
  SetListTexts(cmbShape, ListMsg(KSection, "ShapeItem", {"矩形", "圆角矩形", "椭圆"}));
  SetListTexts(cmbPenStyle, ListMsg(KSection, "PenStyle", {"实线", "段线", "虚线", "段点", "段点点"}));
}
