#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "designer/UMainDesign.h"

// The program's start-up and shutdown orders around the message loop. Each step finishes before the
// next; the observer hears each step's name once it is done, so the orders can be checked.
class TProgramBlock {
public:
  using TObserver = std::function<void(const QString& step)>;

  explicit TProgramBlock(TObserver observer = {}) : FObserver(std::move(observer)) {}
  ~TProgramBlock();
  TProgramBlock(const TProgramBlock&) = delete;
  TProgramBlock& operator=(const TProgramBlock&) = delete;

  // The process-wide objects, then the main window with the label the arguments name.
  void StartUp(const QStringList& args);
  // After the message loop: the main window if it still exists, then the settings, paper presets,
  // language and log in that order, then the bar data module.
  void ShutDown();
  TFmMainDesign* MainWindow() const { return FMainWindow; }

private:
  void Done(const QString& step) const;

  TObserver FObserver;
  QPointer<TFmMainDesign> FMainWindow;
  bool FStarted{false};
};
