#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file that is replaced whole or not at all. What is written goes to a file of its own in the
// target's folder, unnamed where the file system allows it; Commit fails when any write failed, syncs
// the data to the disk and only then puts the file in the target's place. On a failure the old file
// keeps every byte and errorString() holds the system's text; a process killed midway leaves no
// temporary file behind. Writers that stream (text streams, image writers) use it as their device.
class TSafeFile : public QIODevice {
public:
  explicit TSafeFile(const QString& fileName);
  ~TSafeFile() override;
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;

  // Write only; the target's folder must exist.
  bool open(OpenMode mode) override;
  bool isSequential() const override { return true; }
  // Whatever was not committed is dropped.
  void close() override;
  bool Commit();

  const QString& FileName() const { return FFileName; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override;

private:
  bool Fail(int error);
  bool LinkInPlace();
  void Drop();

  QString FFileName;
  QString FTempName;
  int FFd{-1};
  bool FFailed{false};
};

// Writes the bytes as the whole file through TSafeFile; the system's error text, empty on success.
QString WriteWholeFile(const QString& fileName, const QByteArray& bytes);

// Replaces the file with a copy of another one (a file a library wrote by itself), streamed through
// TSafeFile; the error text, empty on success.
QString CopyWholeFile(const QString& source, const QString& fileName);

// Appends the bytes to a file (a log), creating it when missing; a write that fails part of the way
// is cut off again, so the file never ends in half a line. The error text, empty on success.
QString AppendToFile(const QString& fileName, const QByteArray& bytes);

// What tells one version of a file on disk from another (its inode, size and change times), for
// noticing that another program replaced or changed it; empty when there is no such file.
QByteArray FileStamp(const QString& fileName);
