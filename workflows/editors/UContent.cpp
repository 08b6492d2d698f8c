/*
 * Edits the content of one label item in a dialog: the text of text and barcode items, or the path
 * parameter of picture and PDF items. SetObj loads the content into the memo with LF line breaks;
 * every edit recomputes the preview through the owning document's GetTextValue. On OK the template
 * gets CR LF breaks and escaped control characters, is written back inside an undo step, and the
 * item is refitted to its font. Execute is the entry point and turns items without such content
 * away.
 */
#include "workflows/editors/UContent.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "model/UGLang.h"
#include "model/ULabelItem.h"
#include "model/ULabelPrint.h"
#include "workflows/editors/UTagInsertBar.h"

namespace {

const QString KSection = QStringLiteral("FmContent");

QString LangText(const char* key, const QString& builtIn)
{
  // Without a loaded language the built-in text is shown.
  return gLang ? gLang->Text(KSection, QString::fromLatin1(key), builtIn) : builtIn;
}

bool IsTextClass(const QString& name)
{
  // These class names decide that SetObj and btOKClick use Text and SetText.
  return name == QLatin1String("TLabelText") || name == QLatin1String("TLabelBar1D") ||
         name == QLatin1String("TLabelBar2D");
}

bool IsPathClass(const QString& name)
{
  // These class names decide that SetObj and btOKClick use PathPara and SetPathPara.
  return name == QLatin1String("TLabelPic") || name == QLatin1String("TLabelPdf");
}

} // namespace

TFmContent::TFmContent(QWidget* parent) : TKoloForm(parent)
{
  txtText = new QPlainTextEdit(this);
  txtText->setObjectName(QStringLiteral("txtText"));
  // Tab is typed into the text instead of moving focus.
  txtText->setTabChangesFocus(false);
  txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtText->setMinimumSize(560, 180);
  TagBar = new TTagInsertBar(txtText, this);
  // A value of any length wraps and scrolls inside the dialog, which keeps to the screen.
  panelValue = new TValueView(this, 4);
  panelValue->setObjectName(QStringLiteral("panelValue"));
  btOK = new QPushButton(this);
  btOK->setObjectName(QStringLiteral("btOK"));
  btCancel = new QPushButton(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  connect(btOK, &QPushButton::clicked, this, &TFmContent::btOKClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The preview is recomputed on every change to the text.
  connect(txtText, &QPlainTextEdit::textChanged, this, &TFmContent::UpdateValue);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TagBar);
  layout->addWidget(txtText, 1);
  layout->addWidget(panelValue);
  layout->addLayout(buttons);
  UpdateMsg();
}

bool TFmContent::HasContent(const TLabelItem* aItem)
{
  // A null item or any other class has no editable content.
  return aItem && (IsTextClass(aItem->ClassName()) || IsPathClass(aItem->ClassName()));
}

QString TFmContent::EscapeControlChars(const QString& text)
{
  QString escaped;
  escaped.reserve(text.size());
  for (QChar c : text) {
    const char16_t code = c.unicode();
    // Tab (9) becomes "[#{9}#]" and 127 becomes "[#{127}#]"; CR and LF stay, so line breaks
    // survive.
    if ((code < 32 && code != u'\r' && code != u'\n') || code == 127)
      escaped += QStringLiteral("[#{%1}#]").arg(code);
    else
      escaped += c;
  }
  return escaped;
}

bool TFmContent::Execute(TLabelItem* aItem, QWidget* parent)
{
  // Returns false without showing anything for items that HasContent rejects.
  if (!HasContent(aItem))
    return false;
  TFmContent editor(parent);
  editor.SetObj(aItem);
  // True only when the dialog closed through OK.
  return editor.exec() == QDialog::Accepted;
}

void TFmContent::SetObj(TLabelItem* aItem)
{
  item = aItem;
  // A null item leaves the tag bar without a document and the memo empty.
  TagBar->SetLabelPrint(item ? item->Owner() : nullptr);
  QString text;
  if (item && IsTextClass(item->ClassName()))
    text = item->Text();
  else if (item && IsPathClass(item->ClassName()))
    text = item->PathPara();
  // The memo holds one line break per line; CR LF comes back on OK.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtText->setPlainText(text);
  UpdateValue();
}

QString TFmContent::Template() const
{
  // Turns each LF back into CR LF, undoing the change made in SetObj.
  return TTagInsertBar::RawText(txtText).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TFmContent::UpdateValue()
{
  // Without an owning document the raw template is shown as the preview.
  if (!item || !item->Owner()) {
    panelValue->setText(Template());
    return;
  }
  try {
    panelValue->setText(item->Owner()->GetTextValue(Template(), item->IsGS1()));
  } catch (const std::exception& e) {
    // A failing evaluation shows its message as the preview, so the exception does not leave the
    // textChanged handler.
    panelValue->setText(QString::fromUtf8(e.what()));
  }
}

void TFmContent::showEvent(QShowEvent* event)
{
  TKoloForm::showEvent(event);
  txtText->setFocus();
  // The cursor starts after the existing content, ready to append.
  txtText->moveCursor(QTextCursor::End);
}

void TFmContent::btOKClick()
{
  if (item) {
    // Escaped first, so control characters typed or pasted are stored as tags.
    const QString text = EscapeControlChars(Template());
    // The step ends once the text is fitted to its font, so that redo brings back that size.
    std::optional<TLabelPrint::TUndoStep> step;
    // No undo step is made for an item without a document.
    if (TLabelPrint* doc = item->Owner())
      step.emplace(*doc);
    if (IsPathClass(item->ClassName()))
      item->SetPathPara(text);
    else if (IsTextClass(item->ClassName()))
      item->SetText(text);
    item->ChangeSizeByFontSize();
  }
  // Accepts even with no item, so Execute still reports OK.
  accept();
}

void TFmContent::UpdateMsg()
{
  setWindowTitle(LangText("Caption", QStringLiteral("内容")));
  btOK->setText(LangText("btOK", QStringLiteral("确定")));
  btCancel->setText(LangText("btCancel", QStringLiteral("取消")));
  TagBar->UpdateMsg(KSection);
}
