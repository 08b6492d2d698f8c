#pragma once

#include <QString>

class TLabelSql;

// Where SQL column tags read from: the process's SQL source. It connects and opens the read query on
// first use with the document's settings, gives the named column of the current record, and on any
// failure counts it in the settings' failure count and gives an empty text; it never throws.
class TSqlFieldSource {
public:
  virtual ~TSqlFieldSource() = default;
  virtual QString GetSqlFieldValue(TLabelSql& LabelSql, const QString& FieldName) = 0;
};

// Null (the default) makes every SQL column tag empty; not owned.
TSqlFieldSource* ProcessSqlSource();
void SetProcessSqlSource(TSqlFieldSource* source);
