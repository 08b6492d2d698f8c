#pragma once

#include <QByteArray>
#include <QString>

// A compound document (version 3, 512-byte sectors) holding one stream beside its root: the
// container of binary Excel workbooks.
class TCompoundFile {
public:
  // Streams below the 4096-byte cutoff would belong in the mini stream; they are padded with
  // zeros instead, which readers of record streams ignore after their end record.
  static QByteArray Build(const QString& streamName, QByteArray stream);
  // Writes through a temporary file renamed over the old one; throws EVantrelError on failure.
  static void Write(const QString& fileName, const QString& streamName, const QByteArray& stream);
};
