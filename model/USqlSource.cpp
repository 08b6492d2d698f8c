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
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "model/UGLang.h"
#include "model/UKnownErrors.h"
#include "model/ULabelSql.h"
#include "platform/UQuitSignals.h"

namespace {

const QString KMask = QStringLiteral("***");
// What keeping one value of a result costs besides its characters, in the bytes that the result's
// limit counts.
constexpr qint64 KBytesPerValue = 8;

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

// A Firebird database named with its server ("host:path", "host/port:path", "inet://host:port/path"):
// the server, and the database name becomes the path alone. A local file gives no server.
THostPort FirebirdServerIn(QString& database)
{
  static const QRegularExpression url(QStringLiteral("^inet[46]?://([^/:]+)(?::(\\d{1,5}))?/(.+)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  // One letter before the colon is a Windows drive.
  static const QRegularExpression classic(QStringLiteral("^([^/\\\\:]{2,})(?:/(\\d{1,5}))?:(.+)$"));
  for (const QRegularExpression* form : {&url, &classic}) {
    const QRegularExpressionMatch m = form->match(database);
    if (m.hasMatch()) {
      database = m.captured(3);
      return {m.captured(1), m.captured(2).isEmpty() ? -1 : m.captured(2).toInt()};
    }
  }
  return {};
}

// Where the driver would connect with these settings, with the database name it is then given; none
// for a database the driver reaches without a network (a local Firebird file, a named SQL Server
// instance, which only the driver finds).
std::optional<TSqlEndpoint> ServerEndpoint(const TLabelSql& aSql, QString& database)
{
  THostPort server = SplitServer(aSql.Server);
  int port = 1433;
  switch (aSql.DriverID) {
  case TLabelSql::MySQL:
    // No host, or "localhost", is the client library's local socket.
    if (server.Host.isEmpty() || server.Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
      return TSqlEndpoint{{}, {}, qEnvironmentVariable("MYSQL_UNIX_PORT", QStringLiteral("/run/mysqld/mysqld.sock"))};
    port = 3306;
    break;
  case TLabelSql::Firebird:
    if (server.Host.isEmpty())
      server = FirebirdServerIn(database);
    port = 3050;
    break;
  default:
    if (server.Host.contains(u'\\'))
      return std::nullopt;
    break;
  }
  if (server.Host.isEmpty())
    return std::nullopt;
  return TSqlEndpoint{server.Host, QString::number(server.Port >= 0 ? server.Port : port), {}};
}

// The server as the driver names it when it connects to the relay on the loopback interface.
QString RelayServer(int DriverID, quint16 port)
{
  const QChar separator = DriverID == TLabelSql::Firebird ? u'/' : DriverID == TLabelSql::MySQL ? u':' : u',';
  return QStringLiteral("127.0.0.1") + separator + QString::number(port);
}

TSqlLimits& ProcessLimits()
{
  static TSqlLimits limits;
  return limits;
}

void Configure(QSqlDatabase& db, const TLabelSql& aSql, const TSqlLimits& limits)
{
  const QString seconds = QString::number(std::max(1, limits.ConnectMs / 1000));
  if (DriverName(aSql.DriverID) == u"QODBC") {
    // The ODBC driver appends user and password to the connection text unescaped, so they go in here.
    db.setDatabaseName(TSqlSource::OdbcConnectString(aSql));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + seconds);
    return;
  }
  const THostPort server = SplitServer(aSql.Server);
  db.setHostName(server.Host);
  if (server.Port >= 0) db.setPort(server.Port);
  db.setDatabaseName(aSql.Database);
  db.setUserName(aSql.UserName);
  db.setPassword(aSql.Password);
  db.setConnectOptions(aSql.DriverID == TLabelSql::Firebird ? QStringLiteral("ISC_DPB_LC_CTYPE=UTF8")
                                                              : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + seconds);
}

QString JoinLines(const QStringList& lines)
{
  return lines.join(u'\n');
}

// A number written with an exponent ("3.7612345e17") in plain notation with the same digits; any other
// text as it is. Exponents beyond those of a double are left alone rather than spelt out.
QString PlainNumber(const QString& text)
{
  static const QRegularExpression scientific(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?[eE]([+-]?\\d{1,3})$"));
  const QRegularExpressionMatch m = scientific.match(text.trimmed());
  if (!m.hasMatch() || m.captured(2).size() + m.captured(3).size() == 0)
    return text;
  QString digits = m.captured(2) + m.captured(3);
  // Where the decimal point stands within the digits once the exponent is applied.
  qsizetype point = m.captured(2).size() + m.captured(4).toInt();
  if (point < 0) {
    digits.prepend(QString(-point, u'0'));
    point = 0;
  } else if (point > digits.size()) {
    digits.append(QString(point - digits.size(), u'0'));
  }
  QString whole = digits.left(point);
  QString fraction = digits.mid(point);
  while (whole.size() > 1 && whole.startsWith(u'0'))
    whole.remove(0, 1);
  if (whole.isEmpty())
    whole = QStringLiteral("0");
  while (fraction.endsWith(u'0'))
    fraction.chop(1);
  return m.captured(1).remove(u'+') + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

qint64 ValueSize(const QVariant& value)
{
  switch (value.typeId()) {
  case QMetaType::QString: return value.toString().size();
  case QMetaType::QByteArray: return value.toByteArray().size();
  default: return 0;
  }
}

// The shortest digits that read back as the same value, never with an exponent.
template <class TFloat> QString ShortestPlain(TFloat value)
{
  char buffer[400];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return r.ec == std::errc() ? QString::fromLatin1(buffer, r.ptr - buffer) : QString::number(double(value));
}

// How a column's value reads: the number the database holds, digit for digit. The Firebird driver
// gives scaled integers (NUMERIC, DECIMAL) as doubles with their scale as the field's precision: they
// are written with that scale, which is exact while the scaled integer fits a double's 52 bits.
QString ValueText(const QVariant& value, const QSqlField& field, bool& exact)
{
  exact = true;
  if (value.isNull())
    return QString();
  switch (value.typeId()) {
  case QMetaType::QDateTime:
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  case QMetaType::Double: {
    const double number = value.toDouble();
    const int scale = field.precision();
    if (scale > 0 && scale < 19 && std::isfinite(number)) {
      exact = std::fabs(number) * std::pow(10.0, scale) < 0x1p52;
      return QString::number(number, 'f', scale);
    }
    // A single-precision column reads with the digits a float has.
    return field.length() == 4 ? ShortestPlain(float(number)) : ShortestPlain(number);
  }
  case QMetaType::QString:
    // Numbers that a driver hands over as the server wrote them.
    return field.metaType().id() == QMetaType::Double ? PlainNumber(value.toString()) : value.toString();
  default:
    return value.toString();
  }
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

const TSqlLimits& TSqlSource::Limits()
{
  return ProcessLimits();
}

void TSqlSource::SetLimits(const TSqlLimits& limits)
{
  ProcessLimits() = limits;
}

void TSqlSource::Connect(const TLabelSql& aSql)
{
  Disconnect();
  FDriverID = aSql.DriverID;
  FLimits = Limits();
  FSecrets.clear();
  if (!aSql.Password.isEmpty()) FSecrets << aSql.Password;
  // The driver talks to the relay, which alone talks to the server.
  TLabelSql target = aSql;
  if (const std::optional<TSqlEndpoint> server = ServerEndpoint(aSql, target.Database)) {
    FRelay = std::make_unique<TSqlRelay>(*server, FLimits);
    target.Server = RelayServer(FDriverID, FRelay->Port());
  }
  if (DriverName(aSql.DriverID) == u"QODBC") FSecrets << OdbcConnectString(target);
  QSqlError error;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(DriverName(aSql.DriverID), FConnectionName);
    Configure(db, target, FLimits);
    const TSqlRelay::TCall call(FRelay.get());
    const bool opened = db.open();
    ReclaimTerminationSignals();
    if (opened) return;
    error = db.lastError();
  }
  try {
    ThrowError(error);
  } catch (...) {
    Disconnect();
    throw;
  }
}

void TSqlSource::Disconnect()
{
  CloseRead();
  FWrite = {};
  if (QSqlDatabase::contains(FConnectionName)) {
    {
      const TSqlRelay::TCall call(FRelay.get());
      Database().close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
  }
  FRelay.reset();
}

bool TSqlSource::IsConnected() const
{
  return QSqlDatabase::contains(FConnectionName) && Database().isOpen();
}

void TSqlSource::ThrowError(const QSqlError& error) const
{
  // The driver only saw its connection end; the relay knows why.
  const TSqlRelay::TCut cut = FRelay ? FRelay->Cut() : TSqlRelay::TCut::None;
  if (cut == TSqlRelay::TCut::Silent)
    throw EDatabaseLimit(LangMsg(&TGLang::sMsgSqlServerSilent).arg(FLimits.SilenceMs / 1000.0));
  if (cut == TSqlRelay::TCut::TooLarge)
    ThrowTooLarge();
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

void TSqlSource::ThrowTooLarge() const
{
  throw EDatabaseLimit(LangMsg(&TGLang::sMsgSqlResultTooLarge).arg(FLimits.MaxRows).arg(FLimits.MaxBytes >> 20));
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
  FCells.clear();
  FRowCount = 0;
  FRecNo = 0;
  FEof = true;
}

void TSqlSource::FetchAll(const QString& statement)
{
  if (!IsConnected()) ThrowError(QSqlError(QString(), QStringLiteral("not connected"), QSqlError::ConnectionError));
  const TSqlRelay::TCall call(FRelay.get());
  QSqlQuery query(Database());
  query.setForwardOnly(true);
  // Decimals as the server writes them: through a double they lose digits. The Firebird driver makes
  // any text of a scaled integer through a double, so it gives doubles, written with their scale.
  query.setNumericalPrecisionPolicy(FDriverID == TLabelSql::Firebird ? QSql::LowPrecisionDouble : QSql::HighPrecision);
  if (!query.exec(statement)) ThrowError(query.lastError());
  const QSqlRecord columns = query.record();
  std::vector<QVariant> cells;
  int rows = 0;
  // The size of the result as the relay counts what a server sends: each value's characters or bytes
  // and a little for keeping it, so that a server without a relay is held to the same bound.
  qint64 bytes = 0;
  while (query.next()) {
    if (rows == FLimits.MaxRows) ThrowTooLarge();
    for (int i = 0; i < columns.count(); ++i) {
      QVariant value = query.value(i);
      bytes += KBytesPerValue + ValueSize(value);
      cells.push_back(std::move(value));
    }
    if (bytes > FLimits.MaxBytes) ThrowTooLarge();
    ++rows;
  }
  // A MySQL result whose connection ended while it was stored reads as an empty one without an error.
  if (query.lastError().isValid() || (FRelay && FRelay->Cut() != TSqlRelay::TCut::None)) ThrowError(query.lastError());
  FColumns = columns;
  FCells.swap(cells);
  FRowCount = rows;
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
  FRecNo = FRowCount == 0 ? 0 : std::clamp(recNo, 1, FRowCount);
  FEof = FRowCount == 0;
}

void TSqlSource::First()
{
  SetRecNo(1);
}

void TSqlSource::MoveBy(int distance)
{
  if (FRowCount == 0) return;
  const qint64 target = static_cast<qint64>(FRecNo) + distance;
  SetRecNo(static_cast<int>(std::clamp<qint64>(target, 1, RecordCount())));
  FEof = target > RecordCount();
}

const QVariant& TSqlSource::Cell(int row, int column) const
{
  return FCells.at(size_t(row) * size_t(FColumns.count()) + size_t(column));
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
  return Cell(FRecNo - 1, column);
}

QString TSqlSource::FieldText(const QString& name) const
{
  const int column = ColumnIndex(name);
  bool exact = true;
  const QString text = ValueText(FieldValue(name), FColumns.field(column), exact);
  if (!exact) throw EVantrelError(LangMsg(&TGLang::sMsgSqlValueNotExact).arg(name));
  return text;
}

bool TSqlSource::Locate(const QString& FieldName, const QString& Value)
{
  const int column = ColumnIndex(FieldName);
  const QSqlField field = FColumns.field(column);
  bool exact = true;
  for (int row = 0; row < FRowCount; ++row)
    if (ValueText(Cell(row, column), field, exact).compare(Value, Qt::CaseInsensitive) == 0) {
      SetRecNo(row + 1);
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
  const TSqlRelay::TCall call(FRelay.get());
  QSqlQuery command(Database());
  if (!command.prepare(FWrite.Statement)) ThrowError(command.lastError());
  for (const QString& name : WriteParas)
    command.addBindValue(FieldValue(name));
  if (!command.exec() || (FRelay && FRelay->Cut() != TSqlRelay::TCut::None)) ThrowError(command.lastError());
}

QString TSqlSource::GetSqlFieldValue(TLabelSql& LabelSql, const QString& FieldName)
{
  if (!FOpen) {
    // After a failure no connection is tried again until the print job resets the count.
    if (LabelSql.FailTime > 0) return QString();
    try {
      Connect(LabelSql);
      OpenRead(LabelSql.SqlRead);
    } catch (const EVantrelError&) {
      ++LabelSql.FailTime;
      return QString();
    }
  }
  // A column the query does not have is an error, as a field the data table does not have is.
  ColumnIndex(FieldName);
  return FRowCount == 0 ? QString() : FieldText(FieldName);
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
