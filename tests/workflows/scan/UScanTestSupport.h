#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include "tests/barcode/Barcode2DDecode.h"

// What ZXingReader reads as a QR Code on each printed page, in print order; the pages are saved into
// the folder as PNG files first.
inline QStringList DecodedQRPages(const std::vector<QImage>& pages, const QString& folder)
{
  std::vector<TProgramRun> runs;
  for (size_t i = 0; i < pages.size(); ++i) {
    const QString png = QStringLiteral("%1/page%2.png").arg(folder).arg(i);
    pages[i].save(png);
    runs.emplace_back("ZXingReader", QStringList{"-format", "QRCode", png});
  }
  RunSideBySide(runs);
  QStringList codes;
  for (const TProgramRun& run : runs)
    codes << QString::fromUtf8(ParseZXingOutput(run.Out).Bytes);
  return codes;
}

// Runs the event loop while the scanner pauses between the pieces it sends: the port tells codes
// apart by these pauses, so they are part of what a test sends, not a wait for an outcome.
inline void Pause(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// A pseudo-terminal pair made by socat: the window reads one end, the test writes the other.
class TPtyPair {
public:
  explicit TPtyPair(const QString& folder) : Reader(folder + "/scanner"), Writer(folder + "/host")
  {
    FSocat.start("socat", {"pty,raw,echo=0,link=" + Reader, "pty,raw,echo=0,link=" + Writer});
    WaitUntil([this] { return QFile::exists(Reader) && QFile::exists(Writer); });
    FFd = ::open(QFile::encodeName(Writer).constData(), O_WRONLY | O_NOCTTY);
  }
  ~TPtyPair()
  {
    if (FFd >= 0)
      ::close(FFd);
    FSocat.terminate();
    FSocat.waitForFinished(3000);
  }
  bool Ready() const { return FFd >= 0; }
  void Write(const QByteArray& bytes) const { ASSERT_EQ(::write(FFd, bytes.constData(), size_t(bytes.size())), bytes.size()); }
  // The bytes that reached the scanner end and wait there unread; -1 when it cannot be asked.
  int Unread() const
  {
    const int fd = ::open(QFile::encodeName(Reader).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int count = -1;
    if (fd >= 0 && ::ioctl(fd, FIONREAD, &count) != 0)
      count = -1;
    if (fd >= 0)
      ::close(fd);
    return count;
  }

  const QString Reader;
  const QString Writer;

private:
  QProcess FSocat;
  int FFd{-1};
};
