/*
 * Builds the editor for one save-item row: a column combo filled from TdmMaster::TextColumns() on
 * the first grid row, with the caption and text fields placed below it by the template editor.
 * LoadRow copies a row's FieldName, Caption and Text into these widgets and refreshes the preview,
 * and StoreRow writes the combo's current text, the caption and the raw tag text back into the
 * row.
 */
#include "workflows/sources/USaveItemEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "model/UdmMaster.h"
#include "workflows/editors/UTagInsertBar.h"

namespace {

// The caption limit LoadRow applies unless a loaded caption is longer.
constexpr int KCaptionLength = 50;

} // namespace

TFmSaveItemEdit::TFmSaveItemEdit(QWidget* parent) : TFmTemplateEdit(QStringLiteral("TFmSaveItemEdit"), parent)
{
  LabelFieldName = new QLabel(this);
  LabelCaption = new QLabel(this);
  LabelText = new QLabel(this);
  Combo_FieldName = new QComboBox(this);
  Combo_FieldName->setObjectName(QStringLiteral("Combo_FieldName"));
  Combo_FieldName->addItems(TdmMaster::TextColumns());
  Fields()->addWidget(LabelFieldName, 0, 0);
  Fields()->addWidget(Combo_FieldName, 0, 1);
  PlaceFields(LabelCaption, LabelText, 2, 1);
  UpdateMsg();
}

void TFmSaveItemEdit::LoadRow(const TListRow& row, bool isNew)
{
  Q_UNUSED(isNew);
  const QString field = row.value("FieldName").toString();
  // A column a label file names that is not on the list stays as it is until another is chosen.
  while (Combo_FieldName->count() > TdmMaster::TextColumns().size())
    Combo_FieldName->removeItem(Combo_FieldName->count() - 1);
  // The loop above first removes trailing extras, so the combo holds at most one unlisted column:
  // a previous row's extra is dropped before this row's is appended.
  if (!field.isEmpty() && Combo_FieldName->findText(field) < 0)
    Combo_FieldName->addItem(field);
  // An empty field is not in the list, so findText gives -1 and the combo shows no selection.
  Combo_FieldName->setCurrentIndex(Combo_FieldName->findText(field));
  const QString caption = row.value("Caption").toString();
  // A longer caption from a label file is kept whole.
  Edit_Name->setMaxLength(std::max<int>(KCaptionLength, caption.size()));
  Edit_Name->setText(caption);
  txtText->setPlainText(row.value("Text").toString());
  UpdatePreview();
}

void TFmSaveItemEdit::StoreRow(TListRow& row) const
{
  row["FieldName"] = Combo_FieldName->currentText();
  row["Caption"] = Edit_Name->text();
  row["Text"] = TTagInsertBar::RawText(txtText);
}

void TFmSaveItemEdit::UpdateMsg()
{
  // Runs from the constructor only after all three labels exist, since it sets their texts.
  UpdateFrameMsg(QStringLiteral("保存策略"));
  LabelFieldName->setText(Text("LabelFieldName", QStringLiteral("字段名")));
  LabelCaption->setText(Text("LabelCaption", QStringLiteral("标题")));
  LabelText->setText(Text("LabelText", QStringLiteral("内容")));
}
