/*
 * Builds the scan-print settings dialog and copies a TLabelScanSet into its fields and back.
 * SetData stores the settings and label and fills the widgets through ReadSetting. Save writes
 * them back with SaveSetting and accepts, while Cancel rejects without writing. Captions come from
 * the language section with built-in fallbacks, and each captioned row records its key so
 * UpdateMsg can set the text again. The parameter picker and file chooser are held as replaceable
 * functions that the buttons call.
 */
#include "workflows/UScanSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/ULabelScanSet.h"
#include "workflows/UParaSelect.h"
#include "workflows/UScanPort.h"

namespace {

const QString KSection = QStringLiteral("FmScanSet");
// The port list offers the first 24 indexes.
const int KPortChoices = 24;

// Default explanation, one entry per line; the empty entry gives a blank line.
const char* const KExplain[] = {
  "扫描打印工作机制：", "1. 将扫描到的条码内容赋值给一个参数", "2. 所有引用该参数的打印元素的内容会同时改变",
  "3. 触发打印动作", "", "键盘口或USB转键盘口的枪，以回车符判断条码是否结束。",
  "如果扫描的内容含有多行数据(含有多个回车符)，则需要使用串口的扫描枪。"};

} // namespace

TFmScanSet::TFmScanSet(QWidget* parent) : TKoloForm(parent)
{
  FExplain = new QPlainTextEdit(this);
  FExplain->setReadOnly(true);
  FExplain->setFixedHeight(160);
  txtParaName = new QLineEdit(this);
  txtParaName->setReadOnly(true);
  btSelectPara = new QPushButton(this);
  txtCnt = new QSpinBox(this);
  txtCnt->setRange(1, 9999);
  txtPrefix = new QLineEdit(this);
  txtSuffix = new QLineEdit(this);
  ckEnableCom = new QCheckBox(this);
  cmbCom = new QComboBox(this);
  // Paths are read once, when the dialog is built, so a port attached later shows without its
  // path. Open looks the index up again when scanning starts.
  const QStringList paths = TScanPort::PortPaths();
  for (int i = 0; i < KPortChoices; ++i) {
    const QString name = QStringLiteral("COM%1").arg(i + 1);
    // Entry i is port index i. Example with two paths: entry 0 reads "COM1 (path)", and entry 2
    // reads just "COM3".
    cmbCom->addItem(i < paths.size() ? QStringLiteral("%1 (%2)").arg(name, paths[i]) : name);
  }
  cmbBaud = new QComboBox(this);
  // These must stay in the same order as the baud table in UScanPort.cpp, because the index is
  // stored, not the text.
  cmbBaud->addItems({"115200", "57600", "38400", "19200", "9600"});
  ckIsSave = new QCheckBox(this);
  txtFileName = new QLineEdit(this);
  txtFileName->setReadOnly(true);
  btSelectFile = new QPushButton(this);
  btClearFile = new QPushButton(this);
  Edit_Len = new QLineEdit(this);
  Edit_BatchCnt = new QSpinBox(this);
  Edit_BatchCnt->setRange(1, 9999);
  btSave = new QPushButton(this);
  btSave->setDefault(true);
  btCancel = new QPushButton(this);

  auto* form = new QFormLayout;
  // Each captioned row keeps its label, key and built-in text in FCaptions, which is how UpdateMsg
  // reaches the captions. The two checkboxes are added without this and get their text directly.
  auto addRow = [this, form](const char* key, const char* builtIn, QWidget* field, QWidget* b1 = nullptr,
                             QWidget* b2 = nullptr) {
    auto* caption = new QLabel(this);
    FCaptions.push_back({caption, key, builtIn});
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    for (QWidget* b : {b1, b2})
      if (b)
        row->addWidget(b);
    form->addRow(caption, row);
  };
  addRow("ParaName", "参数名称", txtParaName, btSelectPara);
  addRow("Copies", "打印份数", txtCnt);
  addRow("AddPrefix", "添加前缀", txtPrefix);
  addRow("AddSuffix", "添加后缀", txtSuffix);
  form->addRow(ckEnableCom);
  addRow("SerialPort", "扫描串口", cmbCom);
  addRow("Baud", "串口速率", cmbBaud);
  form->addRow(ckIsSave);
  addRow("FileName", "文件名", txtFileName, btSelectFile, btClearFile);
  addRow("Len", "长度", Edit_Len);
  addRow("Label_BatchCnt", "批次数量", Edit_BatchCnt);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FExplain);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // SelectParaName reports cancellation through its flag and the choice through name. This turns
  // both into one result that is true when a name was chosen.
  FSelectPara = [this](QString& name) {
    bool cancelled = true;
    SelectParaName(aLabel, cancelled, name, this);
    return !cancelled;
  };
  FChooseFile = [this] {
    const QString filter = LangText("MsgFileType", "文本文件") + QStringLiteral("(*.txt)");
    QString name = QFileDialog::getSaveFileName(this, QString(), QString(), filter);
    // Example: "scans" becomes "scans.txt" and "scans.log" stays as it is. An empty answer means
    // the dialog was cancelled and stays empty.
    if (!name.isEmpty() && !name.contains('.'))
      name += QStringLiteral(".txt");
    return name;
  };
  connect(btSelectPara, &QPushButton::clicked, this, [this] {
    QString name;
    // Without a label there is nothing to pick from, so the button does nothing.
    if (aLabel && FSelectPara(name))
      txtParaName->setText(name);
  });
  connect(btSelectFile, &QPushButton::clicked, this, [this] {
    const QString name = FChooseFile();
    if (!name.isEmpty())
      txtFileName->setText(name);
  });
  connect(btClearFile, &QPushButton::clicked, txtFileName, &QLineEdit::clear);
  connect(btSave, &QPushButton::clicked, this, &TFmScanSet::ActionSaveExecute);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Captions are set here and can be set again by another UpdateMsg call.
  UpdateMsg();
}

