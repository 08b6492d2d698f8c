/*
 * Tests the SQL data source that label documents read from and write back to. ToPositional turns a
 * statement's named parameters into positional placeholders, leaving literals, quoted names and
 * comments alone by each driver's rules. OdbcConnectString builds a FreeTDS connection text and
 * braces the values that need it. Process-wide time and size limits, set through SetLimits, are
 * checked against fake servers that go silent, stall or flood. Parameterized tests read, move,
 * refresh, write back, format numbers and fail against real MariaDB and Firebird servers, each on
 * a table of its own.
 */
#include <QDir>
#include <tuple>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UFakeDatabaseServer.h"
#include "USqlTestTable.h"
#include "model/UKnownErrors.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"

// Server tests run against the MariaDB and Firebird servers that scripts/test.sh starts; they skip when
// its connection variables are absent (a developer build without services).

namespace {

TEST(SqlSourcePositional, NamedParametersBecomePositions)
{
  struct TCase {
    QStringList Lines;
    QString Statement;
    QStringList Names;
  };
  // Names come back in order with repeats, and lines are joined with newlines. A colon inside
  // quotes or backticks is no parameter, nor is one followed by no ASCII letter or underscore, as
  // in ":", ":-1" and ":中". An unclosed quote leaves the rest of the text, later lines included,
  // unscanned.
  const TCase cases[] = {
    {{"update t set printed=1 where id=:id"}, "update t set printed=1 where id=?", {"id"}},
    {{"update t set a=:ID,", "b=:name_2 where id=:ID"}, "update t set a=?,\nb=? where id=?", {"ID", "name_2", "ID"}},
    {{"update t set at='12:30' where id=:id"}, "update t set at='12:30' where id=?", {"id"}},
    {{"update t set a='it''s :x', \"b:c\"=:v where `d:e`=:id"}, "update t set a='it''s :x', \"b:c\"=? where `d:e`=?",
     {"v", "id"}},
    {{"update t set a=':x", "where id=:id"}, "update t set a=':x\nwhere id=:id", {}},
    {{"delete from t"}, "delete from t", {}},
    {{"update t set x=: where y=:-1 and z=:中"}, "update t set x=: where y=:-1 and z=:中", {}},
    {{"update t set x=:a", ":b"}, "update t set x=?\n?", {"a", "b"}},
  };
  for (const TCase& c : cases) {
    const TSqlPositional p = TSqlSource::ToPositional(c.Lines, TLabelSql::MySQL);
    EXPECT_EQ(p.Statement, c.Statement) << c.Lines.join('|').toStdString();
    EXPECT_EQ(p.Names, c.Names) << c.Lines.join('|').toStdString();
  }
}

// Literals with backslash escapes and comments are read as each server reads them.
TEST(SqlSourcePositional, LiteralsAndCommentsFollowTheServer)
{
  struct TCase {
    int DriverID;
    QString Text;
    QStringList Names;
  };
  const int my = TLabelSql::MySQL;
  const int fb = TLabelSql::Firebird;
  const int ms = TLabelSql::MSSQL;
  // A backslash escapes a quote only for MySQL, so for Firebird and MSSQL 'x\' ends at its quote
  // and :b after it is found. "--" opens a comment for MySQL only when whitespace follows, and for
  // Firebird also right before text.
  const TCase cases[] = {
    {my, R"(a='it\'s :x', b=:b)", {"b"}},
    {my, R"(a="say \":x", b=:b)", {"b"}},
    {my, R"(a='x\\', b=:b)", {"b"}},
    {fb, R"(a='x\' || :b)", {"b"}},
    {ms, R"(a='x\' + :b)", {"b"}},
    {fb, R"(a='it''s :x', b=:b)", {"b"}},
    {my, "a=:a -- :c\nwhere b=:b", {"a", "b"}},
    {fb, "a=:a --:c\nwhere b=:b", {"a", "b"}},
    {my, "a=:a--:c", {"a", "c"}},
    {my, "a=:a # :c\r\nwhere b=:b", {"a", "b"}},
    {fb, "a=:a #:c", {"a", "c"}},
    {my, "a=/* :c\n :d */:a /* :e", {"a"}},
    {fb, "a=/*:c*/:a/**/:b", {"a", "b"}},
    {my, "a=/*!50000 :a */ :b", {"a", "b"}},
    {fb, "a=`:c`", {"c"}},
    {my, "a=`x``:c` and b=:b", {"b"}},
  };
  for (const TCase& c : cases) {
    const TSqlPositional p = TSqlSource::ToPositional({c.Text}, c.DriverID);
    EXPECT_EQ(p.Names, c.Names) << c.DriverID << ": " << c.Text.toStdString();
    // Each name must add exactly one "?" beyond those already in the text, so no literal or
    // comment gains a placeholder.
    EXPECT_EQ(p.Statement.count(u'?') - c.Text.count(u'?'), c.Names.size()) << c.Text.toStdString();
  }
  // The database layer scans the statement again for ":name" and knows neither backslash escapes nor
  // comments: comments go, an escaped quote becomes a doubled one.
  const std::tuple<int, QString, QString> statements[] = {
    {my, R"(a='it\'s :x', b=:b)", "a='it''s :x', b=?"},
    {my, R"(a='x\\', b="q\":y")", R"(a='x\\', b="q"":y")"},
    {my, "a=:a -- it's :c\nwhere b=:b # :d", "a=?  \nwhere b=?  "},
    {fb, R"(a='x\' /* don't :c */ || :b)", R"(a='x\'   || ?)"},
  };
  // Each comment becomes one space: "a=:a -- it's :c" ends as "a=?" plus the space before it and
  // one more. MySQL's \' turns into '', while Firebird's 'x\' already ends at its quote and keeps
  // the backslash.
  for (const auto& [driver, text, statement] : statements)
    EXPECT_EQ(TSqlSource::ToPositional({text}, driver).Statement, statement) << text.toStdString();
}

TEST(SqlSourceOdbc, ConnectionTextEscapesEveryValue)
{
  struct TCase {
    const char* Server;
    const char* Database;
    const char* User;
    const char* Password;
    const char* Expected;
  };
  // A comma or colon in the server splits off PORT. A value holding ";", a brace or edge spaces is
  // wrapped in braces with any "}" doubled, so "a;DATABASE=master" stays one password instead of
  // adding a DATABASE key.
  const TCase cases[] = {
    {"127.0.0.1", "labels", "sa", "qz",
     "DRIVER={FreeTDS};SERVER=127.0.0.1;DATABASE=labels;UID=sa;PWD=qz;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"db,1444", "labels", "sa", "a;DATABASE=master",
     "DRIVER={FreeTDS};SERVER=db;PORT=1444;DATABASE=labels;UID=sa;PWD={a;DATABASE=master};TDS_Version=7.4;"
     "ClientCharset=UTF-8"},
    {"db:1433", "x}y", "u{", " pw ",
     "DRIVER={FreeTDS};SERVER=db;PORT=1433;DATABASE={x}}y};UID={u{};PWD={ pw };TDS_Version=7.4;"
     "ClientCharset=UTF-8"},
  };
  for (const TCase& c : cases) {
    TLabelSql s;
    s.Server = c.Server;
    s.Database = c.Database;
    s.UserName = c.User;
    s.Password = c.Password;
    EXPECT_EQ(TSqlSource::OdbcConnectString(s), c.Expected);
  }
}

TEST(SqlSourceOdbc, FailedConnectionNamesNoSecretAndLeavesTheSourceUsable)
{
  TLabelSql s;
  s.DriverID = TLabelSql::MSSQL;
  // Nothing answers on local port 1. The password's text must not show up in the message or in the
  // driver's error text.
  s.Server = "127.0.0.1,1";
  s.Password = "Very;Secret=pw";
  TSqlSource source;
  // A second attempt fails the same way, showing that a failed connect leaves the source able to
  // try again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      source.Connect(s);
      FAIL() << "connected to nothing";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
      EXPECT_FALSE(e.Message().contains("Secret")) << e.Message().toStdString();
      EXPECT_FALSE(e.Error.text().contains("Secret"));
    }
    EXPECT_FALSE(source.IsConnected());
    EXPECT_FALSE(source.IsOpen());
  }
}

