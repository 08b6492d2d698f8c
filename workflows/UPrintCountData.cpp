/*
 * A modal dialog asking how many data records to print and how many copies of each, with a
 * print-all flag and an option to hide the copies row. Execute locks the copies edit on request,
 * runs the dialog, and only after OK writes records, copies and print-all into the caller's
 * TPrintCount. done captures the counts from the edits' texts rather than from their spin values.
 * The hide option is saved to the settings as soon as it is clicked; print-all is only read from
 * the settings.
 */
#include "workflows/UPrintCountData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "model/UGLang.h"
#include "model/UGSet.h"

namespace {

const QString KSection = QStringLiteral("FmPrintCountData");

QString LangText(const char* key, const char* builtIn)
{
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), QString::fromUtf8(builtIn)) : QString::fromUtf8(builtIn);
}

// A count edit that takes any number typed and limits it when the dialog reads it: 12000 copies
// read as 9999, where a plain spin box would refuse the fifth digit.
class TCountEdit : public QSpinBox {
public:
  using QSpinBox::QSpinBox;

  // A positive number over the maximum is Intermediate rather than Invalid, so typing can go on;
  // signed and non-numeric input is judged by the base spin box.
  QValidator::State validate(QString& input, int& pos) const override
  {
    const QString digits = input.trimmed();
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (ok && !digits.startsWith(u'-') && !digits.startsWith(u'+') && n > maximum())
      return QValidator::Intermediate;
    return QSpinBox::validate(input, pos);
  }

  void fixup(QString& input) const override
  {
    bool ok = false;
    // When the edit finishes, an over-maximum number is replaced by the maximum, so "12000"
    // becomes "9999"; a failed conversion gives 0, and the base fixup handles it.
    if (input.trimmed().toLongLong(&ok) > maximum() && ok)
      input = QString::number(maximum());
    else
      QSpinBox::fixup(input);
  }
};

QSpinBox* CountEdit(int maximum, QWidget* parent)
{
  auto* edit = new TCountEdit(parent);
  edit->setRange(1, maximum);
  edit->setValue(1);
  // Out-of-range values are corrected to the nearest bound instead of reverting to the previous
  // value.
  edit->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return edit;
}

} // namespace

TFmPrintCountData::TFmPrintCountData(QWidget* parent) : TKoloForm(parent)
{
  setWindowTitle(QStringLiteral("设置打印数量"));
  // Any count the data can hold; the print job lowers it to the records there are.
  txtRecordCount = CountEdit(std::numeric_limits<int>::max(), this);
  txtRecordCount->setObjectName(QStringLiteral("txtRecordCount"));
  txtRepeatCount = CountEdit(9999, this);
  txtRepeatCount->setObjectName(QStringLiteral("txtRepeatCount"));
  lab1 = new QLabel(this);
  lab2 = new QLabel(this);
  cbPrintAll = new QCheckBox(this);
  ckHideRepeatCnt = new QCheckBox(this);
  bt1 = new QPushButton(this);
  bt1->setDefault(true);
  bt2 = new QPushButton(this);
  connect(bt1, &QPushButton::clicked, this, &QDialog::accept);
  connect(bt2, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(lab1, txtRecordCount);
  form->addRow(lab2, txtRepeatCount);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bt1);
  buttons->addWidget(bt2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(cbPrintAll);
  layout->addWidget(ckHideRepeatCnt);
  layout->addLayout(buttons);
  // The fixed size lets the dialog shrink when the copies row is hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Without settings, the copies row is shown.
  const bool hide = gSet && gSet->HideRepeatCnt;
  ckHideRepeatCnt->setChecked(hide);
  lab2->setVisible(!hide);
  txtRepeatCount->setVisible(!hide);
  cbPrintAll->setChecked(gSet && gSet->IsPrintAll);
  connect(ckHideRepeatCnt, &QCheckBox::clicked, this, &TFmPrintCountData::ckHideRepeatCntClick);
  UpdateMsg();
}

bool TFmPrintCountData::Execute(TPrintCount& count, QWidget* owner)
{
  TFmPrintCountData dialog(owner);
  // A locked copies edit is disabled, but done still reads its text.
  dialog.txtRepeatCount->setEnabled(!count.LockCopies);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Records are not raised to 1 here, so 0 can reach the caller when the text is empty or zero.
  count.Records = dialog.FRecordCnt;
  count.Copies = dialog.FRepeatCnt;
  count.PrintAll = dialog.cbPrintAll->isChecked();
  return true;
}

void TFmPrintCountData::UpdateMsg()
{
  setWindowTitle(LangText("Caption", "设置打印数量"));
  lab1->setText(LangText("PrintCount", "打印数据笔数"));
  lab2->setText(LangText("RepeatCount", "每笔打印份数"));
  cbPrintAll->setText(LangText("PrintAll", "打印全部"));
  bt1->setText(LangText("OK", "确定"));
  bt2->setText(LangText("Cancel", "取消"));
  ckHideRepeatCnt->setText(LangText("ckHideRepeatCnt", "隐藏每笔打印份数"));
}

// Read however the dialog closes; the caller uses the values only after OK. The edits' texts are
// read, so that a value below the range still counts as typed.
void TFmPrintCountData::done(int result)
{
  const auto typed = [](const QSpinBox* edit) {
    bool ok = false;
    const qlonglong n = edit->cleanText().toLongLong(&ok);
    // Text that does not parse gives 0, and larger values are capped at the int maximum.
    return ok ? std::min<qlonglong>(n, std::numeric_limits<int>::max()) : 0;
  };
  FRecordCnt = int(typed(txtRecordCount));
  // Copies are kept within 1 to 9999: a typed "0" gives 1, and "12000" gives 9999.
  FRepeatCnt = int(std::clamp<qlonglong>(typed(txtRepeatCount), 1, 9999));
  TKoloForm::done(result);
}

void TFmPrintCountData::ckHideRepeatCntClick(bool checked)
{
  lab2->setVisible(!checked);
  txtRepeatCount->setVisible(!checked);
  // Without settings, the choice affects only this dialog.
  if (!gSet)
    return;
  gSet->HideRepeatCnt = checked;
  // The setting is written immediately, whether the dialog later closes with OK or Cancel.
  gSet->WriteSetting();
}
