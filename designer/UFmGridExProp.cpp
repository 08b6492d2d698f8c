/*
 * Runs the property panel of table elements. It shows the row and column counts, sizes and current
 * cells, and edits the current row height, column width and cell border lines. A strip of buttons
 * deletes, inserts, merges, splits and evens out rows and columns. Every structural edit goes
 * through Change, which checks the lock, routes the table's messages to message boxes and applies
 * the edit as one document change. ShowValues reads the table back, and UpdateMsg reloads captions
 * from "PropertyGrid", including those of the lazily created split dialog.
 */
#include "designer/UFmGridExProp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "designer/UFmSplitPara.h"
#include "designer/UVecIntegerEdit.h"
#include "elements/ULabelGridEx.h"
#include "model/ULabelPrint.h"

namespace {

const QString KSection = QStringLiteral("PropertyGrid");

const TPropRefreshes KAll{TPropRefresh::Repaint, TPropRefresh::Rulers, TPropRefresh::Show};
const TPropRefreshes KShowFirst{TPropRefresh::Show, TPropRefresh::Repaint, TPropRefresh::Rulers};
const TPropRefreshes KRepaintRulers{TPropRefresh::Repaint, TPropRefresh::Rulers};
// The lower bound ApplySizeOn puts on a row height or column width typed into the panel.
constexpr TLength KMinSize = TLength::FromRaw(2000);

// The table tells its results in their built-in texts; the language file holds them under these keys.
struct TTableMessage {
  const char* Key;
  const char* BuiltIn;
};
constexpr TTableMessage KTableMessages[] = {
  {"MsgCannotMerge", "不能合并"}, {"MsgCanMerge", "可以合并"}, {"MsgCannotSplit", "不能拆分"}, {"MsgResult", "结果"}};

// Maps a built-in message text back to its key so the language file can replace it. A text not in
// KTableMessages is shown as it came.
QString TableMessage(const QString& builtIn)
{
  for (const TTableMessage& m : KTableMessages)
    if (builtIn == QString::fromUtf8(m.BuiltIn))
      return TFmPropFrame::Msg(KSection, m.Key, m.BuiltIn);
  return builtIn;
}

// Sizes as "0.##" in the user's locale, joined by ",".
QString SizesText(const QList<TLength>& sizes)
{
  QStringList texts;
  for (TLength v : sizes)
    texts << QLocale().toString(std::round(v.ToMM() * 100) / 100, 'g', 15);
  return texts.join(',');
}

QString IndexText(const QList<int>& indices)
{
  QStringList texts;
  for (int i : indices)
    texts << QString::number(i);
  return texts.join(',');
}

} // namespace

TFmGridExProp::TFmGridExProp(QWidget* parent) : TFmPropFrame(parent)
{
  setObjectName("FmGridExProp");
  BuildPositionGroup(KAll);
  BuildInfoGroup();
  BuildButtons();
}

TLabelGridEx* TFmGridExProp::OwnerObj() const
{
  return dynamic_cast<TLabelGridEx*>(OwnerItem());
}

// A label and an edit spanning two columns, read-only by default; the two size fields are switched
// back to editable after creation.
QLineEdit* TFmGridExProp::AddShown(QGridLayout* grid, int row, const char* labelName, const char* caption,
                                   const char* name, QLabel*& label)
{
  label = AddLabel(grid, row, labelName, caption);
  QLineEdit* edit = AddTextEdit(grid, row, name, 2);
  edit->setReadOnly(true);
  return edit;
}

