/*
 * Turns SIGTERM and SIGINT into an exit of the Qt message loop: the handler writes one byte to a
 * non-blocking pipe, whose read end a socket notifier drains before exiting the loop. The pipe is
 * made once, and reinstalling the handlers needs it.
 */
#include "platform/UQuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int gSignalPipe[2]{-1, -1};
std::atomic<bool> gQuitting{false};

// Only async-signal-safe calls: the message loop hears of the signal through the pipe.
void OnSignal(int sig)
{
  // A second signal restores the default action and raises it, ending the program at once.
  if (gQuitting.exchange(true)) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  // write may change errno, which the interrupted code could be reading.
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
  errno = saved;
}

void Install()
{
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

} // namespace

void ReclaimTerminationSignals()
{
  if (gSignalPipe[0] >= 0)
    Install();
}

void QuitOnTerminationSignals()
{
  if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    char byte = 0;
    while (::read(gSignalPipe[0], &byte, 1) > 0) {
    }
    QCoreApplication::exit(0);
  });
  Install();
}
