/*
 * A dialog that edits a TPathItems list through a two-column table model: SetList fills the table
 * from the list, skipping items with an empty name, and Add, Edit and Delete change only the
 * table. Every close passes through done(), where FormClose clears the list, rebuilds it from the
 * table rows that have a name and writes the settings. Refresh rereads the settings and refills
 * the table, dropping any table changes not yet written. One editor dialog is created lazily and
 * reused for every add and edit.
 */
#include "workflows/service/UPathItemList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include "model/UGLang.h"
#include "model/UGSet.h"
#include "workflows/service/UPathItemEdit.h"

namespace {

const QString KSection = QStringLiteral("FmPathItemList");

QString LangText(const char* key, const QString& builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), builtIn) : builtIn;
}

} // namespace

TFmPathItemList::TFmPathItemList(QWidget* parent) : TKoloForm(parent)
{
  FMemItem = new QStandardItemModel(0, 2, this);
  FViewS = new QTableView(this);
  FViewS->setObjectName(QStringLiteral("viewS"));
  FViewS->setModel(FMemItem);
  // Cells cannot be edited in place; every change goes through the editor dialog.
  FViewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FViewS->setSelectionBehavior(QAbstractItemView::SelectRows);
  FViewS->setSelectionMode(QAbstractItemView::SingleSelection);
  FViewS->horizontalHeader()->setStretchLastSection(true);
  FViewS->verticalHeader()->hide();
  auto make = [this](const char* name, void (TFmPathItemList::*slot)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  ActionAdd = make("ActionAdd", &TFmPathItemList::ActionAddExecute);
  ActionEdit = make("ActionEdit", &TFmPathItemList::ActionEditExecute);
  ActionDel = make("ActionDel", &TFmPathItemList::ActionDelExecute);
  ActionRefresh = make("ActionRefresh", &TFmPathItemList::ActionRefreshExecute);
  ActionExit = new QAction(this);
  ActionExit->setObjectName(QStringLiteral("ActionExit"));
  // Exit only accepts; the writing back happens in done(), which a reject reaches as well.
  connect(ActionExit, &QAction::triggered, this, &QDialog::accept);
  auto* bar = new QHBoxLayout;
  for (QAction* action : {ActionAdd, ActionEdit, ActionDel, ActionRefresh, ActionExit}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    bar->addWidget(button);
  }
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(FViewS);
  resize(640, 400);
  // Both signals keep Edit and Delete enabled only while a current row exists, including after the
  // last row is removed.
  connect(FViewS->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFmPathItemList::UpdateState);
  connect(FMemItem, &QAbstractItemModel::rowsRemoved, this, &TFmPathItemList::UpdateState);
  UpdateMsg();
  UpdateState();
}

void TFmPathItemList::SetList(TPathItems* alist)
{
  list = alist;
  FillTable();
}

void TFmPathItemList::FillTable()
{
  // Emptying the model emits rowsRemoved, which updates the action states.
  FMemItem->removeRows(0, FMemItem->rowCount());
  if (!list)
    return;
  // Items without a name are not shown, and FormClose would drop them anyway.
  for (const auto& item : *list)
    if (!item->Name.isEmpty()) {
      const int row = FMemItem->rowCount();
      FMemItem->insertRow(row);
      StoreRow(row, item->Name, item->Path);
    }
  if (FMemItem->rowCount() > 0)
    FViewS->setCurrentIndex(FMemItem->index(0, 0));
  UpdateState();
}

void TFmPathItemList::StoreRow(int row, const QString& name, const QString& path)
{
  // Longer texts are cut, e.g. a 60-character name keeps its first 50 characters.
  FMemItem->setData(FMemItem->index(row, 0), name.left(KNameWidth));
  FMemItem->setData(FMemItem->index(row, 1), path.left(KPathWidth));
}

int TFmPathItemList::CurrentRow() const
{
  const QModelIndex current = FViewS->currentIndex();
  // -1 stands for no current row and is what the action handlers test for.
  return current.isValid() ? current.row() : -1;
}

void TFmPathItemList::UpdateState()
{
  const bool hasRow = CurrentRow() >= 0;
  ActionEdit->setEnabled(hasRow);
  ActionDel->setEnabled(hasRow);
}

TFmPathItemEdit* TFmPathItemList::Editor()
{
  // The QPointer becomes null if the editor is deleted, and a new one is then created on the next
  // call.
  if (!FEditor)
    FEditor = new TFmPathItemEdit(this);
  return FEditor;
}

void TFmPathItemList::ActionAddExecute()
{
  // The editor starts empty with the name editable. A row accepted with an empty name is still
  // added to the table, but FormClose leaves it out of the list.
  Editor()->SetRow(QString(), QString(), true);
  if (Editor()->exec() != QDialog::Accepted)
    return;
  // The new row goes at the end and becomes current, so Edit and Delete apply to it straight away.
  const int row = FMemItem->rowCount();
  FMemItem->insertRow(row);
  StoreRow(row, Editor()->Name(), Editor()->Path());
  FViewS->setCurrentIndex(FMemItem->index(row, 0));
}

void TFmPathItemList::ActionEditExecute()
{
  const int row = CurrentRow();
  if (row < 0)
    return;
  Editor()->SetRow(FMemItem->index(row, 0).data().toString(), FMemItem->index(row, 1).data().toString(), false);
  if (Editor()->exec() == QDialog::Accepted)
    StoreRow(row, Editor()->Name(), Editor()->Path());
}

void TFmPathItemList::ActionDelExecute()
{
  const int row = CurrentRow();
  if (row >= 0)
    FMemItem->removeRow(row);
}

void TFmPathItemList::ActionRefreshExecute()
{
  // With no settings object, the table is only refilled from the list as it stands.
  if (gSet)
    gSet->ReadSetting();
  FillTable();
}

// accept() and reject() both end here, so Exit, Escape and closing the window all write the table
// back.
void TFmPathItemList::done(int result)
{
  FormClose();
  TKoloForm::done(result);
}

void TFmPathItemList::FormClose()
{
  if (list) {
    // Items whose rows were deleted from the table are gone from the list once it is rebuilt; with
    // no list set, only the settings are written.
    list->clear();
    for (int row = 0; row < FMemItem->rowCount(); ++row) {
      const QString name = FMemItem->index(row, 0).data().toString();
      if (!name.isEmpty())
        list->push_back(std::make_unique<TPathItem>(TPathItem{name, FMemItem->index(row, 1).data().toString()}));
    }
  }
  if (gSet)
    gSet->WriteSetting();
}

void TFmPathItemList::UpdateMsg()
{
  setWindowTitle(LangText("Title", QStringLiteral("文件名简称编辑列表")));
  ActionAdd->setText(LangText("ActionAdd", QStringLiteral("新增")));
  ActionEdit->setText(LangText("ActionEdit", QStringLiteral("编辑")));
  ActionDel->setText(LangText("ActionDel", QStringLiteral("删除")));
  ActionRefresh->setText(LangText("ActionRefresh", QStringLiteral("刷新")));
  ActionExit->setText(LangText("ActionExit", QStringLiteral("退出")));
  FMemItem->setHorizontalHeaderLabels(
    {LangText("SimpleName", QStringLiteral("文件名简称")), LangText("FileName", QStringLiteral("文件名"))});
  // An editor that was never opened gets its texts when its own constructor calls UpdateMsg.
  if (FEditor)
    FEditor->UpdateMsg();
}
