#pragma once

#include <QString>

class TDataTable;

// The data grid's filter: one field compared with a value. Saved in label files as hexadecimal text
// (two upper-case digits per byte) around its JSON form.
class TGridFilter {
public:
  enum class TOperator { Equals, NotEquals, Contains, BeginsWith };

  bool IsEmpty() const { return FField.isEmpty(); }
  bool Matches(const TDataTable& table, int recIndex) const;

  // "" for an empty filter.
  QString ToText() const;
  // An empty or unreadable text gives an empty filter.
  static TGridFilter FromText(const QString& text);

  QString FField;
  TOperator FOperator{TOperator::Contains};
  QString FValue;
};
