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
#include <unistd.h>
#include <vector>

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

// Runs the event loop for a while, as the window does between scans.
inline void Wait(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// Runs the event loop until the condition holds or ms pass: what a loaded machine delays still
// arrives, and an idle one does not wait longer than needed.
template <typename TCondition>
bool WaitUntil(TCondition condition, int ms = 10000)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return condition();
}

// A pseudo-terminal pair made by socat: the window reads one end, the test writes the other.
class TPtyPair {
public:
  explicit TPtyPair(const QString& folder) : Reader(folder + "/scanner"), Writer(folder + "/host")
  {
    FSocat.start("socat", {"pty,raw,echo=0,link=" + Reader, "pty,raw,echo=0,link=" + Writer});
    for (int i = 0; i < 100 && !(QFile::exists(Reader) && QFile::exists(Writer)); ++i)
      Wait(20);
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

  const QString Reader;
  const QString Writer;

private:
  QProcess FSocat;
  int FFd{-1};
};
