/*
 * Builds the property panel for simple tables and ties each control to a setter that acts on the
 * document's selected item. Every edit, check or button passes its change to Apply as a lambda on
 * the TLabelPrint, together with a list of refresh steps, so the panel never writes to the table
 * itself. ShowValues then reads the table back into the controls. Count rows, line widths and size
 * lists each use a small wiring helper. ApplyLock enables or disables every control that writes,
 * the four count buttons included, and UpdateMsg swaps in the language section's captions when
 * that section exists.
 */
#include "designer/UFmGridProp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/UVecCurrenceEdit.h"
#include "designer/UVecIntegerEdit.h"
#include "elements/ULabelGrid.h"
#include "model/ULabelPrint.h"

namespace {

// The language section whose keys this panel's UpdateMsg looks up.
const QString KSection = QStringLiteral("PropertyGrid");

const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
// The same three steps as KAll but with Show first; counts, row heights and the even-distribution
// buttons pass this order to Apply, while column widths pass KAll.
const TPropRefreshes KShowFirst{TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers};
// Line widths and the border checks refresh only the drawing and the rulers; the panel's values
// are not shown again through these steps.
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};
// The width applied when a line-width text does not parse as millimetres.
constexpr TLength KLenientLineWidth = TLength::FromRaw(1000);
constexpr int KButtonSize = 30;

} // namespace

TFmGridProp::TFmGridProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmGridProp");
  // The position group comes first, then the table's own controls in rows 0 to 5 of the second
  // group; the border checks begin at row 6.
  BuildPositionGroup(KAll);
  grp2 = AddGroup("grp2", "其它");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  lab5 = AddLabel(grid, 0, "lab5", "边框线粗");
  txtLineWidthBorder = AddEdit(grid, 0, 1, "txtLineWidthBorder");
  ApplyLineWidthOn(txtLineWidthBorder, &TLabelPrint::SetSelectedItemLineWidthBorder);
  cxLabel1 = AddLabel(grid, 1, "cxLabel1", "表格线粗");
  txtLineWidthInner = AddEdit(grid, 1, 1, "txtLineWidthInner");
  ApplyLineWidthOn(txtLineWidthInner, &TLabelPrint::SetSelectedItemLineWidthInner);
  cxLabel2 = AddLabel(grid, 2, "cxLabel2", "行数");
  txtRowCnt = AddCountRow(grid, 2, "txtRowCnt", "btRowInc", "btRowDec", btRowInc, btRowDec,
                          &TLabelPrint::SetSelectedItemRowCnt, &TLabelGrid::RowCnt);
  cxLabel3 = AddLabel(grid, 3, "cxLabel3", "列数");
  txtColumnCnt = AddCountRow(grid, 3, "txtColumnCnt", "btColInc", "btColDec", btColInc, btColDec,
                             &TLabelPrint::SetSelectedItemColumnCnt, &TLabelGrid::ColumnCnt);
  cxLabel4 = AddLabel(grid, 4, "cxLabel4", "行高");
  txtRowHeights = AddTextEdit(grid, 4, "txtRowHeights", 3);
  ApplyListOn(txtRowHeights, &TLabelPrint::SetSelectedItemRowHeights, KShowFirst);
  cxLabel5 = AddLabel(grid, 5, "cxLabel5", "列宽");
  txtColumnWidths = AddTextEdit(grid, 5, "txtColumnWidths", 3);
  ApplyListOn(txtColumnWidths, &TLabelPrint::SetSelectedItemColumnWidths, KAll);
  // The four border checks are laid out from grid row 6, each bound to the setter of its own
  // border line.
  AddCheckPairs(grid, 6, 3,
                {{&ckHasTop, "ckHasTop", "上边框", &TLabelPrint::SetSelectedItemHasTopLine},
                 {&ckHasBottom, "ckHasBottom", "下边框", &TLabelPrint::SetSelectedItemHasBottomLine},
                 {&ckHasLeft, "ckHasLeft", "左边框", &TLabelPrint::SetSelectedItemHasLeftLine},
                 {&ckHasRight, "ckHasRight", "右边框", &TLabelPrint::SetSelectedItemHasRightLine}},
                KRepaintRulers);
  // Wide buttons go into the panel body below the groups, not into the grid.
  btRowEqual = AddWideButton("btRowEqual", "平均分布各行", &TLabelPrint::SetSelectedItemEqualRows);
  btColumnEqual = AddWideButton("btColumnEqual", "平均分布各列", &TLabelPrint::SetSelectedItemEqualCols);
}

TLabelGrid* TFmGridProp::OwnerObj() const
{
  return dynamic_cast<TLabelGrid*>(OwnerItem());
}

