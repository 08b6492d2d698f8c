/*
 * Edits one parameter row in two line edits: the name, which is enabled only for a new row, and
 * the value. LoadRow fills them from the row, and StoreRow writes back NAME and VALUE only, so
 * every other field passes through. The texts come from the FmParaEdit section of the language
 * object, or are the built-in texts when there is none.
 */
#include "workflows/editors/UParaEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "model/UGLang.h"

namespace {

QString LangText(const char* key, const QString& builtIn)
{
  return gLang ? gLang->Text(QStringLiteral("FmParaEdit"), QString::fromLatin1(key), builtIn) : builtIn;
}

} // namespace

TFmParaEdit::TFmParaEdit(QWidget* parent) : TFmListRowEdit(parent)
{
  LabelName = new QLabel(this);
  LabelValue = new QLabel(this);
  cxDBTextEdit1 = new QLineEdit(this);
  cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
  // 100 characters is the same width to which the parameter list cuts names.
  cxDBTextEdit1->setMaxLength(100);
  cxDBTextEdit2 = new QLineEdit(this);
  cxDBTextEdit2->setObjectName(QStringLiteral("cxDBTextEdit2"));
  cxDBTextEdit2->setMaxLength(KValueWidth);
  cxDBTextEdit2->setMinimumWidth(320);
  Fields()->addWidget(LabelName, 0, 0);
  Fields()->addWidget(cxDBTextEdit1, 0, 1);
  Fields()->addWidget(LabelValue, 1, 0);
  Fields()->addWidget(cxDBTextEdit2, 1, 1);
  UpdateMsg();
}

void TFmParaEdit::LoadRow(const TListRow& row, bool isNew)
{
  cxDBTextEdit1->setText(row.value("NAME").toString());
  // An existing parameter's name cannot be typed over here.
  cxDBTextEdit1->setEnabled(isNew);
  // Typing stops at the field's width; a longer value that came from a file or a request stays whole.
  const QString value = row.value("VALUE").toString();
  // Example: a 700-character value raises the limit to 700, so setText keeps it whole; a
  // 20-character value leaves it at 500. The min with INT_MAX keeps the size within int.
  cxDBTextEdit2->setMaxLength(std::max<int>(KValueWidth, int(std::min<qsizetype>(value.size(), INT_MAX))));
  cxDBTextEdit2->setText(value);
}

void TFmParaEdit::StoreRow(TListRow& row) const
{
  row["NAME"] = cxDBTextEdit1->text();
  row["VALUE"] = cxDBTextEdit2->text();
}

void TFmParaEdit::UpdateMsg()
{
  setWindowTitle(LangText("Caption", QStringLiteral("参数编辑")));
  LabelName->setText(LangText("LabelName", QStringLiteral("参数名称")));
  LabelValue->setText(LangText("LabelValue", QStringLiteral("参数值")));
  ButtonOK->setText(LangText("ButtonOK", QStringLiteral("确定")));
  ButtonCancel->setText(LangText("ButtonCancel", QStringLiteral("取消")));
}
