#include "model/USqlSource.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <memory>

#include "model/UKnownErrors.h"
#include "model/ULabelSql.h"
#include "platform/UQuitSignals.h"

namespace {

const QString KMask = QStringLiteral("***");

struct THostPort {
  QString Host;
  int Port{-1};
};

// "host", "host:port", "host/port" (Firebird's form) or "host,port" (SQL Server's form).
THostPort SplitServer(const QString& server)
{
  static const QRegularExpression withPort(QStringLiteral("^([^:/,]+)[:/,](\\d{1,5})$"));
  const QString s = server.trimmed();
  const QRegularExpressionMatch m = withPort.match(s);
  if (!m.hasMatch()) return {s, -1};
  return {m.captured(1), m.captured(2).toInt()};
}

// An ODBC attribute value that could end the attribute or open another one is braced, "}" doubled.
QString OdbcValue(const QString& value)
{
  static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
  if (!value.contains(special)) return value;
  QString escaped = value;
  return u'{' + escaped.replace(u'}', QStringLiteral("}}")) + u'}';
}

QString DriverName(int DriverID)
{
  switch (DriverID) {
  case TLabelSql::Firebird: return QStringLiteral("QIBASE");
  case TLabelSql::MySQL: return QStringLiteral("QMYSQL");
  default: return QStringLiteral("QODBC");
  }
}

void Configure(QSqlDatabase& db, const TLabelSql& aSql)
{
  if (DriverName(aSql.DriverID) == u"QODBC") {
    // The ODBC driver appends user and password to the connection text unescaped, so they go in here.
    db.setDatabaseName(TSqlSource::OdbcConnectString(aSql));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
    return;
  }
  const THostPort server = SplitServer(aSql.Server);
  db.setHostName(server.Host);
  if (server.Port >= 0) db.setPort(server.Port);
  db.setDatabaseName(aSql.Database);
  db.setUserName(aSql.UserName);
  db.setPassword(aSql.Password);
  db.setConnectOptions(aSql.DriverID == TLabelSql::Firebird ? QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")
                                                              : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
}

QString JoinLines(const QStringList& lines)
{
  return lines.join(u'\n');
}

QString ValueText(const QVariant& value)
{
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  return value.toString();
}

} // namespace

TSqlSource::TSqlSource()
{
  static std::atomic<int> counter{0};
  FConnectionName = QStringLiteral("VantrelSqlSource%1").arg(++counter);
}

TSqlSource::~TSqlSource()
{
  Disconnect();
}

QSqlDatabase TSqlSource::Database() const
{
  return QSqlDatabase::database(FConnectionName, false);
}

QString TSqlSource::OdbcConnectString(const TLabelSql& aSql)
{
  const THostPort server = SplitServer(aSql.Server);
  QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=") + OdbcValue(server.Host);
  if (server.Port >= 0) s += QStringLiteral(";PORT=") + QString::number(server.Port);
  s += QStringLiteral(";DATABASE=") + OdbcValue(aSql.Database);
  s += QStringLiteral(";UID=") + OdbcValue(aSql.UserName);
  s += QStringLiteral(";PWD=") + OdbcValue(aSql.Password);
  return s + QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
}

void TSqlSource::Connect(const TLabelSql& aSql)
{
  Disconnect();
  FDriverID = aSql.DriverID;
  FSecrets.clear();
  if (!aSql.Password.isEmpty()) FSecrets << aSql.Password;
  if (DriverName(aSql.DriverID) == u"QODBC") FSecrets << OdbcConnectString(aSql);
  QSqlError error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(DriverName(aSql.DriverID), FConnectionName);
    Configure(db, aSql);
    const bool opened = db.open();
    ReclaimTerminationSignals();
    if (opened) return;
    error = db.lastError();
  }
  Disconnect();
  ThrowError(error);
}

void TSqlSource::Disconnect()
{
  CloseRead();
  FWrite = {};
  if (!QSqlDatabase::contains(FConnectionName)) return;
  Database().close();
  QSqlDatabase::removeDatabase(FConnectionName);
}

bool TSqlSource::IsConnected() const
{
  return QSqlDatabase::contains(FConnectionName) && Database().isOpen();
}

