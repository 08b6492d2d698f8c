#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// Byte content inside label files (pictures, PDF pages, the data table) is written as Base64 in lines of
// 76 characters separated by CR LF, zlib-compressed first where the format says so. Readers ignore the
// line breaks and throw EVantrelError on text that is not such content.
QString Base64Lines(const QByteArray& bytes);
QByteArray FromBase64Lines(const QString& text);
QString ZippedBase64(const QByteArray& bytes);
QByteArray UnzipBase64(const QString& text);

// The inflated bytes of zlib content, read in order without holding them whole, so that a reader can
// refuse content as soon as it sees too much of it. Throws EVantrelError on damaged content and once
// more than maxBytes come out.
class TUnzipStream {
public:
  TUnzipStream(const QByteArray& packed, qsizetype maxBytes);
  ~TUnzipStream();
  TUnzipStream(const TUnzipStream&) = delete;
  TUnzipStream& operator=(const TUnzipStream&) = delete;
  // Up to size bytes into out; 0 only at the end of the content.
  qsizetype Read(char* out, qsizetype size);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
