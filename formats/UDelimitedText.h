#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class TRecordCursor;

// Delimited text as the data import reads it and the text export writes it. Field names are ordered:
// position n receives part n of a line.

// Appends one record per non-blank line from firstLine on (0-based, counting every line); an empty
// field name skips its part. A field that begins with a double quote is a quoted field (separators,
// line breaks and doubled quotes inside) when its closing quote ends the field; every other field
// runs to the next separator, quotes included.
void ImportLinesToDataSet(const QStringList& lines, TRecordCursor& dataSet, const QStringList& fieldNames,
                          const QString& separators, int firstLine);
// The same for a whole text, whose lines end at line breaks outside quoted fields.
void ImportTextToDataSet(const QString& text, TRecordCursor& dataSet, const QStringList& fieldNames,
                         const QString& separators, int firstLine);
// Reads the file's text (byte-order mark, else UTF-8, else the user's Windows code page) and imports its lines.
void ImportTextFileToDataSet(const QString& fileName, TRecordCursor& dataSet, const QStringList& fieldNames,
                             const QString& separators, int firstLine);
// A value written as text: quoted when it holds the separator, a quote or a line break, so that
// it reads back as it was.
QString ExportValue(const QString& value, QChar separator);
