#pragma once

#include <QByteArray>
#include <QtEndian>

// The records of an Excel 97-2003 workbook stream from an offset on: each one's place, type, length
// and data, up to the first that does not lie within the stream or until onRecord returns false.
template <typename F>
void ForEachBiffRecord(const QByteArray& stream, qsizetype pos, F onRecord)
{
  while (pos + 4 <= stream.size()) {
    const quint16 type = qFromLittleEndian<quint16>(stream.constData() + pos);
    const quint16 length = qFromLittleEndian<quint16>(stream.constData() + pos + 2);
    if (pos + 4 + length > stream.size() || !onRecord(pos, type, length, stream.constData() + pos + 4)) return;
    pos += 4 + length;
  }
}
