#pragma once

#include <memory>
#include <vector>

#include "workflows/editors/UListEditor.h"

class TLabelExp;
class TLabelPrint;

// The expressions of a label. Each closed editor writes the table back at once and the document
// re-evaluates, so the grid shows the new values. A definition that would make expressions refer to
// themselves, directly or through others, is refused.
class TFmLabelExpList : public TFmListEditor {
  Q_OBJECT
public:
  using TExps = std::vector<std::unique_ptr<TLabelExp>>;

  // The functions an expression applies: name and remark.
  static const std::vector<std::pair<QString, QString>>& Functions();

  explicit TFmLabelExpList(QWidget* parent = nullptr);

  // The main window's command: the list modal on the document's expressions.
  static void Execute(TLabelPrint* doc, QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* aLabelPrint) { m_LabelPrint = aLabelPrint; }
  void SetList(TExps* aList);
  void SaveList();

  QString sMsgNameCannotEmpty;
  QString sMsgNameExists;
  QString sMsgCycle;

protected:
  TListRow NewRow() const override;
  void CheckRow(TListRow& row, int at) const override;
  TFmListRowEdit* CreateEditor() override;
  void EditorClosed() override;
  void WriteBack() override { SaveList(); }
  void UpdateTexts() override;

private:
  // The names a row's arguments refer to, innermost first.
  QStringList DirectSons(const TListRow& row) const;
  // Every expression the row uses, directly or through others, as the rows are now; throws when the
  // references run in a ring.
  QStringList AllSons(const TListRow& row, int at) const;

  TLabelPrint* m_LabelPrint{nullptr};
  TExps* list{nullptr};
};
