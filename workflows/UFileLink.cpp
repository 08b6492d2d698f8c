/*
 * A small form with two buttons that associate the ".mpt" label file type with ProgramPath, or
 * remove that association. Button texts come from the language table with built-in Chinese
 * defaults, and the result messages are Chinese or English depending on the settings. Linking
 * shows its completion box only when LinkLabelFiles returns an empty string.
 */
#include "workflows/UFileLink.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UGSet.h"
#include "model/UHelperPub.h"
#include "platform/UError.h"
#include "platform/desktop/USystemServices.h"

namespace {

bool Chinese()
{
  // Chinese is assumed while no settings object exists.
  return !gSet || gSet->Language == QLatin1String("CHINESE");
}

QString MsgLink()
{
  return Chinese() ? QString::fromUtf8("文件关联") : QStringLiteral("File association");
}

} // namespace

// ProgramPath starts as the running executable; a caller that wants another target must change it
// before a link click.
TFmFileLink::TFmFileLink(QWidget* parent) : TKoloForm(parent), ProgramPath(QCoreApplication::applicationFilePath())
{
  setObjectName("FmFileLink");
  auto* layout = new QVBoxLayout(this);
  btLink = new QPushButton(this);
  btUnlink = new QPushButton(this);
  for (QPushButton* b : {btLink, btUnlink}) {
    b->setMinimumSize(320, 36);
    layout->addWidget(b);
  }
  connect(btLink, &QPushButton::clicked, this, &TFmFileLink::btLinkClick);
  connect(btUnlink, &QPushButton::clicked, this, &TFmFileLink::btUnlinkClick);
  UpdateMsg();
}

void TFmFileLink::UpdateMsg()
{
  const TGLang builtIn;
  // When gLang is null, a local default table stands in, and the reference must not outlive
  // builtIn.
  const TGLang& lang = gLang ? *gLang : builtIn;
  const QString s = QStringLiteral("FmFileLink");
  setWindowTitle(lang.Text(s, "Caption", QString::fromUtf8("关联文件类型")));
  btLink->setText(lang.Text(s, "btLink", QString::fromUtf8("关联 *.mpt 类型文件到Vantrel")));
  btUnlink->setText(lang.Text(s, "btUnlink", QString::fromUtf8("取消 *.mpt 类型文件的打开方式")));
}

void TFmFileLink::btLinkClick()
{
  // An empty string means success; any text is the error message, and the throw skips the
  // completion box.
  const QString failure = LinkLabelFiles(ProgramPath);
  if (!failure.isEmpty())
    throw EVantrelError(failure);
  ShowMsgBox(Chinese() ? QString::fromUtf8("关联完成") : QStringLiteral("Association Complete"), MsgLink());
}

void TFmFileLink::btUnlinkClick()
{
  UnlinkLabelFiles();
  // No result is checked, so the completion message follows every unlink call.
  ShowMsgBox(Chinese() ? QString::fromUtf8("取消完成") : QStringLiteral("Cancel complete"), MsgLink());
}
