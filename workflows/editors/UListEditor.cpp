/*
 * Provides the shared list dialog: a grid over a TListModel, with add, edit, delete and move
 * actions and a row editor created on first use. Add and edit open the editor modally with a
 * starting row and a callback. Each post goes through the subclass's CheckRow and then into the
 * model, followed by RowPosted. After the editor closes, EditorClosed runs, and done calls
 * WriteBack exactly once before the dialog ends.
 */
#include "workflows/editors/UListEditor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "workflows/editors/UListRowEdit.h"

// Takes a pointer to a TGLang member; an empty translation falls back to the built-in text.
QString GLangMsg(QString TGLang::*field, const QString& builtIn)
{
  if (gLang && !(gLang->*field).isEmpty())
    return gLang->*field;
  return builtIn;
}

TFmListEditor::TFmListEditor(const QString& section, QWidget* parent) : TKoloForm(parent), FSection(section)
{
  FModel = new TListModel(this);
  FGrid = CreateListGrid(FModel, this);
  // A double-click edits the current row, the same as the Edit action.
  connect(FGrid, &QTableView::doubleClicked, this, [this] { ActionEditExecute(); });
  auto make = [this](const char* name, void (TFmListEditor::*slot)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  ActionAdd = make("ActionAdd", &TFmListEditor::ActionAddExecute);
  ActionEdit = make("ActionEdit", &TFmListEditor::ActionEditExecute);
  ActionDel = make("ActionDel", &TFmListEditor::ActionDelExecute);
  ActionUp = make("ActionUp", &TFmListEditor::ActionUpExecute);
  ActionDown = make("ActionDown", &TFmListEditor::ActionDownExecute);
  ActionUp->setText(QStringLiteral("▲"));
  ActionDown->setText(QStringLiteral("▼"));
  ActionExit = new QAction(this);
  ActionExit->setObjectName(QStringLiteral("ActionExit"));
  // Exit accepts the dialog; done does the write-back on any close.
  connect(ActionExit, &QAction::triggered, this, &QDialog::accept);
  FBar = new QHBoxLayout;
  for (QAction* action : {ActionAdd, ActionEdit, ActionDel, ActionUp, ActionDown, ActionExit}) {
    auto* button = new QToolButton(this);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FBar->addWidget(button);
  }
  FBar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(FBar);
  layout->addWidget(FGrid);
  resize(720, 420);
  // Every change of the current row or of the rows refreshes the actions.
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFmListEditor::UpdateState);
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TFmListEditor::UpdateState);
  connect(FModel, &QAbstractItemModel::rowsInserted, this, &TFmListEditor::UpdateState);
  connect(FModel, &QAbstractItemModel::modelReset, this, &TFmListEditor::UpdateState);
  // The move buttons start hidden; a subclass can show them.
  ShowMoveActions(false);
  UpdateState();
}

QString TFmListEditor::Text(const char* key, const QString& builtIn) const
{
  return gLang ? gLang->Text(FSection, QString::fromLatin1(key), builtIn) : builtIn;
}

bool TFmListEditor::NameTaken(const QString& field, const QString& name, int except) const
{
  // Names are compared trimmed and case-folded; except skips the row being edited so it can keep
  // its own name, and -1 for a new row skips none.
  const QString key = name.trimmed().toCaseFolded();
  for (int r = 0; r < FModel->Count(); ++r)
    if (r != except && FModel->Value(r, field).toString().trimmed().toCaseFolded() == key)
      return true;
  return false;
}

void TFmListEditor::ShowMoveActions(bool show)
{
  for (QAction* action : {ActionUp, ActionDown})
    if (auto* button = findChild<QToolButton*>(action->objectName() + QStringLiteral("Button")))
      button->setVisible(show);
}

int TFmListEditor::CurrentRow() const
{
  const QModelIndex current = FGrid->currentIndex();
  // A stale index past the last row counts as no row.
  return current.isValid() && current.row() < FModel->Count() ? current.row() : -1;
}

