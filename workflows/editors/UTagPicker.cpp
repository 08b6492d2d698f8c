/*
 * The frame that every tag picker builds on. It holds a list grid bound to a TListModel, a body
 * layout for extra controls, and OK and Cancel buttons. Whenever rows arrive, the grid keeps a
 * current row. Run shows the dialog and, on OK, asks the subclass's Result for the tag. Captions
 * come from the picker's language section, with the built-in text as the fallback.
 */
#include "workflows/editors/UTagPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "model/UGLang.h"
#include "model/UXmlNode.h"

TFmTagPicker::TFmTagPicker(const QString& section, QWidget* parent) : TKoloForm(parent), FSection(section)
{
  FModel = new TListModel(this);
  FGrid = CreateListGrid(FModel, this);
  connect(FGrid, &QTableView::doubleClicked, this, &QDialog::accept);
  // Selects the first row only if nothing is current yet, so a choice made earlier survives rows
  // added later.
  connect(FModel, &QAbstractItemModel::rowsInserted, this, [this] {
    if (CurrentRow() < 0)
      SetCurrentRow(0);
  });
  // After a reset the old index is gone, so the first row is chosen again; on an empty model
  // nothing is selected.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { SetCurrentRow(0); });
  btOK = new QPushButton(this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btOK->setDefault(true);
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  FBody = new QVBoxLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FGrid);
  layout->addLayout(FBody);
  layout->addLayout(buttons);
  resize(560, 420);
}

void TFmTagPicker::HideGrid()
{
  FGrid->hide();
  resize(360, 160);
}

int TFmTagPicker::CurrentRow() const
{
  const QModelIndex current = FGrid->currentIndex();
  // An index left behind after rows were removed counts as no choice.
  return current.isValid() && current.row() < FModel->Count() ? current.row() : -1;
}

void TFmTagPicker::SetCurrentRow(int row)
{
  // Out-of-range rows are ignored, so calling this on an empty model does nothing.
  if (row >= 0 && row < FModel->Count())
    FGrid->setCurrentIndex(FModel->index(row, 0));
}

QString TFmTagPicker::Chosen(const QString& field) const
{
  const int row = CurrentRow();
  return row < 0 ? QString() : FModel->Value(row, field).toString();
}

void TFmTagPicker::Run(TFmTagPicker& picker, bool& Cancelled, QString& Result)
{
  Result.clear();
  // Set before the dialog opens: on Cancel, or if Result() throws, the caller sees Cancelled true
  // and an empty Result.
  Cancelled = true;
  if (picker.exec() != QDialog::Accepted)
    return;
  Result = picker.Result();
  Cancelled = false;
}

QString TFmTagPicker::Text(const char* key, const QString& builtIn) const
{
  return gLang ? gLang->Text(FSection, QString::fromLatin1(key), builtIn) : builtIn;
}

bool TFmTagPicker::HasSection() const
{
  return gLang && gLang->FindNode(FSection);
}

void TFmTagPicker::ReplaceByItems(QStringList& texts) const
{
  if (!HasSection())
    return;
  QStringList lines;
  gLang->FindNode(FSection).vecGetSonStrList(QStringLiteral("Item"), lines);
  for (qsizetype i = 0; i < texts.size(); ++i)
    texts[i] = lines.value(i);
}

void TFmTagPicker::FillFieldNames(QComboBox* box, const QString& prefix)
{
  // qMax keeps a box that has no choice (-1) at the first entry after the refill; with prefix "F"
  // the items run F1 to F20.
  const int current = qMax(0, box->currentIndex());
  box->clear();
  for (int i = 1; i <= 20; ++i)
    box->addItem(prefix + QString::number(i));
  box->setCurrentIndex(current);
}

void TFmTagPicker::UpdateFrameMsg(const QString& builtInTitle, const char* titleKey, const char* okKey,
                                  const char* cancelKey)
{
  setWindowTitle(Text(titleKey, builtInTitle));
  btOK->setText(Text(okKey, QStringLiteral("确定")));
  btCancel->setText(Text(cancelKey, QStringLiteral("取消")));
}
