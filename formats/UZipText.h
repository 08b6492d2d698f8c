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

// zlib content made piece by piece (default level, zlib header and checksum), so that what is packed is
// never held whole; Write says false once the packed bytes pass maxPacked.
class TZipStream {
public:
  explicit TZipStream(qsizetype maxPacked);
  ~TZipStream();
  TZipStream(const TZipStream&) = delete;
  TZipStream& operator=(const TZipStream&) = delete;
  bool Write(const char* data, qsizetype size);
  // Ends the content: the packed bytes, or false as Write.
  bool Finish();
  const QByteArray& Packed() const { return FPacked; }

private:
  bool Deflate(const char* data, qsizetype size, int flush);
  struct TState;
  std::unique_ptr<TState> FState;
  QByteArray FPacked;
  qsizetype FMaxPacked;
};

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
