#include "ui/UUserMessages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include "model/UHelperPub.h"
#include "ui/UFmLog.h"

namespace {

QWidget* MainWindow()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w))
      return w;
  return nullptr;
}

QPointer<TFmLog> gLogWindow;

// Created hidden on first use, owned by the main window; none without a main window.
TFmLog* LogWindow()
{
  QWidget* main = MainWindow();
  if (main && !gLogWindow)
    gLogWindow = new TFmLog(main);
  return gLogWindow;
}

} // namespace

void InstallUserMessages()
{
  TUserSinks sinks;
  sinks.LogLine = [](const QString& text, int HasTime) {
    if (TFmLog* window = LogWindow())
      window->AddMsg(text, HasTime);
  };
  sinks.ShowLog = [] {
    if (TFmLog* window = LogWindow()) {
      window->show();
      window->raise();
    }
  };
  sinks.Message = [](const QString& text, const QString& caption) {
    QMessageBox::information(MainWindow(), caption, text, QMessageBox::Ok);
  };
  sinks.Ask = [](const QString& text, const QString& caption) {
    const auto answer = QMessageBox::question(MainWindow(), caption, text, QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes ? IDYES : IDNO;
  };
  SetUserSinks(std::move(sinks));
}
