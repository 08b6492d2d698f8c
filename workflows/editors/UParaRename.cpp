/*
 * Asks for a parameter's new name in one line edit that is pre-filled with the old name. OK passes
 * the text, untrimmed, to the rename function given to SetPara. If that function throws,
 * ReportFailure shows the message and the dialog stays open; otherwise the dialog accepts. The
 * checks and the renaming belong to the rename function, not to this dialog.
 */
#include "workflows/editors/UParaRename.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "workflows/editors/UListRowEdit.h"

namespace {

QString LangText(const char* key, const QString& builtIn)
{
  return gLang ? gLang->Text(QStringLiteral("FmParaRename"), QString::fromLatin1(key), builtIn) : builtIn;
}

} // namespace

TFmParaRename::TFmParaRename(QWidget* parent) : TKoloForm(parent)
{
  Edit_NewName = new QLineEdit(this);
  Edit_NewName->setObjectName(QStringLiteral("Edit_NewName"));
  Edit_NewName->setMinimumWidth(260);
  ActionOK = new QPushButton(this);
  ActionOK->setDefault(true);
  ActionCancel = new QPushButton(this);
  connect(ActionOK, &QPushButton::clicked, this, &TFmParaRename::ActionOKExecute);
  connect(ActionCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ActionOK);
  buttons->addWidget(ActionCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit_NewName);
  layout->addLayout(buttons);
  UpdateMsg();
}

void TFmParaRename::SetPara(const QString& sOldName, TRename rename)
{
  Edit_NewName->setText(sOldName);
  // SetPara must run before exec, or OK has no rename function to call.
  FRename = std::move(rename);
}

void TFmParaRename::ActionOKExecute()
{
  try {
    // With no rename function, OK accepts without any check.
    if (FRename)
      FRename(Edit_NewName->text());
    accept();
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}

void TFmParaRename::UpdateMsg()
{
  setWindowTitle(LangText("Caption", QStringLiteral("参数重命名")));
  ActionOK->setText(LangText("ActionOK", QStringLiteral("确定")));
  ActionCancel->setText(LangText("ActionCancel", QStringLiteral("取消")));
}
