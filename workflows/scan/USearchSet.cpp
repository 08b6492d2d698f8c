/*
 * Implements the search print settings dialog on the shared scan-settings base. It adds rows for
 * the data source, the search field (filled only through a selector), the copies and the serial
 * port. SetData stores the records and shows them. SaveSetting writes the widgets back into the
 * search record.
 */
#include "workflows/scan/USearchSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSearchSet.h"
#include "workflows/editors/UFieldSelect.h"
#include "workflows/editors/UListRowEdit.h"
#include "workflows/editors/USqlFieldSelect.h"

namespace {

const QString KSection = QStringLiteral("FmSearchSet");

} // namespace

TFmSearchSet::TFmSearchSet(QWidget* parent)
  : TFmScanSetBase(KSection, "查询打印参数",
                   {"查询打印工作机制：", "1. 将扫描到的条码内容在数据表中的对应字段进行查询",
                    "2. 如果找到对应记录，所有引用该数据表的打印元素的内容会立即改变，并触发打印",
                    "3. 如果没有找到对应记录，报警提示，不做任何打印作业", "",
                    "键盘口或USB转键盘口的枪，以回车符判断条码是否结束。",
                    "如果扫描的内容含有多行数据(含有多个回车符)，则需要使用串口的扫描枪。"},
                   parent)
{
  cbTableIndex = new QComboBox(this);
  // Placeholder entries for the two sources; UpdateMsg names them. Index 0 selects the data-table
  // field selector, and any other index selects the SQL one.
  cbTableIndex->addItems({QString(), QString()});
  txtFieldName = new QLineEdit(this);
  // Read-only, so the name changes only through ActionSelectFieldExecute.
  txtFieldName->setReadOnly(true);
  btSelectField = new QPushButton(this);
  // Rows appear in the form in the order they are added here.
  AddRow("DataTable", "数据表", cbTableIndex);
  AddRow("SearchField", "查询字段", txtFieldName, btSelectField);
  AddCopiesRow();
  AddPortRows();
  connect(btSelectField, &QPushButton::clicked, this, &TFmSearchSet::ActionSelectFieldExecute);
  UpdateMsg();
}

void TFmSearchSet::UpdateMsg()
{
  TFmScanSetBase::UpdateMsg();
  btSelectField->setText(LangText("ActionSelectField", "选择字段"));
  QStringList sources = {QStringLiteral("数据表"), QStringLiteral("数据库表")};
  if (gLang)
    gLang->UpdateList(KSection, QStringLiteral("TableItem"), sources);
  for (int i = 0; i < sources.size(); ++i)
    cbTableIndex->setItemText(i, sources[i]);
}

void TFmSearchSet::SetData(TLabelSearchSet* aLabelSearchSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelSearchSet;
  aLabel = aLabelPrint;
  ReadSetting();
}

void TFmSearchSet::ReadSetting()
{
  if (!aSet)
    return;
  // A stored index the list cannot show selects nothing; ChosenIndex then saves the stored value
  // back unchanged.
  ShowIndex(cbTableIndex, aSet->TableIndex);
  txtFieldName->setText(aSet->FieldName);
  ReadPortSetting(*aSet);
}

void TFmSearchSet::SaveSetting()
{
  aSet->TableIndex = ChosenIndex(cbTableIndex, aSet->TableIndex);
  aSet->FieldName = txtFieldName->text();
  SavePortSetting(*aSet);
}

void TFmSearchSet::ActionSelectFieldExecute()
{
  // Starts as cancelled, so a selector that fails or returns early leaves the field as it was.
  bool cancelled = true;
  QString name;
  try {
    if (cbTableIndex->currentIndex() == 0)
      SelectDataFieldName(cancelled, name, this);
    else
      SelectSqlFieldName(aLabel ? aLabel->LabelSql() : nullptr, cancelled, name, this);
  } catch (const std::exception& e) {
    // The error is reported and the field name is kept.
    ReportFailure(e);
    return;
  }
  if (!cancelled)
    txtFieldName->setText(name);
}
