#include "workflows/scan/UScanPort.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <poll.h>

namespace {

const std::array<int, 5> KBaudRates{115200, 57600, 38400, 19200, 9600};

QStringList& PathsOverride()
{
  static QStringList paths;
  return paths;
}

} // namespace

// The port and its block timing on the reader thread; every block goes to the owner's thread as an
// event of its own.
class TScanReader : public QObject {
public:
  explicit TScanReader(TScanPort* owner) : FOwner(owner) {}

  bool Open(const QString& path, int baud)
  {
    if (!FPort) {
      FPort = new QSerialPort(this);
      FSilence = new QTimer(this);
      FSilence->setSingleShot(true);
      FSilence->setInterval(TScanPort::KBlockGapMs);
      connect(FSilence, &QTimer::timeout, this, &TScanReader::EndBlock);
      connect(FPort, &QSerialPort::readyRead, this, &TScanReader::ReadBytes);
    }
    Close();
    FPort->setPortName(path);
    if (!FPort->open(QIODevice::ReadOnly))
      return false;
    const bool set = FPort->setBaudRate(baud) && FPort->setDataBits(QSerialPort::Data8) &&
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

  void Close()
  {
    if (!FPort)
      return;
    FSilence->stop();
    FBlock.clear();
    FOverlong = false;
    FCut = false;
    if (FPort->isOpen())
      FPort->close();
  }

private:
  void ReadBytes()
  {
    const QByteArray bytes = FPort->readAll();
    FSilence->start();
    // The code ends at its first NUL; what follows until the pause is dropped.
    if (FOverlong || FCut)
      return;
    const qsizetype nul = bytes.indexOf('\0');
    FCut = nul >= 0;
    FBlock += FCut ? bytes.left(nul) : bytes;
    if (FBlock.size() > TScanPort::KMaxBlock) {
      FOverlong = true;
      FBlock.clear();
      QMetaObject::invokeMethod(FOwner, [owner = FOwner] {
        if (owner->OnOverlong)
          owner->OnOverlong();
      }, Qt::QueuedConnection);
    }
  }

  void EndBlock()
  {
    // Bytes that came while this thread waited for the processor continue the block: it ends only on
    // real silence.
    pollfd waiting{static_cast<int>(FPort->handle()), POLLIN, 0};
    if (::poll(&waiting, 1, 0) > 0 && waiting.revents == POLLIN) {
      FSilence->start();
      return;
    }
    const bool overlong = FOverlong;
    FOverlong = false;
    FCut = false;
    QByteArray block;
    block.swap(FBlock);
    if (overlong)
      return;
    QMetaObject::invokeMethod(FOwner, [owner = FOwner, block] {
      if (owner->OnReceiveData)
        owner->OnReceiveData(block);
    }, Qt::QueuedConnection);
  }

  TScanPort* FOwner;
  QSerialPort* FPort{nullptr};
  QTimer* FSilence{nullptr};
  QByteArray FBlock;
  bool FOverlong{false};
  bool FCut{false};
};

TScanPort::TScanPort(QObject* parent) : QObject(parent)
{
  FThread.setObjectName(QStringLiteral("ScanPort"));
}

TScanPort::~TScanPort()
{
  if (!FReader)
    return;
  Close();
  FThread.quit();
  FThread.wait();
}

template <class F> void TScanPort::OnReader(F&& work)
{
  if (!FReader) {
    FReader = new TScanReader(this);
    FReader->moveToThread(&FThread);
    // The reader, its port and its timer go on their own thread as it ends.
    connect(&FThread, &QThread::finished, FReader, &QObject::deleteLater);
    FThread.start();
  }
  QMetaObject::invokeMethod(FReader, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

QStringList TScanPort::PortPaths()
{
  if (!PathsOverride().isEmpty())
    return PathsOverride();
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

bool TScanPort::IsDevicePath(const QString& path)
{
  const QString target = QFileInfo(path).canonicalFilePath();
  return path.startsWith(u'/') && target.startsWith(QStringLiteral("/dev/"));
}

bool TScanPort::Open(const QString& typedPath, int portIndex, int baudIndex)
{
  Close();
  if (baudIndex < 0 || baudIndex >= int(KBaudRates.size()))
    return false;
  QString path = typedPath;
  if (path.isEmpty()) {
    const QStringList paths = PortPaths();
    if (portIndex < 0 || portIndex >= paths.size())
      return false;
    path = paths[portIndex];
  } else if (!IsDevicePath(path))
    return false;
  const int baud = KBaudRates[size_t(baudIndex)];
  OnReader([this, path, baud] { FOpen = FReader->Open(path, baud); });
  return FOpen;
}

void TScanPort::Close()
{
  if (!FOpen)
    return;
  OnReader([this] { FReader->Close(); });
  FOpen = false;
}
