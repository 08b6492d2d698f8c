/*
 * Runs the save-strategy dialog. Execute binds it to a document: SetLabelPrint shows the table
 * name, and SetList copies each save item with a non-empty field name into the model's three
 * columns. While rows are edited, the list-editor base calls NewRow, CheckRow and CreateEditor. On
 * closing, done validates the table name and keeps the dialog open if the check fails, and
 * WriteBack rebuilds the document's list from the model rows that have a field name and stores the
 * checked name.
 */
#include "workflows/sources/USaveItems.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/ULabelPrint.h"
#include "model/ULabelSaveItem.h"
#include "model/UdmMaster.h"
#include "platform/UError.h"
#include "workflows/editors/UListRowEdit.h"
#include "workflows/sources/USaveItemEdit.h"

namespace {

// The settings section handed to the base editor.
const QString KSection = QStringLiteral("FmSaveItems");

} // namespace

TFmSaveItems::TFmSaveItems(QWidget* parent) : TFmListEditor(KSection, parent)
{
  LabelTableName = new QLabel(this);
  Edit_SaveTableName = new QLineEdit(this);
  Edit_SaveTableName->setObjectName(QStringLiteral("Edit_SaveTableName"));
  LabelTableName->setBuddy(Edit_SaveTableName);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(LabelTableName);
  nameRow->addWidget(Edit_SaveTableName, 1);
  // Puts the name row at index 1 of the base's layout; the cast relies on that layout being a
  // QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, nameRow);
  Model()->SetColumns({{"FieldName", QString()}, {"Caption", QString()}, {"Text", QString()}});
  UpdateMsg();
}

void TFmSaveItems::Execute(TLabelPrint* doc, QWidget* parent)
{
  if (!doc)
    return;
  // The dialog lives on the stack, and exec blocks until it closes.
  TFmSaveItems dialog(parent);
  dialog.SetLabelPrint(doc);
  dialog.SetList(&doc->SaveItems());
  dialog.exec();
}

void TFmSaveItems::SetLabelPrint(TLabelPrint* aLabelPrint)
{
  m_LabelPrint = aLabelPrint;
  Edit_SaveTableName->setText(m_LabelPrint ? m_LabelPrint->FSaveTableName : QString());
}

void TFmSaveItems::SetList(TSaveItems* aList)
{
  list = aList;
  Model()->Clear();
  if (list)
    for (const auto& item : *list)
      if (!item->FieldName.isEmpty())
        Model()->Append({{"FieldName", item->FieldName}, {"Caption", item->Caption}, {"Text", item->Text}});
  // Runs even when no item was appended.
  SetCurrentRow(0);
}

QString TFmSaveItems::CheckedTableName() const
{
  const QString name = Edit_SaveTableName->text().trimmed();
  // A blank name is returned without a check, so the table name may be cleared.
  if (!name.isEmpty())
    TdmMaster::CheckTableName(name);
  return name;
}

TListRow TFmSaveItems::NewRow() const
{
  return {{"FieldName", QString()}, {"Caption", QString()}, {"Text", QString()}};
}

void TFmSaveItems::CheckRow(TListRow& row, int at) const
{
  Q_UNUSED(at);
  // Two items may fill one column: the later one's value is the one stored.
  if (row.value("FieldName").toString().isEmpty())
    throw EVantrelError(sMsgFieldNameCannotEmpty);
}

TFmListRowEdit* TFmSaveItems::CreateEditor()
{
  auto* editor = new TFmSaveItemEdit(this);
  editor->SetLabelPrint(m_LabelPrint);
  return editor;
}

void TFmSaveItems::done(int result)
{
  try {
    // Only a throw matters here; the name itself is read again by WriteBack.
    CheckedTableName();
  } catch (const std::exception& e) {
    ReportFailure(e);
    return;
  }
  TFmListEditor::done(result);
}

void TFmSaveItems::WriteBack()
{
  if (list) {
    // The list owns its items through unique_ptr, so clear destroys them; a row without a field
    // name does not come back.
    list->clear();
    for (const TListRow& row : Model()->Rows())
      if (!row.value("FieldName").toString().isEmpty())
        list->push_back(std::make_unique<TLabelSaveItem>(row.value("FieldName").toString(),
                                                         row.value("Caption").toString(), row.value("Text").toString()));
  }
  if (m_LabelPrint)
    m_LabelPrint->FSaveTableName = CheckedTableName();
}

void TFmSaveItems::UpdateTexts()
{
  setWindowTitle(Text("Caption", QStringLiteral("数据保存设置")));
  ActionExit->setText(Text("ActionExit", QStringLiteral("关闭")));
  LabelTableName->setText(Text("LabelTableName", QStringLiteral("数据表名称")));
  Model()->SetCaption("FieldName", Text("memItemFieldName", QStringLiteral("字段名")));
  Model()->SetCaption("Caption", Text("memItemCaption", QStringLiteral("标题")));
  Model()->SetCaption("Text", Text("memItemText", QStringLiteral("内容")));
  // The message CheckRow throws for a row whose field name is empty.
  sMsgFieldNameCannotEmpty = Text("sMsgFieldNameCannotEmpty", QStringLiteral("字段名不能为空"));
}
