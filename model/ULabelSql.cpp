/*
 * Serializes the SQL data source and holds a process-wide default login. DefaultSqlLogin is a
 * function-local static, so a TLabelSql built after ReadDefaultSqlLogin starts from the login read
 * from the settings root, and WriteDefaultSqlLogin stores it back. Statements are kept as line
 * lists under named containers. RecStep goes through ReadRecStepKey, so a key that is present but
 * not an integer differs from a missing one.
 */
#include "model/ULabelSql.h"

namespace {

const QString KDefaultUserKey = QStringLiteral("SqlDefaultUserName");
const QString KDefaultPasswordKey = QStringLiteral("SqlDefaultPassword");

// Lines stored as "Item" children of a container, so a statement keeps its line breaks.
void SaveLines(TXmlNode node, const QString& name, const QStringList& lines)
{
  node.NodeNew(name).vecSetSonStrList("Item", lines);
}

QStringList LoadLines(const TXmlNode& node, const QString& name)
{
  QStringList lines;
  // A missing container leaves the list empty.
  const TXmlNode container = node.vecFindNode(name);
  if (container) container.vecGetSonStrList("Item", lines);
  return lines;
}

} // namespace

TSqlLogin& DefaultSqlLogin()
{
  static TSqlLogin login;
  return login;
}

void ReadDefaultSqlLogin(const TXmlNode& root)
{
  // A default-constructed TSqlLogin supplies the built-in values for keys absent from the root.
  const TSqlLogin builtIn;
  DefaultSqlLogin().UserName = root.vecGetSonValue(KDefaultUserKey, builtIn.UserName);
  DefaultSqlLogin().Password = root.vecGetSonValue(KDefaultPasswordKey, builtIn.Password);
}

void WriteDefaultSqlLogin(TXmlNode root)
{
  root.vecSetSonValue(KDefaultUserKey, DefaultSqlLogin().UserName);
  root.vecSetSonValue(KDefaultPasswordKey, DefaultSqlLogin().Password);
}

int ReadRecStepKey(const TXmlNode& node, int missingDefault)
{
  // Presence is tested first: GetSonInt falls back to 0 here, while a missing key must give
  // missingDefault.
  return node.vecFindNode("RecStep") ? node.GetSonInt("RecStep", 0) : missingDefault;
}

// Copies the current default login, so changing it later leaves sources already built unchanged.
TLabelSql::TLabelSql() : UserName(DefaultSqlLogin().UserName), Password(DefaultSqlLogin().Password) {}

void TLabelSql::SaveToNode(TXmlNode node) const
{
  node.SetSonInt("DriverID", DriverID);
  node.vecSetSonValue("Server", Server);
  node.vecSetSonValue("Database", Database);
  node.vecSetSonValue("UserName", UserName);
  node.vecSetSonValue("Password", Password);
  node.SetSonInt("BeginPos", BeginPos);
  node.SetSonInt("RecStep", RecStep);
  node.SetSonInt("EnableWrite", EnableWrite);
  SaveLines(node, "SqlRead", SqlRead);
  SaveLines(node, "SqlWrite", SqlWrite);
}

void TLabelSql::LoadFromNode(TXmlNode node)
{
  // A fresh source gives each missing key its constructor default, including the current default
  // login.
  const TLabelSql fresh;
  DriverID = node.GetSonInt("DriverID", fresh.DriverID);
  Server = node.vecGetSonValue("Server", fresh.Server);
  Database = node.vecGetSonValue("Database", fresh.Database);
  UserName = node.vecGetSonValue("UserName", fresh.UserName);
  Password = node.vecGetSonValue("Password", fresh.Password);
  BeginPos = node.GetSonInt("BeginPos", fresh.BeginPos);
  RecStep = ReadRecStepKey(node, fresh.RecStep);
  EnableWrite = node.GetSonInt("EnableWrite", fresh.EnableWrite);
  SqlRead = LoadLines(node, "SqlRead");
  SqlWrite = LoadLines(node, "SqlWrite");
  // Each load resets the failure count; RecNo is left as it was.
  FailTime = 0;
}