TEST(SqlSource, UnconnectedSourceReadsNothing)
{
  TSqlSource source;
  EXPECT_EQ(source.RecordCount(), 0);
  EXPECT_EQ(source.RecNo(), 0);
  EXPECT_TRUE(source.Eof());
  // Without a connection, opening a read throws EDatabaseError, while asking for a field throws
  // EVantrelError.
  EXPECT_THROW(source.OpenRead({"select 1"}), EDatabaseError);
  EXPECT_THROW(source.FieldText("x"), EVantrelError);
}

// Time limits short enough for a test, and the given size limits, restored when it ends.
class TShortLimits {
public:
  // Size limits default to TSqlLimits' own, so only the time limits change unless a test passes
  // others.
  explicit TShortLimits(int maxRows = TSqlLimits().MaxRows, qint64 maxBytes = TSqlLimits().MaxBytes)
    : FSaved(TSqlSource::Limits())
  {
    TSqlSource::SetLimits({2000, 1000, maxBytes, maxRows});
  }
  // The limits are process-wide, so restoring the saved ones stops a test's short limits from
  // reaching later tests.
  ~TShortLimits() { TSqlSource::SetLimits(FSaved); }
  // A copy would restore the saved limits a second time when it ends.
  TShortLimits(const TShortLimits&) = delete;
  TShortLimits& operator=(const TShortLimits&) = delete;

private:
  TSqlLimits FSaved;
};

