#pragma once

#include <QByteArray>
#include <QString>

// Byte content inside label files (pictures, PDF pages, the data table) is written as Base64 in lines of
// 76 characters separated by CR LF, zlib-compressed first where the format says so. Readers ignore the
// line breaks and throw EVantrelError on text that is not such content.
QString Base64Lines(const QByteArray& bytes);
QByteArray FromBase64Lines(const QString& text);
QString ZippedBase64(const QByteArray& bytes);
QByteArray UnzipBase64(const QString& text);
