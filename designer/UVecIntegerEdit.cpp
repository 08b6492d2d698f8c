/*
 * Filters keys through FilterTypedKey, accepting Backspace, Enter, minus and digits anywhere, with
 * no checks on position or repeats.
 */
#include "designer/UVecIntegerEdit.h"

#include <QKeyEvent>

#include "designer/UVecCurrenceEdit.h"

bool TVecIntegerEdit::KeyPress(QChar key)
{
  const char16_t c = key.unicode();
  return c == 0x08 || c == 0x0D || c == u'-' || (c >= u'0' && c <= u'9');
}

void TVecIntegerEdit::keyPressEvent(QKeyEvent* event)
{
  if (FilterTypedKey(event, KeyPress))
    QLineEdit::keyPressEvent(event);
  else
    event->accept();
}
