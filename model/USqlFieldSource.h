#pragma once

#include <QString>

class TLabelSql;

// Where SQL column tags read from: the process's SQL source. It connects and opens the read query on
// first use with the document's settings and gives the named column of the current record. A failure
// to connect or read counts in the settings' failure count and gives an empty text; a column that the
// query does not have, or whose value cannot be read exactly, throws EVantrelError.
class TSqlFieldSource {
public:
  virtual ~TSqlFieldSource() = default;
  virtual QString GetSqlFieldValue(TLabelSql& LabelSql, const QString& FieldName) = 0;
};

// Null (the default) makes every SQL column tag empty; not owned.
TSqlFieldSource* ProcessSqlSource();
void SetProcessSqlSource(TSqlFieldSource* source);
