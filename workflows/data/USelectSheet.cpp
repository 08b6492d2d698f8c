/*
 * Shows a fixed-size sheet picker, a combo box with OK and Cancel, for choosing a workbook sheet.
 * ShowSelectSheet creates one dialog on first use, reuses it on later calls, refills its list,
 * runs it modally and turns the chosen entry into a 1-based position.
 */
#include "workflows/data/USelectSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFmSelectSheet::TFmSelectSheet(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QString());
  // Together with the SetFixedSize constraint below, the dialog keeps the size its contents need
  // and cannot be resized.
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  FComboBox1 = new QComboBox(this);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  FButton1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
  FButton1->setObjectName(QStringLiteral("cxButton1"));
  FButton3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
  FButton3->setObjectName(QStringLiteral("cxButton3"));
  FButton1->setDefault(true);
  connect(FButton1, &QPushButton::clicked, this, &QDialog::accept);
  connect(FButton3, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FButton1);
  buttons->addWidget(FButton3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FComboBox1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFmSelectSheet::SetSheets(const QStringList& sheetNames)
{
  FComboBox1->clear();
  FComboBox1->addItems(sheetNames);
  // An empty list leaves no selection, so currentIndex is -1 and OK returns -1 + 1 = 0, the same
  // as Cancel.
  FComboBox1->setCurrentIndex(sheetNames.isEmpty() ? -1 : 0);
}

int ShowSelectSheet(const QStringList& sheetNames)
{
  // Created on first use and kept, centred on the main window.
  static QPointer<TFmSelectSheet> dialog;
  // QPointer turns null if the dialog is deleted, for instance with its parent, and a new one is
  // then made; the parent is whichever window was active at that call.
  if (!dialog) dialog = new TFmSelectSheet(QApplication::activeWindow());
  dialog->SetSheets(sheetNames);
  if (dialog->exec() != QDialog::Accepted) return 0;
  // The first sheet gives index 0 and returns 1.
  return dialog->ComboBox1()->currentIndex() + 1;
}
