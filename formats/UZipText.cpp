/*
 * Turns byte content into the Base64 line text of label files and back, with zlib compression in
 * between for the zipped forms. The one-shot Deflate compresses in a single call, while Inflate
 * reads through TUnzipStream, so it is held to the same size limit as a streaming reader.
 * TZipStream and TUnzipStream each keep a z_stream in a private state. The state is set up in the
 * constructor and ended in the destructor. TZipStream gathers its output in Packed.
 */
#include "formats/UZipText.h"

#include <zlib.h>

#include <algorithm>

#include "platform/UError.h"

namespace {

// Every line but the last holds exactly this many characters.
constexpr qsizetype KBase64LineLength = 76;
// Far above any content a label carries; a stream that inflates beyond it is refused, not followed.
constexpr qsizetype KMaxInflated = qsizetype(512) << 20;

QByteArray Deflate(const QByteArray& raw)
{
  // compressBound gives the most output zlib can produce for this input, so compress2 never runs
  // out of room; the buffer is then cut to the real size.
  uLongf size = compressBound(uLong(raw.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
                uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EVantrelError("Compression failed");
  out.resize(qsizetype(size));
  return out;
}

QByteArray Inflate(const QByteArray& packed)
{
  // Read returns 0 only at the end of the stream, which ends the loop; damaged or over-limit
  // content throws instead of returning partial bytes.
  TUnzipStream unzip(packed, KMaxInflated);
  QByteArray out;
  char chunk[65536];
  while (const qsizetype n = unzip.Read(chunk, sizeof chunk))
    out.append(chunk, n);
  return out;
}

} // namespace

struct TZipStream::TState {
  z_stream Zs{};
};

TZipStream::TZipStream(qsizetype maxPacked) : FState(new TState), FMaxPacked(maxPacked)
{
  if (deflateInit(&FState->Zs, Z_DEFAULT_COMPRESSION) != Z_OK) throw EVantrelError("Compression failed");
}

TZipStream::~TZipStream()
{
  deflateEnd(&FState->Zs);
}

bool TZipStream::Write(const char* data, qsizetype size)
{
  return Deflate(data, size, Z_NO_FLUSH);
}

bool TZipStream::Finish()
{
  return Deflate(nullptr, 0, Z_FINISH);
}

bool TZipStream::Deflate(const char* data, qsizetype size, int flush)
{
  z_stream& zs = FState->Zs;
  // zlib takes a non-const input pointer but only reads through it; Finish passes null with zero
  // length because only pending output is left to flush.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  zs.avail_in = uInt(size);
  char out[65536];
  int rc = Z_OK;
  // Repeats while deflate filled the whole buffer, since more output may be waiting, and when
  // finishing until zlib reports the stream end, so one Finish call flushes everything.
  do {
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = sizeof out;
    rc = deflate(&zs, flush);
    if (rc == Z_STREAM_ERROR) throw EVantrelError("Compression failed");
    FPacked.append(out, qsizetype(sizeof out - zs.avail_out));
    // Gives false as soon as the packed bytes pass the limit, leaving the stream unfinished; the
    // bytes appended so far stay in FPacked.
    if (FPacked.size() > FMaxPacked) return false;
  } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  return true;
}

struct TUnzipStream::TState {
  // Kept in the state so next_in points at live data for as long as inflate reads it.
  const QByteArray Packed;
  // Bytes still allowed out; Read subtracts each result and throws once this goes below zero.
  qsizetype Left;
  z_stream Zs{};
  bool Ended{false};
};

TUnzipStream::TUnzipStream(const QByteArray& packed, qsizetype maxBytes) : FState(new TState{packed, maxBytes})
{
  if (inflateInit(&FState->Zs) != Z_OK) throw EVantrelError("Compressed content is damaged");
  FState->Zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FState->Packed.constData()));
  FState->Zs.avail_in = uInt(FState->Packed.size());
}

TUnzipStream::~TUnzipStream()
{
  inflateEnd(&FState->Zs);
}

qsizetype TUnzipStream::Read(char* out, qsizetype size)
{
  z_stream& zs = FState->Zs;
  qsizetype got = 0;
  // inflate can consume input without producing output, so the loop repeats until some bytes come
  // out or the stream ends.
  while (got == 0 && !FState->Ended && size > 0) {
    zs.next_out = reinterpret_cast<Bytef*>(out);
    // Each call asks for at most 1 MiB so the count fits zlib's uInt.
    zs.avail_out = uInt(std::min<qsizetype>(size, 1 << 20));
    const uInt asked = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    got = qsizetype(asked - zs.avail_out);
    // Any other code, or no output with all input used before the stream end (truncated content),
    // is treated as damage.
    if (rc == Z_STREAM_END) FState->Ended = true;
    else if (rc != Z_OK || (got == 0 && zs.avail_in == 0)) throw EVantrelError("Compressed content is damaged");
  }
  FState->Left -= got;
  // The limit is checked after the bytes are already in out: with maxBytes 100 and two reads of
  // 64, the second read throws.
  if (FState->Left < 0) throw EVantrelError("Compressed content is too large");
  return got;
}

QString Base64Lines(const QByteArray& bytes)
{
  const QByteArray base64 = bytes.toBase64();
  QString text;
  // Room for the text plus one CR LF per full line; 200 Base64 characters make lines of 76, 76 and
  // 48 joined by two CR LF.
  text.reserve(base64.size() + base64.size() / KBase64LineLength * 2);
  for (qsizetype pos = 0; pos < base64.size(); pos += KBase64LineLength) {
    if (pos > 0) text += QStringLiteral("\r\n");
    text += QString::fromLatin1(base64.mid(pos, KBase64LineLength));
  }
  return text;
}

QByteArray FromBase64Lines(const QString& text)
{
  QByteArray base64 = text.toLatin1();
  // Line breaks and spaces are dropped; any other character outside Base64 makes the decode fail
  // and throw.
  base64.replace('\r', "").replace('\n', "").replace(' ', "");
  const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw EVantrelError("Base64 content is damaged");
  return *decoded;
}

QString ZippedBase64(const QByteArray& bytes)
{
  return Base64Lines(Deflate(bytes));
}

QByteArray UnzipBase64(const QString& text)
{
  return Inflate(FromBase64Lines(text));
}