void TFmGridExProp::BuildInfoGroup()
{
  grp2 = AddGroup("grp2", "其它");
  auto* grid = qobject_cast<QGridLayout*>(grp2->layout());
  cxLabel2 = AddLabel(grid, 0, "cxLabel2", "行数");
  txtRowCnt = new TVecIntegerEdit(grp2);
  txtRowCnt->setObjectName("txtRowCnt");
  txtRowCnt->setReadOnly(true);
  grid->addWidget(txtRowCnt, 0, 1, 1, 2);
  cxLabel3 = AddLabel(grid, 1, "cxLabel3", "列数");
  txtColumnCnt = new TVecIntegerEdit(grp2);
  txtColumnCnt->setObjectName("txtColumnCnt");
  txtColumnCnt->setReadOnly(true);
  grid->addWidget(txtColumnCnt, 1, 1, 1, 2);
  txtRowHeights = AddShown(grid, 2, "cxLabel4", "行高", "txtRowHeights", cxLabel4);
  txtColumnWidths = AddShown(grid, 3, "cxLabel5", "列宽", "txtColumnWidths", cxLabel5);
  Edit_CurRow = AddShown(grid, 4, "cxLabel6", "当前行", "Edit_CurRow", cxLabel6);
  Edit_CurCol = AddShown(grid, 5, "cxLabel7", "当前列", "Edit_CurCol", cxLabel7);
  txtRowHeight = AddShown(grid, 6, "cxLabel1", "当前行高", "txtRowHeight", cxLabel1);
  txtRowHeight->setReadOnly(false);
  ApplySizeOn(txtRowHeight, &TLabelPrint::SetSelectedItemRowHeight);
  txtColumnWidth = AddShown(grid, 7, "cxLabel8", "当前列宽", "txtColumnWidth", cxLabel8);
  txtColumnWidth->setReadOnly(false);
  ApplySizeOn(txtColumnWidth, &TLabelPrint::SetSelectedItemColumnWidth);
  // Six border boxes are laid out two per row from grid row 8, each tied to its TLabelPrint
  // setter.
  AddCheckPairs(grid, 8, 2,
                {{&ckHasTop, "ckHasTop", "上边框", &TLabelPrint::SetSelectedItemHasTopLine},
                 {&ckHasBottom, "ckHasBottom", "下边框", &TLabelPrint::SetSelectedItemHasBottomLine},
                 {&ckHasLeft, "ckHasLeft", "左边框", &TLabelPrint::SetSelectedItemHasLeftLine},
                 {&ckHasRight, "ckHasRight", "右边框", &TLabelPrint::SetSelectedItemHasRightLine},
                 {&ckHasLineLT2RB, "ckHasLineLT2RB", "左上斜线", &TLabelPrint::SetSelectedItemHasLineLT2RB},
                 {&ckHasLineLB2RT, "ckHasLineLB2RT", "右上斜线", &TLabelPrint::SetSelectedItemHasLineLB2RT}},
                KRepaintRulers);
}

