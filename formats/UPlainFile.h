#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/UBoundedRead.h"

// Files read and written whole, as data sources, imports and exports use them; no window is involved,
// so the file formats use them too.

// Writes the bytes as the whole file, or raises EVantrelError with the system's reason and leaves the
// old file as it was.
void SaveFileBytes(const QString& fileName, const QByteArray& bytes);
// The message of a file that could not be written.
QString FileCreateErrorText(const QString& fileName, const QString& reason);

enum class TFileEncoding { Utf8, Utf16LE, Utf16BE };
TFileEncoding DetectFileEncoding(const QString& fileName);
// A text file's content in the encoding of its byte-order mark; without one UTF-8 when it reads as
// such, else the user's Windows code page (text files saved without a mark, see UAnsiCodePage).
QString DecodeTextFile(const QByteArray& bytes);
// The same as UTF-8, decoded a piece at a time so that no UTF-16 copy of the whole text is held.
QByteArray DecodeTextFileToUtf8(QByteArray bytes);
// A plain file named by a label or a setting, read with ReadRegularFile; a device, pipe or folder, a
// file over maxBytes and one that cannot be opened raise an error naming it.
QByteArray ReadPlainFile(const QString& fileName, qsizetype maxBytes);
// Raises the error naming the file that a read which ended so means.
[[noreturn]] void RaiseFileReadProblem(const QString& fileName, TFileReadEnd end, qsizetype maxBytes);
// The lines of a text file decoded as above; a final line break starts no line. Nothing when the
// file cannot be opened; an error when it is no plain file or larger than a text file is read.
QStringList ReadTextFileLines(const QString& fileName);
