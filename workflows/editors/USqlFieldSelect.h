#pragma once

#include "workflows/editors/UTagPicker.h"

class TLabelSql;

// Picks a column of the SQL source's read query, opening the source first when it is closed.
class TFmSqlFieldSelect : public TFmTagPicker {
  Q_OBJECT
public:
  TFmSqlFieldSelect(bool nameOnly, QWidget* parent = nullptr);

  // Fills the list with the read query's columns; a failed connection or query throws EVantrelError
  // with the connection message and the database's reason, which never holds the password.
  void SetSql(TLabelSql& aSql);
  QString Result() const override;
  void UpdateMsg();

private:
  bool FNameOnly{false};
};

void SelectSqlFieldName(TLabelSql* sql, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
void SelectSqlFieldTag(TLabelSql* sql, bool& Cancelled, QString& Result, QWidget* parent = nullptr);
