/*
 * Asks for a preset name in a modal dialog with one line edit above OK and Cancel. OK closes the
 * dialog only when the trimmed text is not empty; otherwise it shows a message and the dialog
 * stays open. InputPaperName runs the dialog and returns the trimmed text when it is accepted.
 */
#include "designer/UPaperName.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/UPropText.h"
#include "model/UHelperPub.h"

namespace {

const QString KSection = QStringLiteral("FmPaperName");

QString Msg(const char* key, const char* builtIn)
{
  return TPropText::Msg(KSection, QString::fromLatin1(key), builtIn);
}

} // namespace

TFmPaperName::TFmPaperName(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmPaperName");
  Edit_Name = new QLineEdit(this);
  Edit_Name->setObjectName("Edit_Name");
  Edit_Name->setMinimumWidth(280);
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName("ActionOK");
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setObjectName("ActionCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit_Name);
  layout->addLayout(buttons);
  connect(ButtonOK, &QPushButton::clicked, this, &TFmPaperName::ActionOKExecute);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The texts are set last because UpdateMsg writes into both buttons, which must already exist.
  UpdateMsg();
}

void TFmPaperName::UpdateMsg()
{
  setWindowTitle(Msg("Caption", "自定义纸张名称"));
  ButtonOK->setText(Msg("ActionOK", "确定"));
  ButtonCancel->setText(Msg("ActionCancel", "取消"));
  sMsgNameEmpty = Msg("MsgNameEmpty", "参数名不能为空");
}

void TFmPaperName::ActionOKExecute()
{
  // A name of only spaces counts as empty, which matches the trimmed value InputPaperName returns.
  if (Edit_Name->text().trimmed().isEmpty()) {
    ShowMsgBox(sMsgNameEmpty, windowTitle());
    return;
  }
  accept();
}

bool InputPaperName(QWidget* parent, QString& name)
{
  TFmPaperName dialog(parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The edit can still be read after exec returns because the dialog lives on this stack frame
  // until the function returns.
  name = dialog.Edit_Name->text().trimmed();
  return true;
}
