#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "model/USqlFieldSource.h"
#include "model/USqlRelay.h"

class QSqlDatabase;
class QSqlError;
class TLabelSql;

// A write statement whose ":name" parameters became positional marks, with the names in order
// (a name used twice is listed twice).
struct TSqlPositional {
  QString Statement;
  QStringList Names;
};

// The process's SQL data source: one connection, its read query and its write-back command. The read
// side keeps the whole result, so every driver gives a record count and moves freely; the record
// number is 1-based and 0 when the result is empty. Failures throw EDatabaseError whose texts never
// hold the password or a connection string. A server reached over the network is reached through a
// relay that bounds its time and the size of its answers; a call cut short, or a result with more
// rows or bytes than the limits, throws EDatabaseLimit naming the limit.
class TSqlSource : public TSqlFieldSource {
public:
  TSqlSource();
  ~TSqlSource() override;
  TSqlSource(const TSqlSource&) = delete;
  TSqlSource& operator=(const TSqlSource&) = delete;

  // The limits of every connection made from now on; tests shorten them.
  static const TSqlLimits& Limits();
  static void SetLimits(const TSqlLimits& limits);

  // Connection: closes what was open; values go through the connection's setters, except for SQL
  // Server, whose ODBC connection text escapes every value.
  void Connect(const TLabelSql& aSql);
  void Disconnect();
  bool IsConnected() const;
  static QString OdbcConnectString(const TLabelSql& aSql);

  // Read query: the statement is the label author's own and runs as written.
  void OpenRead(const QStringList& SqlRead);
  void CloseRead();
  bool IsOpen() const { return FOpen; }
  // Runs the statement again; the record number stays where it was, as far as the rows reach.
  void Refresh();
  int RecordCount() const { return FRowCount; }
  int RecNo() const { return FRecNo; }
  void SetRecNo(int recNo);
  void First();
  // Stops at the first and last record; moving past the last sets Eof.
  void MoveBy(int distance);
  bool Eof() const { return FEof; }

  // Columns of the current record, found by exact name first, then ignoring case; an unknown
  // column throws EVantrelError.
  QStringList FieldNames() const;
  QVariant FieldValue(const QString& name) const;
  QString FieldText(const QString& name) const;
  // Moves to the first record whose column equals the text, ignoring case; false leaves the position.
  bool Locate(const QString& FieldName, const QString& Value);

  // Write-back: values are always bound, by position in the order of the names. Placeholders inside
  // literals, quoted names and comments stay text, read as the driver's server reads them.
  static TSqlPositional ToPositional(const QStringList& SqlWrite, int DriverID);
  // Read as the connected server reads it.
  void SetWriteCommand(const QStringList& SqlWrite);
  const TSqlPositional& WriteCommand() const { return FWrite; }
  // Binds each name to the same-named column of the current record and runs the command.
  void ExecWrite(const QStringList& WriteParas);

  // SQL column tags: connects and opens on first use; failures count in FailTime and read empty.
  QString GetSqlFieldValue(TLabelSql& LabelSql, const QString& FieldName) override;

private:
  QSqlDatabase Database() const;
  int ColumnIndex(const QString& name) const;
  const QVariant& Cell(int row, int column) const;
  void FetchAll(const QString& statement);
  [[noreturn]] void ThrowError(const QSqlError& error) const;
  [[noreturn]] void ThrowTooLarge() const;

  QString FConnectionName;
  QStringList FSecrets;
  QString FReadStatement;
  QSqlRecord FColumns;
  // The result's values row by row.
  std::vector<QVariant> FCells;
  int FRowCount{0};
  bool FOpen{false};
  int FRecNo{0};
  bool FEof{true};
  TSqlPositional FWrite;
  int FDriverID{0};
  TSqlLimits FLimits;
  std::unique_ptr<TSqlRelay> FRelay;
};

// The process's one SQL source; start-up hands it to the tag engine with SetProcessSqlSource.
TSqlSource& ProcessSqlConnection();
