/*
 * Edits a label's scan strategy in a dialog. SetData copies the strategy's switch, piece count,
 * split style and separator into the widgets, and fills the grid with one row per strategy item;
 * each row's parameter cell is a combo of the label's parameter names. Add and Delete change only
 * the grid. Save writes everything back into the strategy, marks the label modified and accepts.
 * Without SetData, Save only accepts.
 */
#include "workflows/scan/UScanStrategy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelScanStrategy.h"
#include "model/ULabelScanStrategyItem.h"

namespace {

const QString KSection = QStringLiteral("FmScanStrategy");
// Grid column indexes, in the same order as the three header labels set in UpdateMsg.
enum { ColIdx, ColLen, ColParaName };

// Looks up the dialog's text in this file's language section, or uses the built-in text when no
// language is loaded.
QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// Replaces a combo's texts from the language file by position, keeping the selection.
void TranslateCombo(QComboBox* combo, const char* listName, const QStringList& builtIn)
{
  // Starts from the built-in texts, which the language list may replace. Only positions that both
  // the list and the combo have are renamed, so a longer or shorter language list leaves the rest
  // alone.
  QStringList items = builtIn;
  if (gLang)
    gLang->UpdateList(KSection, QString::fromLatin1(listName), items);
  // Kept and restored so that renaming items never changes which entry is selected.
  const int current = combo->currentIndex();
  for (int i = 0; i < items.size() && i < combo->count(); ++i)
    combo->setItemText(i, items[i]);
  combo->setCurrentIndex(current);
}

} // namespace

TFmScanStrategy::TFmScanStrategy(QWidget* parent) : TKoloForm(parent)
{
  Check_Enable = new QCheckBox(this);
  Edit_DivideCnt = new QSpinBox(this);
  // QSpinBox clamps setValue to this range, so a stored DivideCnt of 0 shows as 1 and is saved
  // back as 1.
  Edit_DivideCnt->setRange(1, 999);
  Combo_DivideStyle = new QComboBox(this);
  // Empty entries only reserve the indexes that DivideStyle is stored as; UpdateMsg gives them
  // their texts.
  Combo_DivideStyle->addItems({QString(), QString()});
  Combo_DivideSeparator = new QComboBox(this);
  Combo_DivideSeparator->addItems({QString(), QString(), QString()});
  Label_DivideCnt = new QLabel(this);
  Label_DivideStyle = new QLabel(this);
  Label_DivideSeparator = new QLabel(this);
  Grid = new QTableWidget(0, 3, this);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  btAdd = new QPushButton(this);
  btDelete = new QPushButton(this);
  btSave = new QPushButton(this);
  btSave->setDefault(true);
  btCancel = new QPushButton(this);
  connect(btAdd, &QPushButton::clicked, this, &TFmScanStrategy::ActionAddExecute);
  connect(btDelete, &QPushButton::clicked, this, &TFmScanStrategy::ActionDeleteExecute);
  connect(btSave, &QPushButton::clicked, this, &TFmScanStrategy::ActionSaveExecute);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(Check_Enable);
  form->addRow(Label_DivideCnt, Edit_DivideCnt);
  form->addRow(Label_DivideStyle, Combo_DivideStyle);
  form->addRow(Label_DivideSeparator, Combo_DivideSeparator);
  auto* rowButtons = new QHBoxLayout;
  rowButtons->addWidget(btAdd);
  rowButtons->addWidget(btDelete);
  rowButtons->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(rowButtons);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  resize(460, 420);
  // Runs last, once every widget it captions exists.
  UpdateMsg();
}

void TFmScanStrategy::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "扫描策略"));
  Check_Enable->setText(LangText("Check_Enable", "启用扫描策略"));
  Label_DivideCnt->setText(LangText("Label_DivideCnt", "拆分数量"));
  Label_DivideStyle->setText(LangText("Label_DivideStyle", "拆分方式"));
  Label_DivideSeparator->setText(LangText("Label_DivideSeparator", "分隔符"));
  btAdd->setText(LangText("ActionAdd", "新增"));
  btDelete->setText(LangText("ActionDelete", "删除"));
  btSave->setText(LangText("ActionSave", "保存"));
  btCancel->setText(LangText("ActionCancel", "取消"));
  Grid->setHorizontalHeaderLabels({LangText("memItemIDX", "序号"), LangText("memItemLEN", "长度"),
                                   LangText("memItemPARA_NAME", "对应参数")});
  TranslateCombo(Combo_DivideStyle, "Combo_DivideStyle", {QStringLiteral("按分隔符拆分"), QStringLiteral("按长度拆分")});
  TranslateCombo(Combo_DivideSeparator, "Combo_DivideSeparator",
                 {QStringLiteral("逗号(,)"), QStringLiteral("TAB(0x09)"), QStringLiteral("分号(;)")});
}

