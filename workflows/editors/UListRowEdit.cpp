/*
 * Builds the frame of every row editor: a grid for the subclass's fields sits above an OK and
 * Cancel bar, and OK hands the edited row to the poster before the dialog closes. Open keeps the
 * row and the poster. EditedRow starts from the kept row and lets StoreRow overwrite only the
 * fields the editor shows. A poster that throws keeps the dialog open, because accept is reached
 * only after the poster returns.
 */
#include "workflows/editors/UListRowEdit.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/UGSet.h"

void ReportFailure(const std::exception& e)
{
  // When gSet is null the exception is dropped without a message.
  if (gSet)
    gSet->HandleException(e);
}

TFmListRowEdit::TFmListRowEdit(QWidget* parent) : TKoloForm(parent)
{
  FFields = new QGridLayout;
  ButtonOK = new QPushButton(this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, &TFmListRowEdit::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  // The fields come first and the button bar last, which AddBottom relies on.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(FFields);
  layout->addLayout(buttons);
}

void TFmListRowEdit::showEvent(QShowEvent* event)
{
  TKoloForm::showEvent(event);
  // The buttons were made first, so the tab cycle already runs from the last field to OK; only
  // where it starts needs setting.
  for (int r = 0; r < FFields->rowCount(); ++r)
    for (int c = 0; c < FFields->columnCount(); ++c) {
      QLayoutItem* item = FFields->itemAtPosition(r, c);
      QWidget* w = item ? item->widget() : nullptr;
      // Labels and disabled or hidden widgets are skipped; the scan goes row by row, left to
      // right.
      if (w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
        w->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
}

void TFmListRowEdit::AddBottom(QWidget* widget)
{
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // The widget is inserted before the last item, the button bar, so it lands below the fields.
  layout->insertWidget(layout->count() - 1, widget);
}

void TFmListRowEdit::Open(const TListRow& row, bool isNew, TPoster poster)
{
  FRow = row;
  FIsNew = isNew;
  FPoster = std::move(poster);
  LoadRow(row, isNew);
}

TListRow TFmListRowEdit::EditedRow() const
{
  // Fields the editor does not store keep the values passed to Open.
  TListRow row = FRow;
  StoreRow(row);
  return row;
}

void TFmListRowEdit::ButtonOKClick()
{
  try {
    // With no poster, OK accepts without any check.
    if (FPoster)
      FPoster(EditedRow());
    accept();
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}
