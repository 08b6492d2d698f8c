#pragma once

#include <QPointer>
#include <QString>

#include "model/UGLang.h"
#include "ui/UKoloForm.h"
#include "workflows/editors/UListModel.h"

class QAction;
class QHBoxLayout;
class QTableView;
class TFmListRowEdit;

// A message text of the language object, or its built-in text where there is no language object.
QString GLangMsg(QString TGLang::*field, const QString& builtIn);

// The frame of the dialogs that edit one of the document's lists: the list is copied into a working
// table, one row at a time is edited in a modal row editor that checks the row before it is stored,
// and closing writes the table back into the list in table order, skipping rows without a name.
class TFmListEditor : public TKoloForm {
  Q_OBJECT
public:
  TFmListEditor(const QString& section, QWidget* parent = nullptr);

  TListModel* Model() const { return FModel; }
  QTableView* Grid() const { return FGrid; }
  int CurrentRow() const;
  void SetCurrentRow(int row);

  // Table editing without the editor; each check throws EVantrelError with its message and leaves
  // the table as it was.
  int AddRow(const TListRow& row);
  void EditRow(int row, const TListRow& values);
  void DeleteRow(int row);
  // Swaps the row with its neighbour above (-1) or below (+1); the ends stay.
  void MoveRow(int row, int delta);

  // The actions: add and edit open the row editor, delete and move act at once.
  void ActionAddExecute();
  void ActionEditExecute();
  void ActionDelExecute();
  void ActionUpExecute();
  void ActionDownExecute();
  void UpdateMsg();

  QAction* ActionAdd{nullptr};
  QAction* ActionEdit{nullptr};
  QAction* ActionDel{nullptr};
  QAction* ActionUp{nullptr};
  QAction* ActionDown{nullptr};
  QAction* ActionExit{nullptr};

protected:
  // The row a new entry starts from.
  virtual TListRow NewRow() const = 0;
  // Runs before a row is stored at position at (-1: a new row); may complete the row.
  virtual void CheckRow(TListRow& row, int at) const = 0;
  virtual void CheckDelete(const TListRow& row) const { Q_UNUSED(row); }
  // After a row was stored.
  virtual void RowPosted(const TListRow& row, bool isNew) { Q_UNUSED(row); Q_UNUSED(isNew); }
  // After the row editor closed, whatever its result.
  virtual void EditorClosed() {}
  virtual TFmListRowEdit* CreateEditor() = 0;
  // Rebuilds the document's list from the table.
  virtual void WriteBack() = 0;
  // The dialog's own texts; the frame's actions read the common keys of the section.
  virtual void UpdateTexts() = 0;
  // Rows moved or removed: lists that number their rows renumber them here.
  virtual void RowsReordered() {}

  QString Text(const char* key, const QString& builtIn) const;
  // Whether a row other than except holds the name in field, blanks trimmed and letter case ignored.
  bool NameTaken(const QString& field, const QString& name, int except) const;
  // Up and down appear only in lists whose order the user sets.
  void ShowMoveActions(bool show);
  QHBoxLayout* Bar() const { return FBar; }
  TFmListRowEdit* Editor();
  void done(int result) override;

private:
  void OpenEditor(int row, bool isNew);
  void UpdateState();

  QString FSection;
  TListModel* FModel{nullptr};
  QTableView* FGrid{nullptr};
  QHBoxLayout* FBar{nullptr};
  QPointer<TFmListRowEdit> FEditor;
  bool FClosed{false};
};
