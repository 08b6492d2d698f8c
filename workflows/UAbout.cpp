/*
 * Builds the about dialog from a title, a maker label, a read-only memo and an OK button, then
 * fills in their text. Texts come from the language object when one is loaded, and otherwise from
 * a local TGLang, with the built-in strings as fallbacks. The version comes from the settings
 * object, or from the compiled-in constant when there is none. The memo shows the language file's
 * Memo1 Item list when the section has one, and the built-in lines otherwise.
 */
#include "workflows/UAbout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UGSet.h"

namespace {

const char* const KMemoLines[] = {
  "Vantrel软件特点：",
  "1. 精确控制打印元素（条码，文字等）的位置和大小，精确至0.0001毫米",
  "2. 可导入文本或Excel表格数据直接打印，数据显示融为一体，数据变化直观可见",
  "3. 支持条码打印机和普通打印机（可打印A4标签纸）",
  "4. 支持整体旋转180度打印",
  "5. 图片可作为背景图片，用于给其它元素定位，实际不进行打印（如打印快递单）",
  "常用快捷键：",
  "1. 多选：Ctrl/Shift + 鼠标单击",
  "2. 全选：Ctrl + A",
  "3.上一元素：M",
  "4.下一元素：N",
  "5. 移动：上下左右键(移动距离1mm，按住Alt移动距离0.1mm)",
  "6. 改变大小：Ctrl/Shift + 上下左右键",
  "7: 复制：Ctrl + C",
  "8: 删除：Del",
  "9: + 增加字体大小 -减少字体大小",
  "10: Ctrl + Z 回撤 Ctrl + R 重做",
};

} // namespace

TFmAbout::TFmAbout(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmAbout");
  auto* layout = new QVBoxLayout(this);
  LabelTitle = new QLabel(this);
  QFont title = LabelTitle->font();
  title.setBold(true);
  LabelTitle->setFont(title);
  LabelMaker = new QLabel(QStringLiteral("Vantrel"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setMinimumSize(520, 300);
  btOK = new QPushButton(QStringLiteral("OK"), this);
  btOK->setDefault(true);
  layout->addWidget(LabelTitle);
  layout->addWidget(LabelMaker);
  layout->addWidget(Memo1);
  layout->addWidget(btOK, 0, Qt::AlignRight);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  // UpdateMsg sets the text of the widgets above, so it must run after they are created.
  UpdateMsg();
}

void TFmAbout::UpdateMsg()
{
  const TGLang builtIn;
  const TGLang& lang = gLang ? *gLang : builtIn;
  const QString s = QStringLiteral("FmAbout");
  setWindowTitle(lang.Text(s, "Caption", QString::fromUtf8("关于")));
  const QString version = gSet ? gSet->ProgVersion : QString::fromLatin1(KProgVersion);
  LabelTitle->setText(QStringLiteral("Vantrel ") + lang.Text(s, "SoftName", QString::fromUtf8("条码打印软件")) + u' ' +
                      version);
  QStringList lines;
  for (const char* line : KMemoLines)
    lines << QString::fromUtf8(line);
  if (lang.FindNode(s)) {
    QStringList fromFile;
    if (const TXmlNode list = lang.FindNode(s).vecFindNode("Memo1"))
      list.vecGetSonStrList("Item", fromFile);
    // An empty or missing Memo1 list keeps the built-in lines rather than clearing the memo.
    if (!fromFile.isEmpty())
      lines = fromFile;
  }
  Memo1->setPlainText(lines.join(u'\n'));
}
