/*
 * Keeps a maximised dialog at its screen's top-left corner, with the full screen width and the
 * available height; the place is set again on each window-state change.
 */
#include "ui/UKoloForm.h"

#include <QEvent>
#include <QScreen>

QRect TKoloForm::MaximizedGeometry(const QScreen* screen)
{
  if (!screen)
    return {};
  return {0, 0, screen->geometry().width(), screen->availableGeometry().height()};
}

void TKoloForm::ApplyMaximizedGeometry(QWidget* window)
{
  const QRect place = MaximizedGeometry(window->screen());
  if (window->isMaximized() && place.isValid() && window->geometry() != place)
    window->setGeometry(place);
}

void TKoloForm::changeEvent(QEvent* event)
{
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange)
    ApplyMaximizedGeometry(this);
}
