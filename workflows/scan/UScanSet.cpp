/*
 * Dialog for a label's scan-print settings. SetData binds a settings object and a document, and
 * ReadSetting copies the object into the controls. The shared base puts Save and Cancel around the
 * form, and Save writes back through SaveSetting only when settings are bound. The parameter
 * picker and the file dialog are called through replaceable functions, so their answers can come
 * from elsewhere.
 */
#include "workflows/scan/UScanSet.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "model/ULabelScanSet.h"
#include "workflows/editors/UParaSelect.h"

TFmScanSet::TFmScanSet(QWidget* parent)
  : TFmScanSetBase(QStringLiteral("FmScanSet"), "扫描打印参数",
                   {"扫描打印工作机制：", "1. 将扫描到的条码内容赋值给一个参数",
                    "2. 所有引用该参数的打印元素的内容会同时改变", "3. 触发打印动作", "",
                    "键盘口或USB转键盘口的枪，以回车符判断条码是否结束。",
                    "如果扫描的内容含有多行数据(含有多个回车符)，则需要使用串口的扫描枪。"},
                   parent)
{
  txtParaName = new QLineEdit(this);
  txtParaName->setReadOnly(true);
  btSelectPara = new QPushButton(this);
  txtPrefix = new QLineEdit(this);
  txtSuffix = new QLineEdit(this);
  ckIsSave = new QCheckBox(this);
  txtFileName = new QLineEdit(this);
  txtFileName->setReadOnly(true);
  btSelectFile = new QPushButton(this);
  btClearFile = new QPushButton(this);
  Edit_Len = new QLineEdit(this);
  Edit_BatchCnt = new QSpinBox(this);
  Edit_BatchCnt->setRange(1, 9999);
  // The order of these calls is the order of the rows in the form.
  AddRow("ParaName", "参数名称", txtParaName, btSelectPara);
  AddCopiesRow();
  AddRow("AddPrefix", "添加前缀", txtPrefix);
  AddRow("AddSuffix", "添加后缀", txtSuffix);
  AddPortRows();
  AddWideRow(ckIsSave);
  AddRow("FileName", "文件名", txtFileName, btSelectFile, btClearFile);
  AddRow("Len", "长度", Edit_Len);
  AddRow("Label_BatchCnt", "批次数量", Edit_BatchCnt);

  // The default picker lists the document's parameters; the button calls it only while a document
  // is bound.
  FSelectPara = [this](QString& name) {
    bool cancelled = true;
    SelectParaName(aLabel, cancelled, name, this);
    return !cancelled;
  };
  FChooseFile = [this] {
    const QString filter = LangText("MsgFileType", "文本文件") + QStringLiteral("(*.txt)");
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    // A name holding no dot gets ".txt"; a name with any dot is left as chosen.
    if (!name.isEmpty() && !name.contains('.'))
      name += QStringLiteral(".txt");
    return name;
  };
  connect(btSelectPara, &QPushButton::clicked, this, [this] {
    QString name;
    if (aLabel && FSelectPara(name))
      txtParaName->setText(name);
  });
  connect(btSelectFile, &QPushButton::clicked, this, [this] {
    const QString name = FChooseFile();
    if (!name.isEmpty())
      txtFileName->setText(name);
  });
  connect(btClearFile, &QPushButton::clicked, txtFileName, &QLineEdit::clear);
  // Called last, so every row registered above gets its caption.
  UpdateMsg();
}

void TFmScanSet::UpdateMsg()
{
  TFmScanSetBase::UpdateMsg();
  btSelectPara->setText(LangText("SelectPara", "选择参数"));
  ckIsSave->setText(LangText("SaveToFile", "保存扫描记录到文件"));
  btSelectFile->setText(LangText("SelectFile", "选择文件"));
  btClearFile->setText(LangText("ClearFile", "清空文件"));
}

void TFmScanSet::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelScanSet;
  aLabel = aLabelPrint;
  ReadSetting();
}

void TFmScanSet::ReadSetting()
{
  // Without bound settings the controls keep what they hold.
  if (!aSet)
    return;
  txtParaName->setText(aSet->ParaName);
  txtPrefix->setText(aSet->Prefix);
  txtSuffix->setText(aSet->Suffix);
  ReadPortSetting(*aSet);
  // Only the value 1 counts as checked; SaveSetting writes 1 or 0.
  ckIsSave->setChecked(aSet->IsSave == 1);
  txtFileName->setText(aSet->FileName);
  Edit_Len->setText(QString::number(aSet->Len));
  Edit_BatchCnt->setValue(aSet->BatchCnt);
}

void TFmScanSet::SaveSetting()
{
  // Assumes bound settings; the base calls this only when HasData() holds.
  aSet->ParaName = txtParaName->text();
  SavePortSetting(*aSet);
  aSet->IsSave = ckIsSave->isChecked() ? 1 : 0;
  // Prefix, suffix and file name are trimmed here and not in ReadSetting, so stored values lose
  // their outer spaces on the next save.
  aSet->Prefix = txtPrefix->text().trimmed();
  aSet->Suffix = txtSuffix->text().trimmed();
  aSet->FileName = txtFileName->text().trimmed();
  // Text that is not a number saves as 0.
  aSet->Len = Edit_Len->text().trimmed().toInt();
  aSet->BatchCnt = Edit_BatchCnt->value();
}
