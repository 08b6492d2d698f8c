#pragma once

#include <memory>
#include <vector>

#include "workflows/editors/UListEditor.h"

class TLabelCheck;
class TLabelPrint;

// The data checks of a label; the document's list is rebuilt from the table when the dialog closes.
class TFmLabelCheckList : public TFmListEditor {
  Q_OBJECT
public:
  using TChecks = std::vector<std::unique_ptr<TLabelCheck>>;

  // The methods a check applies, and their remarks in the interface language.
  static QStringList Methods();
  static QStringList Remarks();

  explicit TFmLabelCheckList(QWidget* parent = nullptr);

  // The main window's command: the list modal on the document's checks.
  static void Execute(TLabelPrint* doc, QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* aLabelPrint) { m_LabelPrint = aLabelPrint; }
  void SetList(TChecks* aList);

  QString sMsgNameCannotEmpty;
  QString sMsgParaCannotEmpty;
  QString sMsgNameExists;

protected:
  TListRow NewRow() const override;
  void CheckRow(TListRow& row, int at) const override;
  TFmListRowEdit* CreateEditor() override;
  void WriteBack() override;
  void UpdateTexts() override;

private:
  TLabelPrint* m_LabelPrint{nullptr};
  TChecks* list{nullptr};
};
