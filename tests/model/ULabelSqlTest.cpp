/*
 * Checks the database settings of a label file. Defaults for user name and password come from
 * settings keys, and the fields round-trip except FailTime and RecNo. Keys are written in a fixed
 * order with each SQL line as an Item child. A LabelSql node that is present resets missing or bad
 * keys to defaults, while a file without the node keeps the values held.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSql.h"
#include "model/UXmlDocument.h"

namespace {

QString Wrap(const QString& body)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><LablePrint>" + body + "</LablePrint>";
}

// Sets every saved field away from its default, with punctuation in the password and spaces and
// Chinese text in the SQL lines, so a round trip or a reset shows on each one.
void FillOdd(TLabelSql& s)
{
  s.DriverID = TLabelSql::MySQL;
  s.Server = "db.example:3307";
  s.Database = QString::fromUtf8("标签库");
  s.UserName = "writer";
  s.Password = "p;w=1{}";
  s.BeginPos = 1;
  s.RecStep = 0;
  s.EnableWrite = 1;
  s.SqlRead = {"select id, name", "  from items  ", QString::fromUtf8("where note = '中文'")};
  s.SqlWrite = {"update items set printed = 1", "where id = :id"};
}

} // namespace

using TLabelSqlTest = TProgramDirTest;

TEST_F(TLabelSqlTest, NewValuesTakeTheDefaultLogin)
{
  const TLabelSql s;
  EXPECT_EQ(s.DriverID, TLabelSql::MSSQL);
  EXPECT_EQ(s.Server, "127.0.0.1");
  EXPECT_EQ(s.Database, "NorthWind");
  EXPECT_EQ(s.UserName, "sa");
  EXPECT_EQ(s.Password, "qz");
  EXPECT_EQ(s.BeginPos, 0);
  EXPECT_EQ(s.RecStep, 1);
  EXPECT_EQ(s.EnableWrite, 0);
  EXPECT_TRUE(s.SqlRead.isEmpty());
  EXPECT_TRUE(s.SqlWrite.isEmpty());
}

TEST_F(TLabelSqlTest, DefaultLoginComesFromSettingsKeys)
{
  TXmlDocument xml("Vantrel");
  TXmlNode root = xml.Root();
  root.vecSetSonValue("SqlDefaultUserName", "printer");
  root.vecSetSonValue("SqlDefaultPassword", "secret");
  // The login read here becomes the default for TLabelSql objects constructed afterwards; writing
  // saves it back under the same keys.
  ReadDefaultSqlLogin(root);
  const TLabelSql fromSettings;
  EXPECT_EQ(fromSettings.UserName, "printer");
  EXPECT_EQ(fromSettings.Password, "secret");

  TXmlDocument written("Vantrel");
  WriteDefaultSqlLogin(written.Root());
  EXPECT_EQ(written.Root().vecGetSonValue("SqlDefaultPassword"), "secret");

  // Reading a root without the keys restores "sa" and "qz", so later tests see the built-in
  // defaults again.
  ReadDefaultSqlLogin(TXmlDocument("Vantrel").Root());
  EXPECT_EQ(TLabelSql().UserName, "sa");
  EXPECT_EQ(TLabelSql().Password, "qz");
}

TEST_F(TLabelSqlTest, RoundTripsThroughALabelFile)
{
  TLabelPrint doc;
  FillOdd(*doc.LabelSql());
  // FailTime and RecNo are not saved, so they read as 0 after loading.
  doc.LabelSql()->FailTime = 3;
  doc.LabelSql()->RecNo = 7;
  TLabelPrint back;
  back.LoadFromString(doc.SaveToString());
  const TLabelSql& s = *back.LabelSql();
  const TLabelSql& o = *doc.LabelSql();
  EXPECT_EQ(s.DriverID, o.DriverID);
  EXPECT_EQ(s.Server, o.Server);
  EXPECT_EQ(s.Database, o.Database);
  EXPECT_EQ(s.UserName, o.UserName);
  EXPECT_EQ(s.Password, o.Password);
  EXPECT_EQ(s.BeginPos, 1);
  EXPECT_EQ(s.RecStep, 0);
  EXPECT_EQ(s.EnableWrite, 1);
  EXPECT_EQ(s.SqlRead, o.SqlRead);
  EXPECT_EQ(s.SqlWrite, o.SqlWrite);
  EXPECT_EQ(s.FailTime, 0);
  EXPECT_EQ(s.RecNo, 0);
}

TEST_F(TLabelSqlTest, KeysAreWrittenInOrderWithItemLines)
{
  TLabelPrint doc;
  FillOdd(*doc.LabelSql());
  TXmlDocument xml("LablePrint");
  doc.SaveToXml(xml);
  const TXmlNode node = xml.Root().FindNode("LabelSql");
  QStringList keys;
  for (const TXmlNode& n : node.Children())
    keys << n.Name();
  EXPECT_EQ(keys, QStringList({"DriverID", "Server", "Database", "UserName", "Password", "BeginPos", "RecStep",
                               "EnableWrite", "SqlRead", "SqlWrite"}));
  // Each SqlWrite line becomes an Item child of SqlWrite.
  EXPECT_EQ(node.vecFindNode("SqlWrite").NodeCount(), 2);
  EXPECT_EQ(node.vecFindNode("SqlWrite").Nodes(1).Name(), "Item");
}

TEST_F(TLabelSqlTest, ReaderDefaults)
{
  struct TCase {
    const char* Body;
    int DriverID;
    int RecStep;
    int EnableWrite;
    const char* Server;
  };
  // A missing RecStep reads as 1, but an unreadable or empty one reads as 0. An unreadable
  // DriverID or EnableWrite reads as 0.
  const TCase cases[] = {
    {"<LabelSql/>", 0, 1, 0, "127.0.0.1"},
    {"<LabelSql><RecStep>x</RecStep></LabelSql>", 0, 0, 0, "127.0.0.1"},
    {"<LabelSql><RecStep></RecStep></LabelSql>", 0, 0, 0, "127.0.0.1"},
    {"<LabelSql><RecStep>1</RecStep><DriverID>x</DriverID><EnableWrite>y</EnableWrite></LabelSql>", 0, 1, 0,
     "127.0.0.1"},
    {"<LabelSql><DriverID>2</DriverID><Server>h</Server></LabelSql>", 2, 1, 0, "h"},
  };
  for (const TCase& c : cases) {
    TLabelPrint doc;
    FillOdd(*doc.LabelSql());
    doc.LoadFromString(Wrap(c.Body));
    const TLabelSql& s = *doc.LabelSql();
    EXPECT_EQ(s.DriverID, c.DriverID) << c.Body;
    EXPECT_EQ(s.RecStep, c.RecStep) << c.Body;
    EXPECT_EQ(s.EnableWrite, c.EnableWrite) << c.Body;
    EXPECT_EQ(s.Server, c.Server) << c.Body;
    // Every key absent from the body takes its default, replacing the values FillOdd set.
    EXPECT_EQ(s.Database, "NorthWind") << c.Body;
    EXPECT_EQ(s.UserName, "sa") << c.Body;
    EXPECT_EQ(s.Password, "qz") << c.Body;
    EXPECT_EQ(s.BeginPos, 0) << c.Body;
    EXPECT_TRUE(s.SqlRead.isEmpty()) << c.Body;
    EXPECT_TRUE(s.SqlWrite.isEmpty()) << c.Body;
  }
}

TEST_F(TLabelSqlTest, FileWithoutTheNodeKeepsTheValues)
{
  TLabelPrint doc;
  FillOdd(*doc.LabelSql());
  // The file has no LabelSql node, so nothing is reset and the FillOdd values remain.
  doc.LoadFromString(Wrap("<Global/>"));
  EXPECT_EQ(doc.LabelSql()->Server, "db.example:3307");
  EXPECT_EQ(doc.LabelSql()->RecStep, 0);
  EXPECT_EQ(doc.LabelSql()->SqlWrite.size(), 2);
}
