/*
 * Builds the split dialog's two number fields and its OK button, then swaps in the captions of the
 * current language. Rows and Cols read the fields back only when asked, through one shared parser,
 * so a caller must check both results before using either number.
 */
#include "designer/UFmSplitPara.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "designer/UPropText.h"
#include "designer/UVecIntegerEdit.h"

namespace {

// The text is trimmed before parsing, so " 3 " gives 3. For "3.5" or an empty field it returns
// false and leaves the caller's value as it was.
bool WholeNumber(const TVecIntegerEdit* edit, int& value)
{
  bool ok = false;
  const int n = edit->text().trimmed().toInt(&ok);
  if (ok)
    value = n;
  return ok;
}

} // namespace

// The fields start at one row and two columns. The fixed size means the user cannot resize the
// window.
TFmSplitPara::TFmSplitPara(QWidget* parent) : QDialog(parent)
{
  setObjectName("FmSplitPara");
  setWindowTitle(QString::fromUtf8("表格拆分"));
  setFixedSize(367, 192);
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromUtf8("行数"), this);
  Label1->setObjectName("Label1");
  edit_row = new TVecIntegerEdit(this);
  edit_row->setObjectName("edit_row");
  edit_row->setText("1");
  Label2 = new QLabel(QString::fromUtf8("列数"), this);
  Label2->setObjectName("Label2");
  edit_col = new TVecIntegerEdit(this);
  edit_col->setObjectName("edit_col");
  edit_col->setText("2");
  Button1 = new QPushButton(QString::fromUtf8("确定"), this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(edit_row, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(edit_col, 1, 1);
  grid->addWidget(Button1, 2, 1);
  // Only the button accepts. Closing the window leaves the dialog rejected, as any QDialog does.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // Runs at once, so a language loaded before the dialog is made shows from its first use.
  UpdateMsg();
}

void TFmSplitPara::UpdateMsg()
{
  const QString section = QStringLiteral("FmSplitPara");
  setWindowTitle(TPropText::Msg(section, "Caption", "表格拆分"));
  Label1->setText(TPropText::Msg(section, "Label1", "行数"));
  Label2->setText(TPropText::Msg(section, "Label2", "列数"));
  Button1->setText(TPropText::Msg(section, "Button1", "确定"));
}

bool TFmSplitPara::Rows(int& value) const
{
  return WholeNumber(edit_row, value);
}

bool TFmSplitPara::Cols(int& value) const
{
  return WholeNumber(edit_col, value);
}
