/*
 * Lists twenty numbered data-field captions and returns the focused caption's text itself, as
 * currently translated.
 */
#include "workflows/editors/UFieldSelect.h"

TFmFieldSelect::TFmFieldSelect(QWidget* parent) : TFmTagPicker(QStringLiteral("FmFieldSelect"), parent)
{
  Model()->SetColumns({{"NAME", QString()}});
  // Rows start empty and UpdateMsg gives them their captions, so the captions follow a change of
  // language.
  for (int i = 0; i < 20; ++i)
    Model()->Append({{"NAME", QString()}});
  resize(300, 480);
  UpdateMsg();
}

QString TFmFieldSelect::Result() const
{
  return Chosen("NAME");
}

void TFmFieldSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择数据字段"), "Caption", "ActionOK", "ActionCancel");
  Model()->SetCaption("NAME", Text("FieldName", QStringLiteral("字段名称")));
  const QString field = Text("Field", QStringLiteral("字段"));
  for (int i = 0; i < Model()->Count(); ++i)
    Model()->SetRow(i, {{"NAME", field + QString::number(i + 1)}});
}

void SelectDataFieldName(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmFieldSelect picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