void TFmScanStrategy::SetData(TLabelScanStrategy* aaLabelScanStrategy, TLabelPrint* aaLabelPrint)
{
  aStrategy = aaLabelScanStrategy;
  aLabel = aaLabelPrint;
  Check_Enable->setChecked(aStrategy->Enable);
  Edit_DivideCnt->setValue(aStrategy->DivideCnt);
  Combo_DivideStyle->setCurrentIndex(aStrategy->DivideStyle);
  Combo_DivideSeparator->setCurrentIndex(aStrategy->DivideSeparator);
  // Emptied first, so calling SetData again replaces the rows instead of appending to them.
  Grid->setRowCount(0);
  for (const auto& item : aStrategy->StrategyItems)
    AddRow(item->Idx, item->Len, item->ParaName);
}

void TFmScanStrategy::AddRow(int idx, int len, const QString& paraName)
{
  const int row = Grid->rowCount();
  Grid->insertRow(row);
  Grid->setItem(row, ColIdx, new QTableWidgetItem(QString::number(idx)));
  Grid->setItem(row, ColLen, new QTableWidgetItem(QString::number(len)));
  auto* names = new QComboBox(Grid);
  // The empty first entry means no parameter; an empty paraName finds it at index 0.
  names->addItem(QString());
  if (aLabel)
    for (const auto& para : aLabel->Paras())
      names->addItem(para->Name);
  // A name the label no longer has still shows as the strategy holds it.
  if (names->findText(paraName) < 0)
    names->addItem(paraName);
  // Always finds a match after the addition above; with duplicate names, the first one is chosen.
  names->setCurrentIndex(names->findText(paraName));
  Grid->setCellWidget(row, ColParaName, names);
}

void TFmScanStrategy::ActionAddExecute()
{
  const int rows = Grid->rowCount();
  // Numbers the new row one past the last row's index text: a last index of 3 gives 4, and an
  // empty grid or a non-numeric text gives 1.
  const int last = rows > 0 ? Grid->item(rows - 1, ColIdx)->text().toInt() : 0;
  AddRow(last + 1, 10, QString());
  // Puts the cursor on the new row's length cell, the one the user usually edits.
  Grid->setCurrentCell(rows, ColLen);
}

void TFmScanStrategy::ActionDeleteExecute()
{
  // currentRow is -1 when no row is current, so nothing is removed then.
  if (Grid->currentRow() >= 0)
    Grid->removeRow(Grid->currentRow());
}

void TFmScanStrategy::ActionSaveExecute()
{
  if (aStrategy) {
    aStrategy->Enable = Check_Enable->isChecked();
    aStrategy->DivideCnt = Edit_DivideCnt->value();
    aStrategy->DivideStyle = Combo_DivideStyle->currentIndex();
    aStrategy->DivideSeparator = Combo_DivideSeparator->currentIndex();
    // Items are rebuilt from the grid and numbered by row position, so gaps close. Rows shown as 1
    // and 3 save as 1 and 2. A length that is not a number saves as 0.
    aStrategy->StrategyItems.clear();
    for (int row = 0; row < Grid->rowCount(); ++row) {
      // Every row comes from AddRow, which always puts a combo in this column.
      const auto* names = static_cast<QComboBox*>(Grid->cellWidget(row, ColParaName));
      aStrategy->StrategyItems.push_back(std::make_unique<TLabelScanStrategyItem>(
        row + 1, Grid->item(row, ColLen)->text().trimmed().toInt(), names->currentText()));
    }
    // Kept in the label: closing asks before the change is dropped.
    if (aLabel)
      aLabel->IsModified = true;
  }
  // Accepts even without a strategy set, as Cancel's reject would end the dialog too.
  accept();
}
