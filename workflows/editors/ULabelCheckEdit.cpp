/*
 * Edits one data-check row: its name, a check method picked from a combo, the parameter text in
 * the inherited template memo, and the min and max bounds. LoadRow copies a row's fields into the
 * widgets and refreshes the preview. StoreRow writes the fields back and takes the parameter
 * through the tag bar's raw text. The combo's item data holds the method name, and both directions
 * read and write that name.
 */
#include "workflows/editors/ULabelCheckEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "workflows/editors/ULabelCheckList.h"
#include "workflows/editors/UTagInsertBar.h"

TFmLabelCheckEdit::TFmLabelCheckEdit(QWidget* parent) : TFmTemplateEdit(QStringLiteral("FmLabelCheckEdit"), parent)
{
  Label_Name = new QLabel(this);
  Label_CheckAction = new QLabel(this);
  Label_ParaA = new QLabel(this);
  Label_MinV = new QLabel(this);
  Label_MaxV = new QLabel(this);
  Combo_CheckAction = new QComboBox(this);
  Combo_CheckAction->setObjectName(QStringLiteral("Combo_CheckAction"));
  Edit_MinV = new QLineEdit(this);
  Edit_MinV->setObjectName(QStringLiteral("Edit_MinV"));
  Edit_MaxV = new QLineEdit(this);
  Edit_MaxV->setObjectName(QStringLiteral("Edit_MaxV"));
  // The extra label and widget pairs take grid rows 1, 5 and 6 next to what PlaceFields lays out.
  PlaceFields(Label_Name, Label_ParaA, 2);
  Fields()->addWidget(Label_CheckAction, 1, 0);
  Fields()->addWidget(Combo_CheckAction, 1, 1);
  Fields()->addWidget(Label_MinV, 5, 0);
  Fields()->addWidget(Edit_MinV, 5, 1);
  Fields()->addWidget(Label_MaxV, 6, 0);
  Fields()->addWidget(Edit_MaxV, 6, 1);
  UpdateMsg();
}

void TFmLabelCheckEdit::LoadRow(const TListRow& row, bool isNew)
{
  Q_UNUSED(isNew);
  Edit_Name->setText(row.value("Name").toString());
  // findData returns -1 for an unknown or empty method, which leaves the combo with no selection.
  Combo_CheckAction->setCurrentIndex(Combo_CheckAction->findData(row.value("CheckAction").toString()));
  txtText->setPlainText(row.value("ParaA").toString());
  Edit_MinV->setText(row.value("MinV").toString());
  Edit_MaxV->setText(row.value("MaxV").toString());
  UpdatePreview();
}

void TFmLabelCheckEdit::StoreRow(TListRow& row) const
{
  row["Name"] = Edit_Name->text();
  row["CheckAction"] = Combo_CheckAction->currentData().toString();
  row["ParaA"] = TTagInsertBar::RawText(txtText);
  row["MinV"] = Edit_MinV->text();
  row["MaxV"] = Edit_MaxV->text();
}

void TFmLabelCheckEdit::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("数据校验"));
  Label_Name->setText(Text("Label_Name", QStringLiteral("名称")));
  Label_CheckAction->setText(Text("Label_CheckAction", QStringLiteral("校验方法")));
  Label_ParaA->setText(Text("Label_ParaA", QStringLiteral("参数")));
  Label_MinV->setText(Text("Label_MinV", QStringLiteral("最小")));
  Label_MaxV->setText(Text("Label_MaxV", QStringLiteral("最大")));
  // The current method is saved before clear(), so rebuilding the items in a new language keeps
  // the selection; it is found again by its data, not by its index.
  const QString method = Combo_CheckAction->currentData().toString();
  Combo_CheckAction->clear();
  const QStringList methods = TFmLabelCheckList::Methods();
  const QStringList remarks = TFmLabelCheckList::Remarks();
  for (int i = 0; i < methods.size(); ++i)
    Combo_CheckAction->addItem(methods[i] + QStringLiteral("  ") + remarks.value(i), methods[i]);
  Combo_CheckAction->setCurrentIndex(Combo_CheckAction->findData(method));
}
