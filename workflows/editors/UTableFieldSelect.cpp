/*
 * Picks a table field by position in a combo instead of the base grid, optionally reading only
 * part of it. Result numbers the fields from 1 and builds "[#(FieldN)#]", or with a partial read
 * "[#(FieldN,pos[,len])#]", with ",B," after the field when reading from the back. A partial read
 * without a position throws instead of returning.
 */
#include "workflows/editors/UTableFieldSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/UError.h"
#include "workflows/editors/UListEditor.h"

TFmTableFieldSelect::TFmTableFieldSelect(QWidget* parent) : TFmTagPicker(QStringLiteral("FmTableFieldSelect"), parent)
{
  // The base grid is hidden; the combo holds the choice.
  HideGrid();
  labField = new QLabel(this);
  cxLabel2 = new QLabel(this);
  cxLabel3 = new QLabel(this);
  cbFieldName = new QComboBox(this);
  cbFieldName->setObjectName(QStringLiteral("cbFieldName"));
  ckPartRead = new QCheckBox(this);
  ckPartRead->setObjectName(QStringLiteral("ckPartRead"));
  ckFromBack = new QCheckBox(this);
  ckFromBack->setObjectName(QStringLiteral("ckFromBack"));
  txtPos1 = new QLineEdit(this);
  txtPos1->setObjectName(QStringLiteral("txtPos1"));
  txtLen1 = new QLineEdit(this);
  txtLen1->setObjectName(QStringLiteral("txtLen1"));
  for (QLineEdit* edit : {txtPos1, txtLen1})
    edit->setValidator(new QIntValidator(0, 99999, edit));
  auto* grid = new QGridLayout;
  grid->addWidget(labField, 0, 0);
  grid->addWidget(cbFieldName, 0, 1, 1, 3);
  grid->addWidget(ckPartRead, 1, 0, 1, 2);
  grid->addWidget(ckFromBack, 1, 2, 1, 2);
  grid->addWidget(cxLabel2, 2, 0);
  grid->addWidget(txtPos1, 2, 1);
  grid->addWidget(cxLabel3, 2, 2);
  grid->addWidget(txtLen1, 2, 3);
  Body()->addLayout(grid);
  UpdateMsg();
}

QString TFmTableFieldSelect::Result() const
{
  // Numbering starts at 1: the third combo entry gives "Field3".
  const QString field = QStringLiteral("Field") + QString::number(cbFieldName->currentIndex() + 1);
  if (!ckPartRead->isChecked())
    return QStringLiteral("[#(") + field + QStringLiteral(")#]");
  const QString pos = txtPos1->text();
  const QString len = txtLen1->text();
  // A partial read needs a position; the length may be left out.
  if (pos.isEmpty())
    throw EVantrelError(GLangMsg(&TGLang::sMsgFromCannot0, QStringLiteral("请输入读取位置")));
  // Field 2 read from the back at position 3 with length 4 gives "[#(Field2,B,3,4)#]"; from the
  // front with no length it gives "[#(Field2,3)#]".
  QString content = field + (ckFromBack->isChecked() ? QStringLiteral(",B,") : QStringLiteral(",")) + pos;
  if (!len.isEmpty())
    content += QStringLiteral(",") + len;
  return QStringLiteral("[#(") + content + QStringLiteral(")#]");
}

void TFmTableFieldSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择数据表和字段"));
  labField->setText(Text("labField", QStringLiteral("字段名称")));
  ckPartRead->setText(Text("ckPartRead", QStringLiteral("部分读取")));
  cxLabel2->setText(Text("cxLabel2", QStringLiteral("位置")));
  cxLabel3->setText(Text("cxLabel3", QStringLiteral("长度")));
  ckFromBack->setText(Text("ckFromBack", QStringLiteral("从后往前")));
  FillFieldNames(cbFieldName, Text("sFieldName", QStringLiteral("字段")));
}

void SelectTableFieldTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmTableFieldSelect picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
