/*
 * Opens a serial scanner port, chosen by index into a sorted list of device paths and a baud
 * table, and cuts its byte stream into blocks. Each read restarts a single-shot silence timer. A
 * block ends when the port has been quiet for the gap or when the buffer reaches its cap, and
 * EndBlock hands it to OnReceiveData. A process-wide path list can replace the enumerated ports.
 * Open closes any earlier session first and throws away input buffered before it.
 */
#include "workflows/UScanPort.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <array>

namespace {

// Baud index 0 is 115200. The settings dialog lists the same rates in the same order and stores
// the chosen index, which is used here directly.
const std::array<int, 5> KBaudRates{115200, 57600, 38400, 19200, 9600};
const int KBlockGapMs = 100;
// A scanner that never pauses still hands on bounded blocks.
const qsizetype KMaxBlock = 64 * 1024;

// An empty list means no override, and PortPaths then enumerates the real ports.
QStringList& PathsOverride()
{
  static QStringList paths;
  return paths;
}

} // namespace

TScanPort::TScanPort(QObject* parent) : QObject(parent), FPort(new QSerialPort(this))
{
  FSilence.setSingleShot(true);
  FSilence.setInterval(KBlockGapMs);
  connect(&FSilence, &QTimer::timeout, this, &TScanPort::EndBlock);
  connect(FPort, &QSerialPort::readyRead, this, &TScanPort::ReadBytes);
}

TScanPort::~TScanPort()
{
  Close();
}

QStringList TScanPort::PortPaths()
{
  if (!PathsOverride().isEmpty())
    return PathsOverride();
  // Groups come in the order ttyS, ttyUSB, ttyACM. A port that matches none of the prefixes is
  // left out, so indexes count only these.
  QStringList groups[3];
  const char* prefixes[3] = {"ttyS", "ttyUSB", "ttyACM"};
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    for (int i = 0; i < 3; ++i)
      if (info.portName().startsWith(QLatin1String(prefixes[i])))
        groups[i] << info.systemLocation();
  QStringList paths;
  for (QStringList& group : groups) {
    // ttyS10 after ttyS9: by length, then by name.
    std::sort(group.begin(), group.end(), [](const QString& a, const QString& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    paths << group;
  }
  return paths;
}

void TScanPort::SetPortPathsOverride(const QStringList& paths)
{
  PathsOverride() = paths;
}

bool TScanPort::Open(int portIndex, int baudIndex)
{
  Close();
  const QStringList paths = PortPaths();
  // Out-of-range indexes fail without touching the port, which Close has already shut.
  if (portIndex < 0 || portIndex >= paths.size() || baudIndex < 0 || baudIndex >= int(KBaudRates.size()))
    return false;
  FPort->setPortName(paths[portIndex]);
  if (!FPort->open(QIODevice::ReadOnly))
    return false;
  // The && chain stops at the first setting the port refuses. The modem lines are still lowered
  // before the failure closes the port.
  const bool set = FPort->setBaudRate(KBaudRates[size_t(baudIndex)]) && FPort->setDataBits(QSerialPort::Data8) &&
                   FPort->setParity(QSerialPort::NoParity) && FPort->setStopBits(QSerialPort::OneStop) &&
                   FPort->setFlowControl(QSerialPort::SoftwareControl);
  // A pseudo-terminal has no modem lines; a real port must not raise them.
  FPort->setDataTerminalReady(false);
  FPort->setRequestToSend(false);
  if (!set) {
    Close();
    return false;
  }
  // What the scanner sent while no one listened is not a scan of this session.
  FPort->clear(QSerialPort::Input);
  return true;
}

void TScanPort::Close()
{
  // Stopping the timer first means no pending timeout calls EndBlock after the buffer is
  // discarded.
  FSilence.stop();
  FBlock.clear();
  if (FPort->isOpen())
    FPort->close();
}

bool TScanPort::IsOpen() const
{
  return FPort->isOpen();
}

void TScanPort::ReadBytes()
{
  FBlock += FPort->readAll();
  // Example: a read that brings the buffer to 65,536 bytes or more ends the block at once.
  // Otherwise the timer restarts, so the block ends 100 ms after the last read.
  if (FBlock.size() >= KMaxBlock) {
    FSilence.stop();
    EndBlock();
    return;
  }
  FSilence.start();
}

void TScanPort::EndBlock()
{
  QByteArray block;
  // Swapping empties FBlock before the callback runs, so bytes read while the handler works start
  // a new block.
  block.swap(FBlock);
  // Everything from the first NUL on is dropped, so "AB\0CD" yields "AB".
  const qsizetype nul = block.indexOf('\0');
  if (nul >= 0)
    block.truncate(nul);
  if (OnReceiveData)
    OnReceiveData(block);
}
