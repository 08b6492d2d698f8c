#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QSerialPort;

// The serial scanner of scan and search print: 8N1 with XON/XOFF, DTR and RTS off. Bytes arrive on
// the user-interface thread; 100 ms without a byte ends a block, which is handed on as one. A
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
  void Close();
  bool IsOpen() const;

  // The serial devices in index order: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, or the override.
  static QStringList PortPaths();
  // Tests name their pseudo-terminals here; an empty list returns to the system's devices.
  static void SetPortPathsOverride(const QStringList& paths);

  // One received block, cut at its first NUL byte.
  std::function<void(const QByteArray& block)> OnReceiveData;
  // A block longer than any code: it is dropped up to the next pause and never handed on.
  std::function<void()> OnOverlong;

  static constexpr qsizetype KMaxBlock = 64 * 1024;

private:
  void ReadBytes();
  void EndBlock();

  QSerialPort* FPort{nullptr};
  QTimer FSilence;
  QByteArray FBlock;
  bool FOverlong{false};
  bool FCut{false};
};
