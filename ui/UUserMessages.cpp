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

// A message that holds a long value keeps its box on the screen: past these many characters or lines
// the box shows the start, and the whole text in its details, which scroll.
constexpr qsizetype KShownChars = 600;
constexpr qsizetype KShownLines = 20;

constexpr int KLongestRun = 40;

// A run of characters without a blank (a URL, a GS1 string) gets a chance to break every few
// characters, so that the box wraps it within its width.
QString Breakable(const QString& text)
{
  QString shown;
  int run = 0;
  for (const QChar c : text) {
    shown += c;
    run = c.isSpace() ? 0 : run + 1;
    if (run == KLongestRun) {
      shown += QChar(0x200B);
      run = 0;
    }
  }
  return shown;
}

int RunBox(QMessageBox::Icon icon, const QString& text, const QString& caption, QMessageBox::StandardButtons buttons)
{
  QMessageBox box(icon, caption, QString(), buttons, MainWindow());
  const QString start = text.left(KShownChars).section(u'\n', 0, KShownLines - 1);
  const QString shown = Breakable(start) + (start.size() < text.size() ? QString(QChar(0x2026)) : QString());
  box.setText(shown);
  // What the box shows otherwise than as given is there whole, and exact to copy, in its details.
  if (shown != text)
    box.setDetailedText(text);
  return box.exec();
}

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
    RunBox(QMessageBox::Information, text, caption, QMessageBox::Ok);
  };
  sinks.Ask = [](const QString& text, const QString& caption) {
    const int answer = RunBox(QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes ? IDYES : IDNO;
  };
  SetUserSinks(std::move(sinks));
}