QString TFmScanSet::LangText(const char* key, const char* builtIn) const
{
  // Without a loaded language every caption is the built-in text.
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

void TFmScanSet::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "扫描打印参数"));
  for (const TCaption& c : FCaptions)
    c.Label->setText(LangText(c.Key, c.BuiltIn));
  btSelectPara->setText(LangText("SelectPara", "选择参数"));
  ckEnableCom->setText(LangText("EnableCom", "启用串口扫描"));
  ckIsSave->setText(LangText("SaveToFile", "保存扫描记录到文件"));
  btSelectFile->setText(LangText("SelectFile", "选择文件"));
  btClearFile->setText(LangText("ClearFile", "清空文件"));
  btSave->setText(LangText("ActionSave", "保存"));
  btCancel->setText(LangText("ActionCancel", "取消"));
  QStringList lines;
  for (const char* line : KExplain)
    lines << QString::fromUtf8(line);
  // The language file's own explanation, where it has one, replaces the built-in lines.
  QStringList items;
  // Without gLang an empty node is used, which the if treats as absent, so the built-in lines
  // remain.
  if (const TXmlNode section = gLang ? gLang->FindNode(KSection) : TXmlNode())
    section.vecGetSonStrList("Item", items);
  if (!items.isEmpty())
    lines = items;
  FExplain->setPlainText(lines.join('\n'));
}

void TFmScanSet::SetData(TLabelScanSet* aLabelScanSet, TLabelPrint* aLabelPrint)
{
  aSet = aLabelScanSet;
  aLabel = aLabelPrint;
  ReadSetting();
}

void TFmScanSet::ReadSetting()
{
  // Without settings the fields keep what the constructor put in them.
  if (!aSet)
    return;
  txtParaName->setText(aSet->ParaName);
  txtCnt->setValue(aSet->RepeatCnt);
  txtPrefix->setText(aSet->Prefix);
  txtSuffix->setText(aSet->Suffix);
  ckEnableCom->setChecked(aSet->EnableCom == 1);
  // A stored port or baud index outside the lists leaves the combo with no selection (-1) rather
  // than clamping it.
  cmbCom->setCurrentIndex(aSet->ComPort >= 0 && aSet->ComPort < cmbCom->count() ? aSet->ComPort : -1);
  cmbBaud->setCurrentIndex(aSet->ComBaud >= 0 && aSet->ComBaud < cmbBaud->count() ? aSet->ComBaud : -1);
  ckIsSave->setChecked(aSet->IsSave == 1);
  txtFileName->setText(aSet->FileName);
  Edit_Len->setText(QString::number(aSet->Len));
  Edit_BatchCnt->setValue(aSet->BatchCnt);
}

void TFmScanSet::SaveSetting()
{
  // Requires aSet; ActionSaveExecute checks it before calling.
  aSet->ParaName = txtParaName->text();
  aSet->RepeatCnt = txtCnt->value();
  aSet->EnableCom = ckEnableCom->isChecked() ? 1 : 0;
  aSet->IsSave = ckIsSave->isChecked() ? 1 : 0;
  // An index that the lists cannot show stays as the label has it.
  if (cmbCom->currentIndex() >= 0)
    aSet->ComPort = cmbCom->currentIndex();
  if (cmbBaud->currentIndex() >= 0)
    aSet->ComBaud = cmbBaud->currentIndex();
  // Prefix, suffix and file name are trimmed. The parameter name is read-only and is taken as
  // chosen.
  aSet->Prefix = txtPrefix->text().trimmed();
  aSet->Suffix = txtSuffix->text().trimmed();
  aSet->FileName = txtFileName->text().trimmed();
  // Text that is not a whole number becomes 0: "12a" gives 0 and " 13 " gives 13. HandleBarcode
  // treats a length below 1 as no length check.
  aSet->Len = Edit_Len->text().trimmed().toInt();
  aSet->BatchCnt = Edit_BatchCnt->value();
}

void TFmScanSet::ActionSaveExecute()
{
  if (aSet)
    SaveSetting();
  // Accepts even without settings, so the caller sees OK either way.
  accept();
}
