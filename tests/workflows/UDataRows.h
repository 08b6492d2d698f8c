#pragma once

#include <QStringList>

#include "formats/UDataTable.h"

// Appends one record per value, the value in field1: the rows a label's data table prints from.
inline void AppendField1Rows(TDataTable& table, const QStringList& values)
{
  for (const QString& value : values) {
    table.Append();
    table.SetFieldText("field1", value);
    table.Post();
  }
}
