/*
 * The shared frame of the scan settings dialogs. It shows an explanation text, a form of captioned
 * rows and Save and Cancel buttons. It also holds the shared copies and serial port controls.
 * Subclasses add their rows, then call UpdateMsg, which retranslates every registered caption.
 * They read and write the port fields through ShowPort, ChosenPort and TypedPortPath. Save calls
 * SaveSetting only when data is bound and closes the dialog either way.
 */
#include "workflows/scan/UScanSetBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "workflows/scan/UScanPort.h"

namespace {

// The port list offers the first 24 indexes.
const int KPortChoices = 24;

} // namespace

TFmScanSetBase::TFmScanSetBase(const QString& section, const char* caption,
                               std::initializer_list<const char*> explain, QWidget* parent)
  : TKoloForm(parent), FSection(section), FCaption(caption)
{
  for (const char* line : explain)
    FExplainLines << QString::fromUtf8(line);
  FExplain = new QPlainTextEdit(this);
  FExplain->setReadOnly(true);
  FExplain->setFixedHeight(160);
  setMinimumWidth(440);
  txtCnt = new QSpinBox(this);
  txtCnt->setRange(1, 9999);
  ckEnableCom = new QCheckBox(this);
  cmbCom = new QComboBox(this);
  // A scanner on a device the list does not show is used by typing its path.
  cmbCom->setEditable(true);
  // NoInsert keeps typed paths out of the list, so the list indexes stay the device indexes.
  cmbCom->setInsertPolicy(QComboBox::NoInsert);
  const QStringList paths = TScanPort::PortPaths();
  for (int i = 0; i < KPortChoices; ++i) {
    const QString name = QStringLiteral("COM%1").arg(i + 1);
    // An item shows the device it stands for when one exists: with one device "/dev/ttyS0", the
    // items read "COM1 (/dev/ttyS0)", "COM2", and so on up to "COM24".
    cmbCom->addItem(i < paths.size() ? QStringLiteral("%1 (%2)").arg(name, paths[i]) : name);
  }
  cmbBaud = new QComboBox(this);
  // Same order as the scan port's rate table, so a combo index is the stored rate index.
  cmbBaud->addItems({"115200", "57600", "38400", "19200", "9600"});
  btSave = new QPushButton(this);
  btSave->setDefault(true);
  btCancel = new QPushButton(this);
  FForm = new QFormLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FExplain);
  layout->addLayout(FForm);
  layout->addLayout(buttons);
  connect(btSave, &QPushButton::clicked, this, &TFmScanSetBase::ActionSaveExecute);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFmScanSetBase::LangText(const char* key, const char* builtIn) const
{
  return gLang ? gLang->Text(FSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

void TFmScanSetBase::AddRow(const char* key, const char* builtIn, QWidget* field, QWidget* b1, QWidget* b2)
{
  auto* caption = new QLabel(this);
  // Registered so that UpdateMsg can set the caption again in another language.
  FCaptions.push_back({caption, key, builtIn});
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  // The one or two buttons are optional; a null one is skipped.
  for (QWidget* b : {b1, b2})
    if (b)
      row->addWidget(b);
  FForm->addRow(caption, row);
}

void TFmScanSetBase::AddWideRow(QWidget* field)
{
  FForm->addRow(field);
}

void TFmScanSetBase::AddCopiesRow()
{
  AddRow("Copies", "打印份数", txtCnt);
}

void TFmScanSetBase::AddPortRows()
{
  AddWideRow(ckEnableCom);
  AddRow("SerialPort", "扫描串口", cmbCom);
  AddRow("Baud", "串口速率", cmbBaud);
}

void TFmScanSetBase::UpdateMsg()
{
  setWindowTitle(LangText("Caption", FCaption));
  for (const TCaption& c : FCaptions)
    c.Label->setText(LangText(c.Key, c.BuiltIn));
  ckEnableCom->setText(LangText("EnableCom", "启用串口扫描"));
  const QString hint = LangText("PortPathHint", "选择串口, 或输入设备路径(如 /dev/rfcomm0)");
  cmbCom->lineEdit()->setPlaceholderText(hint);
  cmbCom->setToolTip(hint);
  btSave->setText(LangText("ActionSave", "保存"));
  btCancel->setText(LangText("ActionCancel", "取消"));
  QStringList lines = FExplainLines;
  QStringList items;
  if (const TXmlNode section = gLang ? gLang->FindNode(FSection) : TXmlNode())
    section.vecGetSonStrList("Item", items);
  // The section's Item lines replace the whole built-in explanation, but only if there is at least
  // one.
  if (!items.isEmpty())
    lines = items;
  FExplain->setPlainText(lines.join('\n'));
}

void TFmScanSetBase::ActionSaveExecute()
{
  if (HasData())
    SaveSetting();
  // Closes as accepted even when nothing was saved.
  accept();
}

void TFmScanSetBase::ShowIndex(QComboBox* box, int index)
{
  // An index outside the list leaves the box with no choice instead of showing a wrong one.
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int TFmScanSetBase::ChosenIndex(const QComboBox* box, int stored)
{
  // With no choice the stored value is kept, so opening and saving changes nothing.
  return box->currentIndex() >= 0 ? box->currentIndex() : stored;
}

void TFmScanSetBase::ShowPort(int repeatCnt, int enableCom, int comPort, int comBaud, const QString& comPath)
{
  txtCnt->setValue(repeatCnt);
  ckEnableCom->setChecked(enableCom == 1);
  // A stored path wins over the index: the box gets no choice and shows the path as text.
  ShowIndex(cmbCom, comPath.isEmpty() ? comPort : -1);
  if (!comPath.isEmpty())
    cmbCom->setEditText(comPath);
  ShowIndex(cmbBaud, comBaud);
}

QString TFmScanSetBase::TypedPortPath() const
{
  const QString text = cmbCom->currentText().trimmed();
  // Text equal to a list item is a listed port, not a typed path; "COM2" with no device alone
  // gives an empty path.
  return cmbCom->findText(text) >= 0 ? QString() : text;
}

int TFmScanSetBase::ChosenPort(int stored) const
{
  // With a stored index of 30, which the list lacks, the box shows no choice and its text is
  // empty, so no item matches and 30 is kept.
  const int named = cmbCom->findText(cmbCom->currentText().trimmed());
  return named >= 0 ? named : ChosenIndex(cmbCom, stored);
}

int TFmScanSetBase::Copies() const
{
  return txtCnt->value();
}

int TFmScanSetBase::EnableCom() const
{
  // Stored as 1 or 0; ShowPort checks the box only for 1.
  return ckEnableCom->isChecked() ? 1 : 0;
}