void TFmListEditor::SetCurrentRow(int row)
{
  if (row >= 0 && row < FModel->Count())
    FGrid->setCurrentIndex(FModel->index(row, 0));
  UpdateState();
}

void TFmListEditor::UpdateState()
{
  const bool hasRows = FModel->Count() > 0;
  // When rows exist but none is current, the first becomes current, so Edit and Delete always have
  // a target.
  if (hasRows && CurrentRow() < 0)
    FGrid->setCurrentIndex(FModel->index(0, 0));
  ActionEdit->setEnabled(hasRows);
  ActionDel->setEnabled(hasRows);
  ActionUp->setEnabled(hasRows);
  ActionDown->setEnabled(hasRows);
}

int TFmListEditor::AddRow(const TListRow& row)
{
  TListRow checked = row;
  CheckRow(checked, -1);
  // CheckRow may throw, which leaves the model unchanged, or it may fill fields; only the checked
  // copy is stored.
  const int at = FModel->Append(checked);
  SetCurrentRow(at);
  RowPosted(checked, true);
  return at;
}

void TFmListEditor::EditRow(int row, const TListRow& values)
{
  if (row < 0 || row >= FModel->Count())
    return;
  TListRow checked = values;
  CheckRow(checked, row);
  FModel->SetRow(row, checked);
  RowPosted(checked, false);
}

void TFmListEditor::DeleteRow(int row)
{
  if (row < 0 || row >= FModel->Count())
    return;
  // CheckDelete may throw and keep the row; ActionDelExecute reports that failure.
  CheckDelete(FModel->Row(row));
  FModel->Remove(row);
  RowsReordered();
}

void TFmListEditor::MoveRow(int row, int delta)
{
  const int to = row + delta;
  // Moving the first row up or the last row down does nothing.
  if (row < 0 || row >= FModel->Count() || to < 0 || to >= FModel->Count())
    return;
  FModel->Move(row, to);
  RowsReordered();
  SetCurrentRow(to);
}

TFmListRowEdit* TFmListEditor::Editor()
{
  // The editor is created on first use and reused for every later open.
  if (!FEditor)
    FEditor = CreateEditor();
  return FEditor;
}

void TFmListEditor::OpenEditor(int row, bool isNew)
{
  TFmListRowEdit* editor = Editor();
  const TListRow start = isNew ? NewRow() : FModel->Row(row);
  // The callback captures row and isNew by value; errors from CheckRow are thrown out of it into
  // the editor's post.
  editor->Open(start, isNew, [this, row, isNew](const TListRow& edited) {
    if (isNew)
      AddRow(edited);
    else
      EditRow(row, edited);
  });
  editor->exec();
  // Runs whether the editor posted or was cancelled.
  EditorClosed();
}

void TFmListEditor::ActionAddExecute()
{
  OpenEditor(-1, true);
}

void TFmListEditor::ActionEditExecute()
{
  const int row = CurrentRow();
  if (row >= 0)
    OpenEditor(row, false);
}

void TFmListEditor::ActionDelExecute()
{
  try {
    DeleteRow(CurrentRow());
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}

void TFmListEditor::ActionUpExecute()
{
  MoveRow(CurrentRow(), -1);
}

void TFmListEditor::ActionDownExecute()
{
  MoveRow(CurrentRow(), +1);
}

void TFmListEditor::done(int result)
{
  // done can be reached more than once; FClosed keeps WriteBack to a single run.
  if (!FClosed) {
    FClosed = true;
    WriteBack();
  }
  TKoloForm::done(result);
}

void TFmListEditor::UpdateMsg()
{
  ActionAdd->setText(Text("ActionAdd", QStringLiteral("新增")));
  ActionEdit->setText(Text("ActionEdit", QStringLiteral("编辑")));
  ActionDel->setText(Text("ActionDel", QStringLiteral("删除")));
  ActionExit->setText(Text("ActionExit", QStringLiteral("退出")));
  // Subclass texts are applied after the shared ones, so a subclass can replace a shared caption
  // such as ActionExit's.
  UpdateTexts();
}