// Every silence case must throw this message word for word.
const QString KSilent = QString::fromUtf8("数据库服务器1秒内没有应答");
const QString KTooLarge = QString::fromUtf8("数据库查询结果超过1000000行或32 MB, 已拒绝");

TLabelSql FakeSource(int driver, quint16 port)
{
  TLabelSql sql;
  sql.DriverID = driver;
  // Each driver takes its port in the server text after a different separator: Firebird "/", MySQL
  // ":", others ",". Firebird's database is a file path.
  const char* separator = driver == TLabelSql::Firebird ? "/" : driver == TLabelSql::MySQL ? ":" : ",";
  sql.Server = QString("127.0.0.1%1%2").arg(separator).arg(port);
  sql.Database = driver == TLabelSql::Firebird ? "/data/labels.fdb" : "labels";
  sql.UserName = "lbl";
  sql.Password = "pw";
  return sql;
}

// A server that takes the connection and then says nothing, one that answers the handshake and stalls
// on the query, and one that stops reading a long statement: each call ends within the silence limit,
// naming it, whatever the driver, and the source is left closed.
TEST(SqlSourceLimits, SilentServersEndTheCallNamingTheLimit)
{
  const TShortLimits limits;
  using M = TFakeDatabaseServer::TMode;
  // A literal of 32 << 20, that is 33,554,432, characters, far more than a server that stops
  // reading will take in.
  const QStringList longStatement{"select '" + QString(32 << 20, u'x') + "'"};
  struct TCase {
    int Driver;
    M Mode;
    QStringList Read;
  };
  const TCase cases[] = {
    {TLabelSql::MySQL, M::Silent, {"select 1"}},   {TLabelSql::Firebird, M::Silent, {"select 1 from rdb$database"}},
    {TLabelSql::MSSQL, M::Silent, {"select 1"}},   {TLabelSql::MySQL, M::Stall, {"select CODE from t"}},
    {TLabelSql::MySQL, M::Deaf, longStatement},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Driver << " mode " << int(c.Mode));
    TFakeDatabaseServer server(c.Mode);
    TSqlSource source;
    // Either call may meet the limit: Silent stalls the connect, while Stall and Deaf stall the
    // read.
    EXPECT_EQ(ThrownMessage([&] {
                source.Connect(FakeSource(c.Driver, server.Port()));
                source.OpenRead(c.Read);
              }),
              KSilent);
    // A failure at either step leaves no result open.
    EXPECT_FALSE(source.IsOpen());
  }
}

