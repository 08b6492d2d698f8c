/*
 * Supplies the panels' texts: Msg prefers the current language's text to the built-in one,
 * SetCaption writes a caption into a label, group or button, and WrapCaption moves a button's
 * caption into a word-wrapped child label that SetCaption finds again by object name.
 */
#include "designer/UPropText.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "model/UGLang.h"

namespace {

const char* const KWrappedCaption = "WrappedCaption";

} // namespace

QString TPropText::Msg(const QString& section, const QString& key, const char* builtIn)
{
  const QString text = QString::fromUtf8(builtIn);
  // While gLang is null the built-in text is used.
  return gLang ? gLang->Text(section, key, text) : text;
}

void TPropText::SetCaption(QWidget* control, const QString& text)
{
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // A wrapped button's caption lives in its child label.
    if (auto* wrapped = button->findChild<QLabel*>(KWrappedCaption, Qt::FindDirectChildrenOnly)) {
      wrapped->setText(text);
      button->setAccessibleName(text);
    } else {
      button->setText(text);
    }
  }
}

void TPropText::WrapCaption(QAbstractButton* button, const QString& text)
{
  // A fixed button whose caption would be cut in some languages breaks it into lines instead.
  auto* caption = new QLabel(text, button);
  caption->setObjectName(KWrappedCaption);
  caption->setWordWrap(true);
  caption->setAlignment(Qt::AlignCenter);
  // Clicks pass through the label to the button.
  caption->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(button);
  layout->setContentsMargins(3, 1, 3, 1);
  layout->addWidget(caption);
  button->setAccessibleName(text);
}
