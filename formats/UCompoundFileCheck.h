#pragma once

#include <QByteArray>
#include <QString>

// Checks a compound document (the container of Excel 97-2003 workbooks) before a library that
// trusts it parses it: the header, the allocation tables and every chain of sectors they declare,
// the directory entries, the sizes of the streams, and the records of the workbook stream: no longer
// than any, no shorter than their kind, and used ranges within a sheet's rows and columns.
class TCompoundFileCheck {
public:
  // Empty when the file holds together; else what does not. The workbook stream, when asked for,
  // is the one checked: every record within it and no shorter than its kind.
  static QString Problem(const QByteArray& file, QByteArray* workbook = nullptr);
};