// A server that sends rows without end is cut off once it has sent as much as a result may hold: the
// read is refused, saying so, within little time and memory.
TEST(SqlSourceLimits, AnEndlessResultIsRefusedWithinLittleTimeAndMemory)
{
  // Bounds of the test's own, so that the rows a flood brings before its refusal cost little also
  // under a sanitizer.
  const TShortLimits limits(100'000, 4 << 20);
  TFakeDatabaseServer server(TFakeDatabaseServer::TMode::Flood);
  TSqlSource source;
  source.Connect(FakeSource(TLabelSql::MySQL, server.Port()));
  // Peak resident memory is reset and sampled just before the read, so the difference counts only
  // what the flood costs.
  ResetPeakRss();
  const double resident = PeakRssMiB();
  const double cpu = ProcessCpuSeconds();
  EXPECT_EQ(ThrownMessage([&] { source.OpenRead({"select CODE from t"}); }),
            QString::fromUtf8("数据库查询结果超过100000行或4 MB, 已拒绝"));
  const double cpuSeconds = ProcessCpuSeconds() - cpu;
  const double peakMiB = PeakRssMiB() - resident;
  // CPU time and peak memory go into the test report as properties.
  RecordProperty("CpuSeconds", QString::number(cpuSeconds).toStdString());
  RecordProperty("PeakMiB", QString::number(peakMiB).toStdString());
  EXPECT_LT(cpuSeconds, 5.0);
  EXPECT_LT(peakMiB, 400 * KMemoryBoundFactor);
  EXPECT_FALSE(source.IsOpen());
  // More than 100,000 rows sent shows that the row limit was really reached, not that the server
  // stopped early.
  EXPECT_GT(server.RowsSent(), 100'000);
}

// A table of its own per test, so that what the source reads and writes is checked independently.
class TSqlServerTest : public ::testing::TestWithParam<TSqlTestServer> {
protected:
  void SetUp() override
  {
    const TSqlTestServer& server = GetParam();
    // A server that the test script did not start skips the test instead of failing it.
    if (!server.Started()) VANTREL_SKIP_WITHOUT_SERVICE(server.Name << " server not started");
    // FSql comes back filled with this server's connection settings, which every later connect
    // uses.
    ASSERT_NO_FATAL_FAILURE(FDb.Open(server, "VT_", FSql));
    FTable = FDb.Name();
    FSql.SqlRead = {"select ID, NAME, NOTE from " + FTable, "order by ID"};
    ASSERT_TRUE(FDb.ExecDdl("create table " + FTable + " (ID integer not null primary key, NAME varchar(40), "
                            "NOTE varchar(40))"));
    // Four rows, IDs 1 to 4, with names beyond ASCII; NOTE is left null, and it reads as an empty
    // text.
    const QStringList names = {"alpha", QString::fromUtf8("Ärger"), QString::fromUtf8("中文标签"), "Delta"};
    for (int i = 0; i < names.size(); ++i)
      FDb.Exec("insert into " + FTable + " (ID, NAME) values (?, ?)", {i + 1, names[i]});
  }

  // ColumnTagsReadTheCurrentRecordAndCountFailures points the process source at the shared
  // connection, and clearing it here ends each test with none set.
  void TearDown() override { SetProcessSqlSource(nullptr); }

  void Exec(const QString& statement, const QVariantList& values = {}) { FDb.Exec(statement, values); }
  QString Note(int id) { return FDb.Value("NOTE", id); }

  void ExpectConnectFails(TLabelSql s)
  {
    TSqlSource& source = ProcessSqlConnection();
    try {
      source.Connect(s);
      FAIL() << "connected with wrong settings";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().isEmpty());
      // The wrong password begins with the real one, so this check also catches a message that
      // quotes the wrong password.
      EXPECT_FALSE(e.Message().contains(FSql.Password)) << e.Message().toStdString();
    }
    EXPECT_FALSE(source.IsConnected());
  }

  TSqlTestTable FDb;
  TLabelSql FSql;
  QString FTable;
};

TEST_P(TSqlServerTest, ReadsMovesAndLocates)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  EXPECT_EQ(source.FieldNames(), QStringList({"ID", "NAME", "NOTE"}));
  EXPECT_EQ(source.RecordCount(), 4);
  // Opening a read puts the cursor on record 1, since record numbers start at 1.
  EXPECT_EQ(source.RecNo(), 1);
  EXPECT_EQ(source.FieldText("name"), "alpha");
  EXPECT_EQ(source.FieldText("NOTE"), "");
  source.MoveBy(2);
  EXPECT_EQ(source.FieldText("NAME"), QString::fromUtf8("中文标签"));
  EXPECT_FALSE(source.Eof());
  // Moving past the end stops at the last record, 4, and sets Eof; a negative record number clamps
  // to 1.
  source.MoveBy(5);
  EXPECT_EQ(source.RecNo(), 4);
  EXPECT_TRUE(source.Eof());
  source.SetRecNo(-3);
  EXPECT_EQ(source.RecNo(), 1);
  EXPECT_THROW(source.FieldText("MISSING"), EVantrelError);

  // Locate ignores case, also for "ä" against "Ä", and matches ID given as text; when nothing
  // matches it keeps the position.
  EXPECT_TRUE(source.Locate("name", QString::fromUtf8("äRGER")));
  EXPECT_EQ(source.RecNo(), 2);
  EXPECT_TRUE(source.Locate("ID", "4"));
  EXPECT_EQ(source.RecNo(), 4);
  EXPECT_FALSE(source.Locate("NAME", "nothing"));
  EXPECT_EQ(source.RecNo(), 4);
}

