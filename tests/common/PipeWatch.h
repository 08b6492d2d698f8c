#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A named pipe that tells whether anyone opened it to read. A writer waits on it the whole time and
// closes at once, so a reader that opens it is let go with an empty read instead of waiting for good,
// and a test that finds a regression fails instead of hanging.
class TPipeWatch {
public:
  explicit TPipeWatch(const QString& path) : FPath(QFile::encodeName(path))
  {
    FMade = ::mkfifo(FPath.constData(), 0600) == 0;
    if (!FMade)
      return;
    FWriter = std::thread([this] {
      while (!FDone) {
        const int fd = ::open(FPath.constData(), O_WRONLY);
        if (fd >= 0)
          ::close(fd);
        if (!FDone)
          ++FOpened;
      }
    });
  }
  ~TPipeWatch() { Opened(); }
  TPipeWatch(const TPipeWatch&) = delete;
  TPipeWatch& operator=(const TPipeWatch&) = delete;

  bool Made() const { return FMade; }
  // How often the pipe was opened to read so far; the watch ends here.
  int Opened()
  {
    if (FWriter.joinable()) {
      FDone = true;
      // A reader of our own lets the waiting writer's open return.
      const int fd = ::open(FPath.constData(), O_RDONLY | O_NONBLOCK);
      FWriter.join();
      if (fd >= 0)
        ::close(fd);
    }
    return FOpened;
  }

private:
  QByteArray FPath;
  bool FMade{false};
  std::atomic<bool> FDone{false};
  std::atomic<int> FOpened{0};
  std::thread FWriter;
};
