#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>

class TScanReader;

// The serial scanner of scan and search print: 8N1 with XON/XOFF, DTR and RTS off. The port is read on
// a thread of its own, so a pause of more than 100 ms between bytes ends a block even while the
// user-interface thread prints; each block is handed to that thread as one, in the order read. A
// block that grows past KMaxBlock is refused whole, so a device that never pauses prints nothing.
class TScanPort : public QObject {
  Q_OBJECT
public:
  explicit TScanPort(QObject* parent = nullptr);
  ~TScanPort() override;

  // Port index into the device paths ("COM1" is index 0), or a typed device path in its place, and
  // rate index into 115200, 57600, 38400, 19200, 9600; false with the port closed when either is
  // outside its table, the path is no device or the port will not open.
  bool Open(const QString& typedPath, int portIndex, int baudIndex);
  // A typed path is taken only where it leads into /dev, so a label file cannot name any other file.
  static bool IsDevicePath(const QString& path);
  // Nothing is read once it returns; blocks read before it are still handed on.
  void Close();
  bool IsOpen() const { return FOpen; }

  // The serial devices in index order: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, or the override.
  static QStringList PortPaths();
  // Tests name their pseudo-terminals here; an empty list returns to the system's devices.
  static void SetPortPathsOverride(const QStringList& paths);

  // One received block, cut at its first NUL; called on the thread that owns the port object.
  std::function<void(const QByteArray& block)> OnReceiveData;
  // A block longer than any code: it is dropped up to the next pause and never handed on.
  std::function<void()> OnOverlong;

  static constexpr qsizetype KMaxBlock = 64 * 1024;
  // Silence that ends a block, as the port's read interval time-out.
  static constexpr int KBlockGapMs = 100;

private:
  // Runs on the reader thread and waits for it.
  template <class F> void OnReader(F&& work);

  QThread FThread;
  TScanReader* FReader{nullptr};
  bool FOpen{false};
};