TEST_P(TSqlServerTest, RefreshKeepsTheRecordNumber)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  source.SetRecNo(3);
  Exec("insert into " + FTable + " (ID, NAME) values (5, 'echo')");
  Exec("update " + FTable + " set NOTE = 'seen' where ID = 3");
  // Refresh reads again: the new row raises the count to 5, record 3 stays current, and it shows
  // the updated NOTE.
  source.Refresh();
  EXPECT_EQ(source.RecordCount(), 5);
  EXPECT_EQ(source.RecNo(), 3);
  EXPECT_EQ(source.FieldText("NOTE"), "seen");
}

TEST_P(TSqlServerTest, WritesBackBoundValuesOfTheCurrentRecord)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  TLabelPrint doc;
  doc.LabelSql()->SqlWrite = {"update " + FTable + " set NOTE = :NAME", "where ID = :ID"};
  QStringList writeParas{"kept"};
  // SetSqlWritePara appends the write statement's parameter names, in order, after what the list
  // already holds.
  doc.SetSqlWritePara(writeParas);
  EXPECT_EQ(writeParas, QStringList({"kept", "NAME", "ID"}));
  // Dropping "kept" leaves the list as the statement's parameters, NAME then ID.
  writeParas.removeFirst();
  for (int recNo : {2, 3}) {
    source.SetRecNo(recNo);
    // Each write binds NAME and ID from the current record, so that row's NOTE receives its own
    // name.
    source.ExecWrite(writeParas);
  }
  EXPECT_EQ(Note(2), QString::fromUtf8("Ärger"));
  EXPECT_EQ(Note(3), QString::fromUtf8("中文标签"));
  // Row 1 was never current during a write, so its NOTE stays empty.
  EXPECT_EQ(Note(1), "");
}

TEST_P(TSqlServerTest, ColonsInsideLiteralsStayText)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  TLabelPrint doc;
  doc.LabelSql()->SqlWrite = {"update " + FTable + " set NOTE = ':NAME at 12:30' where ID = :ID"};
  QStringList writeParas;
  doc.SetSqlWritePara(writeParas);
  // The colons inside the quoted literal are no parameters: only ID is found, and the literal is
  // stored as written.
  EXPECT_EQ(writeParas, QStringList({"ID"}));
  source.SetRecNo(2);
  source.ExecWrite(writeParas);
  EXPECT_EQ(Note(2), ":NAME at 12:30");
}

// Each server runs the statement as the scan read it: no placeholder inside its literals or comments.
TEST_P(TSqlServerTest, PlaceholdersInLiteralsAndCommentsStayText)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  const bool mysql = GetParam().DriverID == TLabelSql::MySQL;
  // For MySQL the backslash escapes the quote, so the literal reads it's :NAME. For Firebird 'a\'
  // ends at its quote and stores a backslash, and the :NAME in the tail is a real parameter.
  const QString note = mysql ? R"('it\'s :NAME')" : R"('a\')";
  const QString tail = mysql ? "" : " and NAME = :NAME";
  TLabelPrint doc;
  doc.LabelSql()->SqlWrite = {"update " + FTable + " set NOTE = " + note + " /* :NAME */", "-- :NAME",
                              "where ID = :ID" + tail + " -- :NAME"};
  QStringList writeParas;
  doc.SetSqlWritePara(writeParas);
  EXPECT_EQ(writeParas, mysql ? QStringList({"ID"}) : QStringList({"ID", "NAME"}));
  source.SetRecNo(2);
  source.ExecWrite(writeParas);
  EXPECT_EQ(Note(2), mysql ? QString("it's :NAME") : QString("a\\"));
}

TEST_P(TSqlServerTest, ValuesThatLookLikeSqlStayValues)
{
  // The text is stored through a bound value, then written back through another; finding it
  // unchanged shows it went in as data.
  Exec("update " + FTable + " set NAME = ? where ID = 1", {"x'; drop table " + FTable + "; --"});
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  // The write command and names are given to the source directly, with no document collecting the
  // names.
  source.SetWriteCommand({"update " + FTable + " set NOTE = :NAME where ID = :ID"});
  source.ExecWrite({"NAME", "ID"});
  EXPECT_EQ(Note(1), "x'; drop table " + FTable + "; --");
}

