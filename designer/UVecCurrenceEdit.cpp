#include "designer/UVecCurrenceEdit.h"

#include <QKeyEvent>

namespace {

constexpr QChar KBackspace(0x08);
constexpr QChar KEnter(0x0D);

// Either key is the decimal point, whatever the locale: lengths read both.
bool IsDecimalSeparator(QChar c)
{
  return c == u'.' || c == u',';
}

bool HoldsDecimalSeparator(const QString& text)
{
  for (QChar c : text)
    if (IsDecimalSeparator(c))
      return true;
  return false;
}

} // namespace

bool FilterTypedKey(QKeyEvent* event, const std::function<bool(QChar)>& accepts)
{
  if (event->matches(QKeySequence::Paste))
    return false;
  const QString typed = event->text();
  if (typed.size() != 1 || (event->modifiers() & Qt::ControlModifier))
    return true;
  // Escape, Delete and the other control keys type nothing; the edit passes on what it does not
  // handle, so Escape and Enter reach the dialog.
  if (!typed.at(0).isPrint())
    return true;
  return accepts(typed.at(0));
}

bool TVecCurrenceEdit::KeyPress(QChar key, const QString& text, int caret)
{
  const bool digit = key >= u'0' && key <= u'9';
  if (!(key == KBackspace || key == KEnter || key == u'-' || digit || IsDecimalSeparator(key)))
    return false;
  if (key == u'0' && (text == QLatin1String("0") || text == QLatin1String("-0")))
    return false;
  if (IsDecimalSeparator(key) && (caret == 0 || HoldsDecimalSeparator(text)))
    return false;
  if (key == u'-' && (caret != 0 || text.contains(u'-')))
    return false;
  return true;
}

void TVecCurrenceEdit::keyPressEvent(QKeyEvent* event)
{
  if (FilterTypedKey(event, [this](QChar key) { return KeyPress(key, text(), cursorPosition()); }))
    QLineEdit::keyPressEvent(event);
  else
    event->accept();
}
