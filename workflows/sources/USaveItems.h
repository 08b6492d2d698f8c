#pragma once

#include <memory>
#include <vector>

#include "workflows/editors/UListEditor.h"

class QLabel;
class QLineEdit;
class TLabelPrint;
class TLabelSaveItem;

// A label's save strategy: the print-record table's name and the columns each printed label fills.
// Closing writes the rows back into the document's list and the trimmed name into the document; a
// name that is no plain identifier is refused there, so no label text ever reaches a statement.
class TFmSaveItems : public TFmListEditor {
  Q_OBJECT
public:
  using TSaveItems = std::vector<std::unique_ptr<TLabelSaveItem>>;

  explicit TFmSaveItems(QWidget* parent = nullptr);

  // The main window's command: the dialog modal on the document's table name and save items.
  static void Execute(TLabelPrint* doc, QWidget* parent = nullptr);

  void SetLabelPrint(TLabelPrint* aLabelPrint);
  void SetList(TSaveItems* aList);
  // The typed name without surrounding blanks; throws EVantrelError when it is neither empty nor a
  // plain identifier.
  QString CheckedTableName() const;

  QLineEdit* Edit_SaveTableName{nullptr};
  QString sMsgFieldNameCannotEmpty;

protected:
  TListRow NewRow() const override;
  void CheckRow(TListRow& row, int at) const override;
  TFmListRowEdit* CreateEditor() override;
  void WriteBack() override;
  void UpdateTexts() override;
  // A refused table name keeps the dialog open with what was typed.
  void done(int result) override;

private:
  QLabel* LabelTableName{nullptr};
  TLabelPrint* m_LabelPrint{nullptr};
  TSaveItems* list{nullptr};
};