void TFmGridExProp::BuildButtons()
{
  auto* strip = new QWidget(Body());
  auto* grid = new QGridLayout(strip);
  grid->setContentsMargins(0, 0, 0, 0);
  BodyLayout()->insertWidget(BodyLayout()->count() - 1, strip);
  using TChange = std::function<void(TLabelGridEx&)>;
  // Each entry gives the button's slot, name, caption, grid cell and the table edit it runs.
  const struct {
    QPushButton** Button;
    const char* Name;
    const char* Caption;
    int Row;
    int Column;
    TChange Run;
  } buttons[] = {
    {&btDeleteRow, "btDeleteRow", "删除行", 0, 0,
     [](TLabelGridEx& t) {
       // At least one row always remains.
       QList<int> rows = t.CurRows();
       // The edit is skipped when nothing is selected, or when every row is selected, so at least
       // one row always stays.
       if (rows.isEmpty() || rows.size() >= t.RowCnt())
         return;
       std::sort(rows.begin(), rows.end());
       // Deleting from the highest index down keeps the lower indices valid; rows {1, 3} delete 3
       // and then 1.
       for (auto it = rows.rbegin(); it != rows.rend(); ++it)
         t.DeleteRow(*it);
     }},
    {&btDeleteColumn, "btDeleteColumn", "删除列", 0, 1,
     [](TLabelGridEx& t) {
       QList<int> cols = t.CurCols();
       // The same rule applies to columns: there must be a selection and at least one column left.
       if (cols.isEmpty() || cols.size() >= t.ColCnt())
         return;
       std::sort(cols.begin(), cols.end());
       for (auto it = cols.rbegin(); it != cols.rend(); ++it)
         t.DeleteCol(*it);
     }},
    {&btRowEqual, "btRowEqual", "平均分布各行", 1, 0, [](TLabelGridEx& t) { t.MeanRow(); }},
    {&btInsertRowUP, "btInsertRowUP", "上方插入行", 1, 1,
     [](TLabelGridEx& t) {
       if (!t.CurRows().isEmpty())
         t.InsertRow(*std::min_element(t.CurRows().begin(), t.CurRows().end()));
     }},
    {&btInsertColLeft, "btInsertColLeft", "左侧插入列", 1, 2,
     [](TLabelGridEx& t) {
       if (!t.CurCols().isEmpty())
         t.InsertCol(*std::min_element(t.CurCols().begin(), t.CurCols().end()));
     }},
    {&btColumnEqual, "btColumnEqual", "平均分布各列", 2, 0, [](TLabelGridEx& t) { t.MeanCol(); }},
    {&btInsertRowDown, "btInsertRowDown", "下方插入行", 2, 1,
     [](TLabelGridEx& t) {
       if (!t.CurRows().isEmpty())
         t.InsertRow(*std::max_element(t.CurRows().begin(), t.CurRows().end()) + 1);
     }},
    {&btInsertColRight, "btInsertColRight", "右侧插入列", 2, 2,
     [](TLabelGridEx& t) {
       if (!t.CurCols().isEmpty())
         t.InsertCol(*std::max_element(t.CurCols().begin(), t.CurCols().end()) + 1);
     }},
    {&btMerge, "btMerge", "合并单元格", 3, 0,
     [](TLabelGridEx& t) {
       std::vector<TLabelGridRect*> selected;
       for (const auto& c : t.Grids())
         if (c->IsSelected)
           selected.push_back(c.get());
       // After merging, the current rows and columns are recomputed from the new cells.
       t.MergeEx(selected);
       t.CacuCurRowCol();
     }},
    {&btMergeRow, "btMergeRow", "合并行", 3, 1,
     [](TLabelGridEx& t) {
       // Merges the whole span from the lowest to the highest selected row; this needs two or more
       // rows.
       if (t.CurRows().size() >= 2)
         t.MergeRow(*std::min_element(t.CurRows().begin(), t.CurRows().end()),
                    *std::max_element(t.CurRows().begin(), t.CurRows().end()));
     }},
    {&btSplit, "btSplit", "拆分单元格", 4, 0, [this](TLabelGridEx& t) { SplitSelected(t); }},
    {&cxButton2, "cxButton2", "合并列", 4, 1,
     [](TLabelGridEx& t) {
       if (t.CurCols().size() >= 2)
         t.MergeCol(*std::min_element(t.CurCols().begin(), t.CurCols().end()),
                    *std::max_element(t.CurCols().begin(), t.CurCols().end()));
     }},
  };
  for (const auto& b : buttons) {
    *b.Button = new QPushButton(strip);
    (*b.Button)->setObjectName(b.Name);
    (*b.Button)->setFixedSize(100, 44);
    WrapCaption(*b.Button, QString::fromUtf8(b.Caption));
    grid->addWidget(*b.Button, b.Row, b.Column);
    // The edit is captured by value because the buttons array is local and is gone once building
    // ends.
    connect(*b.Button, &QPushButton::clicked, this, [this, run = b.Run] { Change(run); });
  }
}

// Does nothing with no element, no document or a locked panel. The message handler exists only
// while the edit runs, so a refusal such as "不能合并" shows a box translated through TableMessage,
// and later table messages are not routed to this panel.
void TFmGridExProp::Change(const std::function<void(TLabelGridEx&)>& change)
{
  TLabelGridEx* table = OwnerObj();
  if (!table || !Doc() || IsLocked())
    return;
  table->SetMessageHandler([this](const QString& text, const QString& caption) {
    QMessageBox::information(this, TableMessage(caption), TableMessage(text));
  });
  // The lambda edits the table object directly; Apply only wraps the change and then runs Show,
  // Repaint and Rulers.
  Apply([&change, table](TLabelPrint&) { change(*table); }, KShowFirst);
  table->SetMessageHandler({});
}

void TFmGridExProp::SplitSelected(TLabelGridEx& table)
{
  std::vector<TLabelGridRect*> selected;
  for (const auto& c : table.Grids())
    if (c->IsSelected)
      selected.push_back(c.get());
  // Splitting needs exactly one selected cell.
  if (selected.size() != 1)
    return;
  // A cell covering two or more grid units is split back into its parts without asking anything.
  if (selected[0]->Area() >= 2) {
    table.Split(selected[0]);
    table.CacuCurRowCol();
    return;
  }
  // A single-unit cell asks how many rows and columns to divide it into.
  TFmSplitPara* dialog = SplitDialog();
  if (dialog->exec() != QDialog::Accepted)
    return;
  // A text that is no whole number counts 0, which the table refuses with its message.
  int rows = 0;
  int cols = 0;
  dialog->Rows(rows);
  dialog->Cols(cols);
  table.Split(selected[0], rows, cols);
}

