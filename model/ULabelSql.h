#pragma once

// The label's SQL data source: connection, read query and write-back.
class TLabelSql {
public:
  virtual ~TLabelSql() = default;
};
