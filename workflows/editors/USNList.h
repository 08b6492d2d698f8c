#pragma once

#include <memory>
#include <vector>

#include "workflows/editors/UListEditor.h"

class TLabelPrint;
class TLabelSN;

// The serial-number list of a label. A new serial joins the document's list as soon as it is added, so
// later name checks see it; closing rebuilds the list from the table.
class TFmSNList : public TFmListEditor {
  Q_OBJECT
public:
  using TSNs = std::vector<std::unique_ptr<TLabelSN>>;

  explicit TFmSNList(QWidget* parent = nullptr);

  // The main window's command: the list modal on the document's serials.
  static void Execute(TLabelPrint* doc, QWidget* parent = nullptr);

  // The captions of the end actions (0 stop, 1 reset) and of the styles (0 to 4).
  static QStringList ActionNames();
  static QStringList StyleNames();
  // The column captions, also the names of empty required fields.
  static QString FieldLabel(const QString& field);

  void SetList(TSNs* aList, TLabelPrint* aLabelPrint);

protected:
  TListRow NewRow() const override;
  void CheckRow(TListRow& row, int at) const override;
  void CheckDelete(const TListRow& row) const override;
  void RowPosted(const TListRow& row, bool isNew) override;
  TFmListRowEdit* CreateEditor() override;
  void WriteBack() override;
  void UpdateTexts() override;

private:
  QString Display(const TListRow& row, const QString& field) const;

  TSNs* list{nullptr};
  TLabelPrint* m_LabelPrint{nullptr};
};