void TSqlSource::ThrowError(const QSqlError& error) const
{
  QString driverText = error.driverText();
  QString databaseText = error.databaseText();
  // Longest first, so a password inside the connection text cannot leave a piece of it behind.
  QStringList secrets = FSecrets;
  std::sort(secrets.begin(), secrets.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (const QString& secret : secrets) {
    driverText.replace(secret, KMask);
    databaseText.replace(secret, KMask);
  }
  throw EDatabaseError(QSqlError(driverText, databaseText, error.type(), error.nativeErrorCode()));
}

void TSqlSource::OpenRead(const QStringList& SqlRead)
{
  CloseRead();
  FetchAll(JoinLines(SqlRead));
  FReadStatement = JoinLines(SqlRead);
  FOpen = true;
  First();
}

void TSqlSource::CloseRead()
{
  FOpen = false;
  FReadStatement.clear();
  FColumns = QSqlRecord();
  FRows.clear();
  FRecNo = 0;
  FEof = true;
}

void TSqlSource::FetchAll(const QString& statement)
{
  if (!IsConnected()) ThrowError(QSqlError(QString(), QStringLiteral("not connected"), QSqlError::ConnectionError));
  QSqlQuery query(Database());
  query.setForwardOnly(true);
  if (!query.exec(statement)) ThrowError(query.lastError());
  FColumns = query.record();
  FRows.clear();
  while (query.next()) {
    QList<QVariant> row;
    row.reserve(FColumns.count());
    for (int i = 0; i < FColumns.count(); ++i)
      row << query.value(i);
    FRows.push_back(std::move(row));
  }
  if (query.lastError().isValid()) ThrowError(query.lastError());
}

void TSqlSource::Refresh()
{
  if (!FOpen) return;
  const int recNo = FRecNo;
  FetchAll(FReadStatement);
  SetRecNo(recNo);
}

void TSqlSource::SetRecNo(int recNo)
{
  FRecNo = FRows.empty() ? 0 : std::clamp(recNo, 1, RecordCount());
  FEof = FRows.empty();
}

void TSqlSource::First()
{
  SetRecNo(1);
}

void TSqlSource::MoveBy(int distance)
{
  if (FRows.empty()) return;
  const qint64 target = static_cast<qint64>(FRecNo) + distance;
  SetRecNo(static_cast<int>(std::clamp<qint64>(target, 1, RecordCount())));
  FEof = target > RecordCount();
}

QStringList TSqlSource::FieldNames() const
{
  QStringList names;
  for (int i = 0; i < FColumns.count(); ++i)
    names << FColumns.fieldName(i);
  return names;
}

int TSqlSource::ColumnIndex(const QString& name) const
{
  const QStringList names = FieldNames();
  int index = static_cast<int>(names.indexOf(name));
  if (index < 0)
    for (int i = 0; i < names.size() && index < 0; ++i)
      if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) index = i;
  if (index < 0) throw EVantrelError(QStringLiteral("Field '%1' not found").arg(name));
  return index;
}

QVariant TSqlSource::FieldValue(const QString& name) const
{
  const int column = ColumnIndex(name);
  if (FRecNo < 1) return QVariant(FColumns.field(column).metaType());
  return FRows.at(static_cast<size_t>(FRecNo - 1)).at(column);
}

QString TSqlSource::FieldText(const QString& name) const
{
  return ValueText(FieldValue(name));
}

bool TSqlSource::Locate(const QString& FieldName, const QString& Value)
{
  const int column = ColumnIndex(FieldName);
  for (size_t i = 0; i < FRows.size(); ++i)
    if (ValueText(FRows[i].at(column)).compare(Value, Qt::CaseInsensitive) == 0) {
      SetRecNo(static_cast<int>(i) + 1);
      return true;
    }
  return false;
}

namespace {

bool IsParamChar(QChar c)
{
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The end of a quoted literal or name that opens at `at`: a doubled quote stays inside, and so does a
// quote after a backslash where the server reads backslash escapes. A quote left open runs to the end.
qsizetype QuotedEnd(QStringView text, qsizetype at, bool backslashEscapes)
{
  const QChar quote = text[at];
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    if (backslashEscapes && text[i] == u'\\') {
      ++i;
    } else if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) ++i;
      else return i + 1;
    }
  }
  return text.size();
}

qsizetype LineEnd(QStringView text, qsizetype from)
{
  while (from < text.size() && text[from] != u'\n' && text[from] != u'\r') ++from;
  return from;
}

// A stretch of the statement where no placeholder can stand.
struct TSkipped {
  qsizetype End;
  bool Comment;
};