TVecIntegerEdit* TFmGridProp::AddCountRow(QGridLayout* grid, int row, const char* name, const char* inc,
                                          const char* dec, QPushButton*& incButton, QPushButton*& decButton,
                                          TCountSetter set, int (TLabelGrid::*count)() const)
{
  // The edit sits in column 1, and its "+" and "-" buttons sit in columns 2 and 3 of the same row.
  auto* edit = new TVecIntegerEdit(grid->parentWidget());
  edit->setObjectName(name);
  edit->setFixedWidth(53);
  grid->addWidget(edit, row, 1);
  incButton = new QPushButton(QStringLiteral("+"), grid->parentWidget());
  incButton->setObjectName(inc);
  decButton = new QPushButton(QStringLiteral("-"), grid->parentWidget());
  decButton->setObjectName(dec);
  for (QPushButton* b : {incButton, decButton}) {
    b->setFixedSize(KButtonSize, KButtonSize - 3);
    // Because the buttons take no focus, clicking "+" or "-" does not pull focus away from an edit
    // and so does not end its editing.
    b->setFocusPolicy(Qt::NoFocus);
  }
  grid->addWidget(incButton, row, 2);
  grid->addWidget(decButton, row, 3);
  // Counts stay at 1 or more: a typed count that is no number or below 1 passes 1, and "-" does
  // nothing at 1.
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, set] {
    // editingFinished also fires when focus leaves with nothing typed; the modified flag skips
    // that case, and clearing it stops Return followed by focus loss from applying the value
    // twice.
    if (!edit->isModified() || !Doc())
      return;
    edit->setModified(false);
    bool ok = false;
    const int typed = edit->text().trimmed().toInt(&ok);
    Apply([set, n = ok && typed > 1 ? typed : 1](TLabelPrint& d) { (d.*set)(n); }, KShowFirst);
  });
  connect(incButton, &QPushButton::clicked, this, [this, set, count] {
    // The count is read from the table at the moment of the click, so a table with 3 rows is sent
    // 4.
    if (OwnerObj())
      Apply([set, n = (OwnerObj()->*count)() + 1](TLabelPrint& d) { (d.*set)(n); }, KShowFirst);
  });
  connect(decButton, &QPushButton::clicked, this, [this, set, count] {
    if (OwnerObj() && (OwnerObj()->*count)() > 1)
      Apply([set, n = (OwnerObj()->*count)() - 1](TLabelPrint& d) { (d.*set)(n); }, KShowFirst);
  });
  return edit;
}

void TFmGridProp::ApplyLineWidthOn(QLineEdit* edit, void (TLabelPrint::*set)(TLength))
{
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, set] {
    if (!edit->isModified() || !Doc())
      return;
    edit->setModified(false);
    TLength width;
    // If parsing fails, the fallback width is used, so bad text still applies a width rather than
    // being ignored.
    if (!ParseMM(edit->text(), width))
      width = KLenientLineWidth;
    Apply([set, width](TLabelPrint& d) { (d.*set)(width); }, KRepaintRulers);
    // Re-showing afterwards lets the edit display the width that was actually kept, for example
    // the fallback width after unparsed text.
    UpdateShow();
  });
}

void TFmGridProp::ApplyListOn(QLineEdit* edit, void (TLabelPrint::*set)(const QString&), const TPropRefreshes& steps)
{
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, set, steps] {
    if (!edit->isModified() || !Doc())
      return;
    edit->setModified(false);
    // The list text is sent to the setter as typed, without parsing; the steps chosen by the
    // caller decide what gets refreshed.
    Apply([set, text = edit->text()](TLabelPrint& d) { (d.*set)(text); }, steps);
  });
}

QPushButton* TFmGridProp::AddWideButton(const char* name, const char* caption, void (TLabelPrint::*apply)())
{
  auto* button = new QPushButton(QString::fromUtf8(caption), Body());
  button->setObjectName(name);
  button->setFixedSize(307, 38);
  // Each button is inserted before the body layout's last item, so every new wide button lands
  // after the ones added earlier and ahead of that last item.
  BodyLayout()->insertWidget(BodyLayout()->count() - 1, button);
  connect(button, &QPushButton::clicked, this, [this, apply] {
    Apply([apply](TLabelPrint& d) { (d.*apply)(); }, KShowFirst);
  });
  return button;
}

void TFmGridProp::ShowValues()
{
  const TLabelGrid* grid = OwnerObj();
  // When the current item is not a grid, the controls keep whatever they last showed.
  if (!grid)
    return;
  ShowPosition();
  txtLineWidthBorder->setText(ShortMMText(grid->LineWidthBorder()));
  txtLineWidthInner->setText(ShortMMText(grid->LineWidthInner()));
  txtRowCnt->setText(QString::number(grid->RowCnt()));
  txtColumnCnt->setText(QString::number(grid->ColumnCnt()));
  txtRowHeights->setText(grid->RowHeights());
  txtColumnWidths->setText(grid->ColumnWidths());
  ckHasTop->setChecked(grid->HasTopLine());
  ckHasBottom->setChecked(grid->HasBottomLine());
  ckHasLeft->setChecked(grid->HasLeftLine());
  ckHasRight->setChecked(grid->HasRightLine());
}

void TFmGridProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // Every control that writes is listed here, the count buttons included, so a locked table cannot
  // be changed from this panel.
  for (QWidget* w : std::initializer_list<QWidget*>{
         txtLineWidthBorder, txtLineWidthInner, txtRowCnt, txtColumnCnt, txtRowHeights, txtColumnWidths, ckHasTop,
         ckHasBottom, ckHasLeft, ckHasRight, btRowEqual, btColumnEqual, btRowInc, btRowDec, btColInc, btColDec})
    w->setEnabled(!locked);
}

void TFmGridProp::UpdateMsg()
{
  // Without the section, the built-in captions set at construction stay in place.
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupOther", "其它"},
                        {lab5, "FrameWidth", "边框线粗"},
                        {cxLabel1, "LineWidth", "表格线粗"},
                        {cxLabel2, "Rows", "行数"},
                        {cxLabel3, "Cols", "列数"},
                        {cxLabel4, "RowHeights", "行高"},
                        {cxLabel5, "ColWidths", "列宽"},
                        {ckHasTop, "FrameTop", "上边框"},
                        {ckHasBottom, "FrameBottom", "下边框"},
                        {ckHasLeft, "FrameLeft", "左边框"},
                        {ckHasRight, "FrameRight", "右边框"},
                        {btRowEqual, "RowEqual", "平均分布各行"},
                        {btColumnEqual, "ColEqual", "平均分布各列"}});
}
