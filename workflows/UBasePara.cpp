/*
 * Lays out the settings base window, with the tool bar above and the content panel taking all
 * spare height.
 */
#include "workflows/UBasePara.h"

#include <QAction>
#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>

TFmBasePara::TFmBasePara(QWidget* parent) : TKoloForm(parent)
{
  auto* layout = new QVBoxLayout(this);
  ToolBar1 = new QToolBar(this);
  ActExit = ToolBar1->addAction(QString::fromUtf8("关闭"), this, &QDialog::reject);
  // These lambdas call the virtuals, so a descendant's overrides run.
  ActSave = ToolBar1->addAction(QString::fromUtf8("保存"), this, [this] { SaveSetting(); });
  ActCancel = ToolBar1->addAction(QString::fromUtf8("取消"), this, [this] { ReadSetting(); });
  PanelContent = new QFrame(this);
  layout->addWidget(ToolBar1);
  layout->addWidget(PanelContent, 1);
}