// The dialog is created on first use, parented to the panel and reused; UpdateMsg retranslates it
// only once it exists.
TFmSplitPara* TFmGridExProp::SplitDialog()
{
  if (!FSplit)
    FSplit = new TFmSplitPara(this);
  return FSplit;
}

void TFmGridExProp::ApplySizeOn(QLineEdit* edit, void (TLabelPrint::*set)(TLength))
{
  // A typed size below KMinSize is raised to KMinSize before the setter runs.
  ApplyMMOn(edit, [set](TLabelPrint& d, TLength size) { (d.*set)(Max(size, KMinSize)); }, KShowFirst);
}

void TFmGridExProp::ShowValues()
{
  const TLabelGridEx* table = OwnerObj();
  if (!table)
    return;
  ShowPosition();
  txtRowHeights->setText(SizesText(table->RowHeights()));
  txtColumnWidths->setText(SizesText(table->ColWidths()));
  txtRowCnt->setText(QString::number(table->RowCnt()));
  txtColumnCnt->setText(QString::number(table->ColCnt()));
  Edit_CurRow->setText(IndexText(table->CurRows()));
  Edit_CurCol->setText(IndexText(table->CurCols()));
  // With several rows selected, the height shown is that of the first current row.
  txtRowHeight->setText(table->CurRows().isEmpty() ? QString()
                                                     : SizesText({table->RowHeights()[table->CurRows().first()]}));
  txtColumnWidth->setText(table->CurCols().isEmpty() ? QString()
                                                       : SizesText({table->ColWidths()[table->CurCols().first()]}));
  // The border boxes show the lines of the first selected cell only.
  for (const auto& c : table->Grids()) {
    if (!c->IsSelected)
      continue;
    ckHasTop->setChecked(c->LineTop.Enabled);
    ckHasLeft->setChecked(c->LineLeft.Enabled);
    ckHasRight->setChecked(c->LineRight.Enabled);
    ckHasBottom->setChecked(c->LineBottom.Enabled);
    ckHasLineLT2RB->setChecked(c->LineLT2RB.Enabled);
    ckHasLineLB2RT->setChecked(c->LineLB2RT.Enabled);
    break;
  }
}

void TFmGridExProp::ApplyLock(bool locked)
{
  LockPosition(locked);
  // A locked table takes no edit: the structure buttons and the line boxes wait for the lock box.
  for (QWidget* w : Body()->findChildren<QWidget*>())
    if (w != Check_IsLock && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)))
      w->setEnabled(!locked);
}

void TFmGridExProp::UpdateMsg()
{
  if (!HasSection(KSection))
    return;
  UpdatePositionMsg(KSection);
  ApplyTexts(KSection, {{grp2, "GroupOther", "其它"},
                        {cxLabel2, "Rows", "行数"},
                        {cxLabel3, "Cols", "列数"},
                        {cxLabel4, "RowHeights", "行高"},
                        {cxLabel5, "ColWidths", "列宽"},
                        {ckHasTop, "FrameTop", "上边框"},
                        {ckHasBottom, "FrameBottom", "下边框"},
                        {ckHasLeft, "FrameLeft", "左边框"},
                        {ckHasRight, "FrameRight", "右边框"},
                        {btRowEqual, "RowEqual", "平均分布各行"},
                        {btColumnEqual, "ColEqual", "平均分布各列"},
                        {cxLabel6, "CurRow", "当前行"},
                        {cxLabel7, "CurCol", "当前列"},
                        {cxLabel1, "CurRowHeight", "当前行高"},
                        {cxLabel8, "CurColWidth", "当前列宽"},
                        {ckHasLineLT2RB, "LineLT2RB", "左上斜线"},
                        {ckHasLineLB2RT, "LineLB2RT", "右上斜线"},
                        {btDeleteRow, "btDeleteRow", "删除行"},
                        {btDeleteColumn, "btDeleteColumn", "删除列"},
                        {btInsertRowUP, "btInsertRowUP", "上方插入行"},
                        {btInsertColLeft, "btInsertColLeft", "左侧插入列"},
                        {btInsertRowDown, "btInsertRowDown", "下方插入行"},
                        {btInsertColRight, "btInsertColRight", "右侧插入列"},
                        {btMerge, "btMerge", "合并单元格"},
                        {btMergeRow, "btMergeRow", "合并行"},
                        {btSplit, "btSplit", "拆分单元格"},
                        {cxButton2, "cxButton2", "合并列"}});
  // Retranslates the split dialog only if it has already been created.
  if (FSplit)
    FSplit->UpdateMsg();
}
