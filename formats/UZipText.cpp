#include "formats/UZipText.h"

#include <zlib.h>

#include "platform/UError.h"

namespace {

constexpr qsizetype KBase64LineLength = 76;
// Far above any content a label carries; a stream that inflates beyond it is refused, not followed.
constexpr qsizetype KMaxInflated = qsizetype(512) << 20;

QByteArray Deflate(const QByteArray& raw)
{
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
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EVantrelError("Compressed content is damaged");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  zs.avail_in = uInt(packed.size());
  QByteArray out;
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    if (out.size() > KMaxInflated) {
      inflateEnd(&zs);
      throw EVantrelError("Compressed content is too large");
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw EVantrelError("Compressed content is damaged");
  return out;
}

} // namespace

QString Base64Lines(const QByteArray& bytes)
{
  const QByteArray base64 = bytes.toBase64();
  QString text;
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
