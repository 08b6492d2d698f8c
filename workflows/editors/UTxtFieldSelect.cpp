/*
 * A picker without a grid: a combo box of twenty field names whose position becomes a text-file
 * column tag.
 */
#include "workflows/editors/UTxtFieldSelect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFmTxtFieldSelect::TFmTxtFieldSelect(QWidget* parent) : TFmTagPicker(QStringLiteral("FmTxtFieldSelect"), parent)
{
  HideGrid();
  labField = new QLabel(this);
  cbFieldName = new QComboBox(this);
  cbFieldName->setObjectName(QStringLiteral("cbFieldName"));
  auto* row = new QHBoxLayout;
  row->addWidget(labField);
  row->addWidget(cbFieldName, 1);
  Body()->addLayout(row);
  UpdateMsg();
}

QString TFmTxtFieldSelect::Result() const
{
  // The tag holds the zero-based position while the names count from 1: the third name, "Field3",
  // gives "[#T2T#]".
  return QStringLiteral("[#T") + QString::number(qMax(0, cbFieldName->currentIndex())) + QStringLiteral("T#]");
}

void TFmTxtFieldSelect::UpdateMsg()
{
  // This section uses the keys OK and Cancel instead of the frame's defaults.
  UpdateFrameMsg(QStringLiteral("选择Txt字段"), "Caption", "OK", "Cancel");
  labField->setText(Text("labField", QStringLiteral("字段名称")));
  // Refilling keeps the chosen position, so retranslating does not move the choice.
  FillFieldNames(cbFieldName, Text("Field", QStringLiteral("字段")));
}

void SelectTxtFieldTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmTxtFieldSelect picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
