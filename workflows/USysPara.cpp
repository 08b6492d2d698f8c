/*
 * Fills the base parameter form's content panel with one checkbox for data sharing and moves its
 * state to and from the global settings. ReadSetting shows gSet->ShareData, and SaveSetting writes
 * it back and persists it at once; both handle a missing gSet.
 */
#include "workflows/USysPara.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UGSet.h"

TFmSysPara::TFmSysPara(QWidget* parent) : TFmBasePara(parent)
{
  setObjectName("FmSysPara");
  auto* content = new QVBoxLayout(PanelContent);
  GroupBox_Data = new QGroupBox(PanelContent);
  auto* group = new QVBoxLayout(GroupBox_Data);
  Check_ShareData = new QCheckBox(GroupBox_Data);
  group->addWidget(Check_ShareData);
  content->addWidget(GroupBox_Data);
  content->addStretch();
  UpdateMsg();
  ReadSetting();
}

void TFmSysPara::ReadSetting()
{
  // Without a settings object the box shows unchecked.
  Check_ShareData->setChecked(gSet && gSet->ShareData);
}

void TFmSysPara::SaveSetting()
{
  if (!gSet)
    return;
  gSet->ShareData = Check_ShareData->isChecked();
  // Persisted at once, not when the program exits.
  gSet->WriteSetting();
}

void TFmSysPara::UpdateMsg()
{
  // A local default-constructed TGLang stands in when gLang is null, so every caption still goes
  // through Text with its built-in fallback.
  const TGLang builtIn;
  const TGLang& lang = gLang ? *gLang : builtIn;
  const QString s = QStringLiteral("FmSysPara");
  setWindowTitle(lang.Text(s, "Caption", QString::fromUtf8("设置")));
  ActSave->setText(lang.Text(s, "ActionSave", QString::fromUtf8("保存")));
  ActCancel->setText(lang.Text(s, "ActionCancel", QString::fromUtf8("取消")));
  ActExit->setText(lang.Text(s, "ActionExit", QString::fromUtf8("关闭")));
  GroupBox_Data->setTitle(lang.Text(s, "GroupBox_Data", QString::fromUtf8("数据")));
  Check_ShareData->setText(lang.Text(s, "Check_ShareData", QString::fromUtf8("所有模板数据共享")));
}
