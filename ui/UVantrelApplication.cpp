/*
 * Routes exceptions that escape Qt event delivery or a worker body to the settings object's
 * handler, and drops them while gSet is null. Off the application's thread the exception is
 * captured and rethrown inside a queued call, so the handler runs on the application's thread.
 */
#include "ui/UVantrelApplication.h"

#include <QMetaObject>
#include <QThread>

#include "model/UGSet.h"
#include "platform/UError.h"

namespace {

void Handle(const std::exception& e)
{
  if (gSet) gSet->HandleException(e);
}

} // namespace

bool TVantrelApplication::notify(QObject* receiver, QEvent* event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Handle(e);
  } catch (...) {
    // Non-standard exceptions become an EVantrelError, because the handler takes a std::exception.
    Handle(EVantrelError("Unknown exception"));
  }
  // An event whose delivery threw counts as not handled.
  return false;
}

void RunGuarded(const std::function<void()>& body)
{
  try {
    body();
  } catch (const std::exception& e) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
      Handle(e);
      return;
    }
    // The message box belongs to the user-interface thread; the exception travels whole, type included.
    QMetaObject::invokeMethod(
      app,
      [failure = std::current_exception()] {
        try {
          std::rethrow_exception(failure);
        } catch (const std::exception& rethrown) {
          Handle(rethrown);
        }
      },
      Qt::QueuedConnection);
  }
}
