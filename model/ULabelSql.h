#pragma once

#include <QString>
#include <QStringList>

#include "model/UXmlNode.h"

// The login a new label's SQL source starts with. The settings object keeps it in "Setting.ini"
// (ReadDefaultSqlLogin / WriteDefaultSqlLogin), so no login is fixed in the program.
struct TSqlLogin {
  QString UserName{"sa"};
  QString Password{"qz"};
};
TSqlLogin& DefaultSqlLogin();
void ReadDefaultSqlLogin(const TXmlNode& root);
void WriteDefaultSqlLogin(TXmlNode root);

// A record step key: missing takes the default, present but no integer reads 0 ("stay").
int ReadRecStepKey(const TXmlNode& node, int missingDefault);

// The label's SQL data source: connection, read query and write-back.
class TLabelSql {
public:
  enum TDriver { MSSQL = 0, Firebird = 1, MySQL = 2 };

  TLabelSql();
  virtual ~TLabelSql() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  int DriverID{MSSQL};
  QString Server{"127.0.0.1"};
  QString Database{"NorthWind"};
  QString UserName;
  QString Password;
  int BeginPos{0};
  int RecStep{1};
  int EnableWrite{0};
  QStringList SqlRead;
  QStringList SqlWrite;
  // Not stored: the record search print located, and failed reads since the job start.
  int RecNo{0};
  int FailTime{0};
};