TEST_P(TSqlServerTest, WriteParameterWithoutAColumnIsRefused)
{
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  struct TCase {
    const char* Write;
    const char* Message;
  };
  // Parameters must match a read column's name with its case, so :id and :Name are refused even
  // though ID and NAME exist. The "12:30" inside quotes is no parameter.
  for (const TCase& c : {TCase{"update T set NOTE = 'x' where ID = :id", "字段id不存在"},
                         TCase{"update T set NOTE = :NAME where ID = :ID and NAME = :Name", "字段Name不存在"},
                         TCase{"update T set NOTE = '12:30' where ID = :id", "字段id不存在"}}) {
    TLabelPrint doc;
    doc.LabelSql()->SqlWrite = {c.Write};
    QStringList writeParas;
    try {
      doc.SetSqlWritePara(writeParas);
      ADD_FAILURE() << c.Write;
    } catch (const EVantrelError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
}

TEST_P(TSqlServerTest, ColumnTagsReadTheCurrentRecordAndCountFailures)
{
  // Column tags read through the process source, here the test's shared connection.
  SetProcessSqlSource(&ProcessSqlConnection());
  TLabelPrint doc;
  *doc.LabelSql() = FSql;
  // Each [#$column$#] tag is replaced by that column of the current record, record 1 here.
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]/[#$ID$#]", false), "alpha/1");
  ProcessSqlConnection().SetRecNo(3);
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), QString::fromUtf8("中文标签"));
  // A column the query lacks is an error, as a missing data-table field is; it is no failed read.
  EXPECT_EQ(ThrownMessage([&] { doc.GetTextValue("[#$NOPE$#]", false); }), "Field 'NOPE' not found");
  EXPECT_EQ(doc.LabelSql()->FailTime, 0);

  // With the connection closed and a wrong password, the tag reads as empty and FailTime counts
  // one failure.
  ProcessSqlConnection().Disconnect();
  doc.LabelSql()->Password = "wrong";
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "");
  EXPECT_EQ(doc.LabelSql()->FailTime, 1);
  // No new connection is tried until the count is reset.
  doc.LabelSql()->Password = FSql.Password;
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "");
  // Resetting FailTime to 0 lets the next read connect again, now with the right password.
  doc.LabelSql()->FailTime = 0;
  EXPECT_EQ(doc.GetTextValue("[#$NAME$#]", false), "alpha");
}

// Decimals, 64-bit integers and floating-point values read as the database holds them, in plain
// notation; a value the driver cannot give exactly is refused, never printed rounded.
TEST_P(TSqlServerTest, NumbersReadAsTheDatabaseHoldsThem)
{
  const bool mysql = GetParam().DriverID == TLabelSql::MySQL;
  // Firebird's decimals hold at most 18 digits.
  ASSERT_TRUE(FDb.ExecDdl("create table " + FTable + "N (ID integer not null primary key, D decimal(" +
                          (mysql ? "20" : "18") + ",0), N numeric(12,4), B bigint, F double precision, "
                          "R float, M numeric(18,4))"));
  struct TRow {
    const char* Values;
    const char* D;
    const char* N;
    const char* B;
    const char* F;
    const char* R;
    const char* M;  // "!" when it cannot be read exactly
  };
  // Each row holds the inserted values, then the text expected per column. The bigint
  // 9007199254740993 keeps every digit. Doubles print without exponents, 1e-7 as 0.0000001 and
  // 3.7612345e17 as 376123450000000000, and numeric columns pad to their four places.
  const TRow rows[] = {
    {"376123450000000017, 12.3456, 9007199254740993, 1000000, 0.1, 12345678901.2345",
     "376123450000000017", "12.3456", "9007199254740993", "1000000", "0.1", "12345678901.2345"},
    {"-1, -12.3456, -9223372036854775807, 3.7612345e17, 1.5, 0",
     "-1", "-12.3456", "-9223372036854775807", "376123450000000000", "1.5", "0.0000"},
    {"0, 0.0001, 9223372036854775807, 12.3456, -2.5e-3, 12345678901234.5678",
     "0", "0.0001", "9223372036854775807", "12.3456", "-0.0025", mysql ? "12345678901234.5678" : "!"},
    {"10, 100, 1, 1e-7, 1e10, -0.5", "10", "100.0000", "1", "0.0000001", "10000000000", "-0.5000"},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    Exec(QString("insert into %1N values (%2, %3)").arg(FTable).arg(i + 1).arg(rows[i].Values));
  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead({"select D, N, B, F, R, M from " + FTable + "N order by ID"});
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Values);
    EXPECT_EQ(source.FieldText("D"), row.D);
    EXPECT_EQ(source.FieldText("N"), row.N);
    EXPECT_EQ(source.FieldText("B"), row.B);
    EXPECT_EQ(source.FieldText("F"), row.F);
    EXPECT_EQ(source.FieldText("R"), row.R);
    // Firebird's numeric(18,4) value 12345678901234.5678 has 18 digits, and the read throws this
    // message instead of giving a rounded value.
    if (QString(row.M) == "!")
      EXPECT_EQ(ThrownMessage([&] { source.FieldText("M"); }), QString::fromUtf8("数据库字段M的值无法精确读取"));
    else
      EXPECT_EQ(source.FieldText("M"), row.M);
    // Rows come in ID order, one step per expected row.
    source.MoveBy(1);
  }
  source.Disconnect();
  EXPECT_TRUE(FDb.ExecDdl("drop table " + FTable + "N"));
}