// The literal or comment that starts at `at`, ending at `at` when none does. MariaDB reads backslash
// escapes, backquoted names, "#" comments and "--" comments only before a blank or a control
// character; its "/*!" comments are statements and are read as such. Firebird and SQL Server take a
// backslash as text and "--" as a comment anywhere.
TSkipped Skipped(QStringView text, qsizetype at, bool mysql)
{
  const QChar c = text[at];
  const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
  if (c == u'\'' || c == u'"' || (mysql && c == u'`')) return {QuotedEnd(text, at, mysql && c != u'`'), false};
  if (mysql && c == u'#') return {LineEnd(text, at), true};
  if (c == u'-' && next == u'-') {
    const QChar after = at + 2 < text.size() ? text[at + 2] : QChar(u' ');
    if (!mysql || after.isSpace() || after.unicode() < 0x20) return {LineEnd(text, at), true};
  }
  if (c == u'/' && next == u'*' && !(mysql && at + 2 < text.size() && text[at + 2] == u'!')) {
    const qsizetype close = text.indexOf(u"*/", at + 2);
    return {close < 0 ? text.size() : close + 2, true};
  }
  return {at, false};
}

// A literal as the database layer reads the statement once more for its own ":name" marks: it knows
// neither backslash escapes nor comments. An escaped quote becomes the doubled quote that the server
// reads the same way.
QString PortableLiteral(QStringView literal, bool mysql)
{
  if (!mysql || literal.isEmpty() || literal[0] == u'`') return literal.toString();
  const QChar quote = literal[0];
  QString result;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    if (literal[i] == u'\\' && i + 1 < literal.size()) {
      ++i;
      result += literal[i] == quote ? quote : QChar(u'\\');
    }
    result += literal[i];
  }
  return result;
}

} // namespace

TSqlPositional TSqlSource::ToPositional(const QStringList& SqlWrite, int DriverID)
{
  // A colon and ASCII word characters outside quoted literals, quoted names and comments: a time such
  // as '12:30' inside a literal stays text. Comments are dropped from the statement, since the
  // database layer would take a ":name" inside one for a mark of its own.
  const bool mysql = DriverID == TLabelSql::MySQL;
  TSqlPositional result;
  const QString joined = JoinLines(SqlWrite);
  const QStringView text(joined);
  qsizetype from = 0;
  for (qsizetype i = 0; i < text.size();) {
    const TSkipped skipped = Skipped(text, i, mysql);
    if (skipped.End > i) {
      result.Statement += text.mid(from, i - from);
      result.Statement += skipped.Comment ? QString(u' ') : PortableLiteral(text.mid(i, skipped.End - i), mysql);
      i = from = skipped.End;
      continue;
    }
    qsizetype end = i + 1;
    if (text[i] == u':')
      while (end < text.size() && IsParamChar(text[end])) ++end;
    if (end > i + 1) {
      result.Statement += text.mid(from, i - from);
      result.Statement += u'?';
      result.Names << text.mid(i + 1, end - i - 1).toString();
      from = end;
    }
    i = end;
  }
  result.Statement += text.mid(from);
  return result;
}

void TSqlSource::SetWriteCommand(const QStringList& SqlWrite)
{
  FWrite = ToPositional(SqlWrite, FDriverID);
}

void TSqlSource::ExecWrite(const QStringList& WriteParas)
{
  if (!IsConnected()) ThrowError(QSqlError(QString(), QStringLiteral("not connected"), QSqlError::ConnectionError));
  QSqlQuery command(Database());
  if (!command.prepare(FWrite.Statement)) ThrowError(command.lastError());
  for (const QString& name : WriteParas)
    command.addBindValue(FieldValue(name));
  if (!command.exec()) ThrowError(command.lastError());
}

QString TSqlSource::GetSqlFieldValue(TLabelSql& LabelSql, const QString& FieldName)
{
  try {
    if (!FOpen) {
      // After a failure no connection is tried again until the print job resets the count.
      if (LabelSql.FailTime > 0) return QString();
      Connect(LabelSql);
      OpenRead(LabelSql.SqlRead);
    }
    return FRows.empty() ? QString() : FieldText(FieldName);
  } catch (const std::exception&) {
    ++LabelSql.FailTime;
    return QString();
  }
}

namespace {

std::unique_ptr<TSqlSource>& ProcessSqlHolder()
{
  static std::unique_ptr<TSqlSource> holder;
  return holder;
}

// The connection closes with the application, while the database drivers are still there.
void FreeProcessSql()
{
  if (ProcessSqlSource() == ProcessSqlHolder().get()) SetProcessSqlSource(nullptr);
  ProcessSqlHolder().reset();
}

} // namespace

TSqlSource& ProcessSqlConnection()
{
  if (!ProcessSqlHolder()) {
    ProcessSqlHolder() = std::make_unique<TSqlSource>();
    qAddPostRoutine(FreeProcessSql);
  }
  return *ProcessSqlHolder();
}
