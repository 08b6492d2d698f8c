/*
 * A row editor for a named template with tags. Typing in the memo, or setting a document,
 * re-resolves the template through the document and shows the result in the value panel.
 * Subclasses put the shared fields into their grid with PlaceFields and retranslate them with
 * UpdateFrameMsg, which also relabels the tag bar from the same section.
 */
#include "workflows/editors/UTemplateEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/UGLang.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/UTagInsertBar.h"

TFmTemplateEdit::TFmTemplateEdit(const QString& section, QWidget* parent) : TFmListRowEdit(parent), FSection(section)
{
  Edit_Name = new QLineEdit(this);
  Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
  Edit_Name->setMaxLength(50);
  txtText = new QPlainTextEdit(this);
  txtText->setObjectName(QStringLiteral("txtText"));
  txtText->setMinimumSize(480, 90);
  // The bar inserts into this memo, and each insertion fires textChanged, which refreshes the
  // preview.
  TagBar = new TTagInsertBar(txtText, this);
  panelValue = ValuePanel(this, "panelValue");
  // Every edit resolves the template again.
  connect(txtText, &QPlainTextEdit::textChanged, this, &TFmTemplateEdit::UpdatePreview);
}

TValueView* TFmTemplateEdit::ValuePanel(QWidget* parent, const char* name)
{
  auto* panel = new TValueView(parent, 2);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

void TFmTemplateEdit::PlaceFields(QLabel* nameLabel, QLabel* templateLabel, int first, int nameRow)
{
  // Uses three grid rows from first on: label and tag bar in row first, the memo in first + 1, the
  // value in first + 2.
  Fields()->addWidget(nameLabel, nameRow, 0);
  Fields()->addWidget(Edit_Name, nameRow, 1);
  Fields()->addWidget(templateLabel, first, 0, Qt::AlignTop);
  Fields()->addWidget(TagBar, first, 1);
  Fields()->addWidget(txtText, first + 1, 1);
  Fields()->addWidget(panelValue, first + 2, 1);
}

void TFmTemplateEdit::SetLabelPrint(TLabelPrint* aLabelPrint)
{
  m_LabelPrint = aLabelPrint;
  TagBar->SetLabelPrint(aLabelPrint);
  // The preview can change once a document resolves the tags.
  UpdatePreview();
}

QString TFmTemplateEdit::Text(const char* key, const QString& builtIn) const
{
  return gLang ? gLang->Text(FSection, QString::fromLatin1(key), builtIn) : builtIn;
}

QString TFmTemplateEdit::ResolvedText() const
{
  const QString text = TTagInsertBar::RawText(txtText);
  try {
    // Without a document the raw text is shown as typed.
    return m_LabelPrint ? m_LabelPrint->GetTextValue(text, false) : text;
  } catch (const std::exception& e) {
    // The error's message stands in for the value, so a half-typed tag shows why it fails and does
    // not break editing.
    return QString::fromStdString(e.what());
  }
}

void TFmTemplateEdit::UpdatePreview()
{
  panelValue->setText(ResolvedText());
}

void TFmTemplateEdit::UpdateFrameMsg(const QString& builtInTitle)
{
  setWindowTitle(Text("Caption", builtInTitle));
  ButtonOK->setText(Text("ButtonOK", QStringLiteral("确定")));
  ButtonCancel->setText(Text("ButtonCancel", QStringLiteral("取消")));
  // The tag buttons take their keys from this editor's section.
  TagBar->UpdateMsg(FSection);
}
