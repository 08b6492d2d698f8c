#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "designer/UMainDesign.h"

class TFmData;
class TFmPrintServer;
class TdmMaster;

// The program's start-up and shutdown orders around the message loop. Each step finishes before the
// next; the observer hears each step's name once it is done, so the orders can be checked.
class TProgramBlock {
public:
  using TObserver = std::function<void(const QString& step)>;

  explicit TProgramBlock(TObserver observer = {});
  ~TProgramBlock();
  TProgramBlock(const TProgramBlock&) = delete;
  TProgramBlock& operator=(const TProgramBlock&) = delete;

  // The process-wide objects, the main window with the label the arguments name, the print-record
  // store, and the hidden data and print-service windows.
  void StartUp(const QStringList& args);
  // The message loop; it ends when the main window closes, whatever other windows are open.
  int Exec();
  // After the message loop: the print service stops and its connection threads end, the windows go,
  // then the settings, paper presets, language and log in that order, then the data modules.
  void ShutDown();
  TFmMainDesign* MainWindow() const { return FMainWindow; }
  TFmData* DataWindow() const { return FDataWindow.get(); }
  TFmPrintServer* PrintServerWindow() const { return FPrintServer.get(); }

private:
  void Done(const QString& step) const;
  // Frees one of the process-wide objects and reports the step.
  template <class T> void Free(T*& global, const QString& step)
  {
    delete global;
    global = nullptr;
    Done(step);
  }
  void ConnectWindows();
  void MainWindowClosed();

  TObserver FObserver;
  QPointer<TFmMainDesign> FMainWindow;
  std::unique_ptr<TdmMaster> FMaster;
  std::unique_ptr<TFmData> FDataWindow;
  std::unique_ptr<TFmPrintServer> FPrintServer;
  bool FStarted{false};
  bool FRunning{false};
};
