#pragma once

#include <QApplication>
#include <functional>

// The application whose event delivery ends every escaped exception in the settings' handler, so that
// a failure shows one message box instead of ending the program.
class TVantrelApplication : public QApplication {
public:
  TVantrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

// The top of every worker thread: an escaped exception is handed to the user-interface thread's handler.
void RunGuarded(const std::function<void()>& body);
