/*
 * Edits one expression row: its name, a function picked from the combo, and the argument template,
 * with a preview of the argument's resolved value and the function's result. The combo holds
 * function names as item data. LoadRow and StoreRow move the three edited fields between the row
 * and the widgets. UpdatePreview runs the base preview, passes its resolved text to a private
 * scratch TLabelExp and shows that expression's result.
 */
#include "workflows/editors/ULabelExpEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "model/ULabelExp.h"
#include "workflows/editors/ULabelExpList.h"
#include "workflows/editors/UTagInsertBar.h"

TFmLabelExpEdit::TFmLabelExpEdit(QWidget* parent)
  : TFmTemplateEdit(QStringLiteral("FmLabelExpEdit"), parent), mLabelExp(std::make_unique<TLabelExp>())
{
  LabelName = new QLabel(this);
  LabelCacuAction = new QLabel(this);
  LabelParaA = new QLabel(this);
  Combo_CacuAction = new QComboBox(this);
  Combo_CacuAction->setObjectName(QStringLiteral("Combo_CacuAction"));
  // The items are filled once here; UpdateMsg does not rebuild them, so the remarks stay as
  // Functions returns them.
  for (const auto& [name, remark] : TFmLabelExpList::Functions())
    Combo_CacuAction->addItem(name + QStringLiteral("  ") + remark, name);
  labelExpValue = ValuePanel(this, "labelExpValue");
  PlaceFields(LabelName, LabelParaA, 2);
  Fields()->addWidget(LabelCacuAction, 1, 0);
  Fields()->addWidget(Combo_CacuAction, 1, 1);
  Fields()->addWidget(labelExpValue, 5, 1);
  // Changing the function runs the preview again, so the shown result follows the combo.
  connect(Combo_CacuAction, &QComboBox::currentIndexChanged, this, &TFmLabelExpEdit::UpdatePreview);
  UpdateMsg();
}

TFmLabelExpEdit::~TFmLabelExpEdit() = default;

void TFmLabelExpEdit::LoadRow(const TListRow& row, bool isNew)
{
  Q_UNUSED(isNew);
  Edit_Name->setText(row.value("Name").toString());
  // For an unknown function the index becomes -1 and currentData gives an empty string to the
  // preview.
  Combo_CacuAction->setCurrentIndex(Combo_CacuAction->findData(row.value("CacuAction").toString()));
  txtText->setPlainText(row.value("ParaA").toString());
  UpdatePreview();
}

void TFmLabelExpEdit::StoreRow(TListRow& row) const
{
  row["Name"] = Edit_Name->text();
  row["CacuAction"] = Combo_CacuAction->currentData().toString();
  // Only Name, CacuAction and ParaA are set here; this form does not edit ParaB or ParaC.
  row["ParaA"] = TTagInsertBar::RawText(txtText);
}

void TFmLabelExpEdit::UpdatePreview()
{
  // The base preview runs first, and the text it resolves becomes the function's argument below.
  TFmTemplateEdit::UpdatePreview();
  // A scratch expression computes the result, so the preview writes nothing into the row.
  mLabelExp->ParaA_Value = ResolvedText();
  mLabelExp->CacuAction = Combo_CacuAction->currentData().toString();
  mLabelExp->DoAction();
  // Shows the Value that DoAction left in the scratch expression.
  labelExpValue->setText(mLabelExp->Value);
}

void TFmLabelExpEdit::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("表达式编辑"));
  LabelName->setText(Text("LabelName", QStringLiteral("名称")));
  LabelCacuAction->setText(Text("LabelCacuAction", QStringLiteral("函数")));
  LabelParaA->setText(Text("LabelParaA", QStringLiteral("表达式参数")));
}
