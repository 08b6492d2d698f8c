#pragma once

#include <memory>
#include <vector>

#include "workflows/editors/UListEditor.h"

class TLabelPara;
class TLabelPrint;

// The parameter list of a label: add, edit, delete, rename and order its parameters. Closing writes
// the table back into the document's list; a rename rewrites the parameter's tags at once.
class TFmParas : public TFmListEditor {
  Q_OBJECT
public:
  using TParas = std::vector<std::unique_ptr<TLabelPara>>;

  // The characters a parameter name must not hold.
  static const QString KIllegalChars;
  static bool IsLegalName(const QString& name);

  explicit TFmParas(QWidget* parent = nullptr);

  // The main window's command: the list modal on the document's parameters.
  static void Execute(TLabelPrint* doc, QWidget* parent = nullptr);

  void SetList(TLabelPrint* aLabelPrint, TParas* alist);
  // Renames the row's parameter and its tags in the document; throws with the first broken rule.
  void RenameRow(int row, const QString& newName);
  void ActionRenameExecute();

  QAction* ActionRename{nullptr};
  QString sMsgParaIsUsed;
  QString sMsgPara;
  QString sMsgCannotEmpty;

protected:
  TListRow NewRow() const override;
  void CheckRow(TListRow& row, int at) const override;
  void CheckDelete(const TListRow& row) const override;
  TFmListRowEdit* CreateEditor() override;
  void WriteBack() override;
  void UpdateTexts() override;
  void RowsReordered() override;

private:
  bool NameTaken(const QString& name, int exceptRow) const;

  TLabelPrint* m_LabelPrint{nullptr};
  TParas* list{nullptr};
};
