/*
 * A modal prompt for a spacing value in millimetres that starts at "1". Execute builds the prompt
 * on the stack, runs it, and copies the edit's text out only when OK closes it. The text is
 * returned unparsed, so callers must convert and validate it. Labels come from the "FmInputSpace"
 * language section with Chinese defaults.
 */
#include "workflows/UInputSpace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/UVecCurrenceEdit.h"
#include "model/UGLang.h"

TFmInputSpace::TFmInputSpace(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmInputSpace");
  auto* layout = new QVBoxLayout(this);
  LabelGap = new QLabel(this);
  txtSpace = new TVecCurrenceEdit(this);
  txtSpace->setText(QStringLiteral("1"));
  btOK = new QPushButton(this);
  // As the default button, OK is what Enter triggers.
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  layout->addWidget(LabelGap);
  layout->addWidget(txtSpace);
  layout->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateMsg();
}

bool TFmInputSpace::Execute(QString& text, QWidget* parent)
{
  TFmInputSpace prompt(parent);
  if (prompt.exec() != QDialog::Accepted)
    return false;
  // On cancel the caller's text is left untouched.
  text = prompt.txtSpace->text();
  return true;
}

void TFmInputSpace::UpdateMsg()
{
  const TGLang builtIn;
  const TGLang& lang = gLang ? *gLang : builtIn;
  const QString s = QStringLiteral("FmInputSpace");
  setWindowTitle(lang.Text(s, "Caption", QString::fromUtf8("间距")));
  LabelGap->setText(lang.Text(s, "LabelGap", QString::fromUtf8("请输入间距(mm)")));
  btOK->setText(lang.Text(s, "btOK", QString::fromUtf8("确定")));
  btCancel->setText(lang.Text(s, "btCancel", QString::fromUtf8("取消")));
}