TEST_P(TSqlServerTest, FailedConnectionsNameNoSecretAndLeaveTheSourceUsable)
{
  TLabelSql wrongPort = FSql;
  // A wrong port, a wrong password and a missing database must each fail without naming the
  // password.
  wrongPort.Server = GetParam().Var("HOST") + ":1";
  ExpectConnectFails(wrongPort);
  TLabelSql wrongPassword = FSql;
  wrongPassword.Password = FSql.Password + "x";
  ExpectConnectFails(wrongPassword);
  TLabelSql unknownDatabase = FSql;
  unknownDatabase.Database = FSql.Database + "_missing";
  ExpectConnectFails(unknownDatabase);

  TSqlSource& source = ProcessSqlConnection();
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  EXPECT_EQ(source.RecordCount(), 4);
  // A failed read leaves no result open, though a read was open before it.
  EXPECT_THROW(source.OpenRead({"select * from no_such_table"}), EDatabaseError);
  EXPECT_FALSE(source.IsOpen());
}

// Real servers held to the same limits: a result of too many rows or bytes is refused, and a query
// that keeps the server silent ends at the silence limit; the source reads again afterwards.
TEST_P(TSqlServerTest, ResultsPastTheLimitsAndSilentQueriesAreRefused)
{
  // Limits of 10,000 rows and 1 << 20 bytes. On MariaDB the first read passes the row limit with
  // 10,001 rows, and the second passes the byte limit with 2,000 values of 1,000 characters each.
  const TShortLimits limits(10000, 1 << 20);
  const bool mysql = GetParam().DriverID == TLabelSql::MySQL;
  // Over 10,000 rows, and over 1 MB: MariaDB's sequences, Firebird's system table crossed with itself.
  const QStringList reads{
    mysql ? "select seq from seq_1_to_10001" : "select a.rdb$relation_id from rdb$relations a, rdb$relations b, rdb$relations c",
    mysql ? "select repeat('x', 1000) from seq_1_to_2000"
          : "select cast(rpad('x', 1000, 'x') as varchar(1000)) from rdb$relations a, rdb$relations b"};
  TSqlSource& source = ProcessSqlConnection();
  for (const QString& read : reads) {
    SCOPED_TRACE(read.toStdString());
    source.Connect(FSql);
    EXPECT_EQ(ThrownMessage([&] { source.OpenRead({read}); }), QString::fromUtf8("数据库查询结果超过10000行或1 MB, 已拒绝"));
    EXPECT_FALSE(source.IsOpen());
  }
  // Only MariaDB gets a silent query, since sleep(60) outlasts the silence limit by far.
  if (mysql) {
    source.Connect(FSql);
    EXPECT_EQ(ThrownMessage([&] { source.OpenRead({"select sleep(60)"}); }), KSilent);
  }
  // A normal read afterwards returns the four rows, so the refusals left the source able to read.
  source.Connect(FSql);
  source.OpenRead(FSql.SqlRead);
  EXPECT_EQ(source.RecordCount(), 4);
}

// Each test of the suite runs once per server and is named after the server's Name.
INSTANTIATE_TEST_SUITE_P(Servers, TSqlServerTest,
                         ::testing::Values(MariaDbServer(), FirebirdServer()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
