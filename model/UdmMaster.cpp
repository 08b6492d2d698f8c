/*
 * Keeps print records in a SQLite file, one table per label. Table names are checked against an
 * identifier pattern and quoted before they are spliced into SQL. Column names come from one list
 * of definitions, so CreateTable, TextColumns and InsertColumns agree on both names and order.
 * GetDataCount creates a missing table and reads the day's highest serial, while SaveData binds
 * each save item to its column by name and adds the serial, the date, the time and the trigger
 * count. ProcessMaster hands out the instance given to SetProcessMaster, or else one it creates
 * itself and keeps for the process's lifetime.
 */
#include "model/UdmMaster.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

#include "model/UGLang.h"
#include "model/ULabelSaveItem.h"
#include "platform/UError.h"
#include "platform/UProgramDir.h"

namespace {

// Set by SetProcessMaster and not owned; ProcessMaster checks it on every call, so a master set
// later takes over.
TdmMaster* gMaster = nullptr;

// ("FIELD_50_", 3) gives FIELD_50_01, FIELD_50_02, FIELD_50_03.
QStringList Numbered(const QString& prefix, int count)
{
  QStringList names;
  for (int i = 1; i <= count; ++i)
    names << prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return names;
}

// 1 + 20 + 5 + 2 = 28 column definitions, each a name, one space and a type.
QStringList TextColumnDefs()
{
  QStringList defs{QStringLiteral("SN_200 varchar(200)")};
  for (const QString& name : Numbered(QStringLiteral("FIELD_50_"), 20))
    defs << name + QStringLiteral(" varchar(50)");
  for (const QString& name : Numbered(QStringLiteral("FIELD_200_"), 5))
    defs << name + QStringLiteral(" varchar(200)");
  for (const QString& name : Numbered(QStringLiteral("FIELD_500_"), 2))
    defs << name + QStringLiteral(" varchar(500)");
  return defs;
}

[[noreturn]] void ThrowSqlError(const QSqlQuery& query)
{
  throw EVantrelError(query.lastError().text());
}

} // namespace

// A fresh UUID in the connection name lets several instances, even on the same file, coexist in
// Qt's registry of named connections.
TdmMaster::TdmMaster(const QString& dbPath)
  : FConnectionName(QStringLiteral("data.db3-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
  db.setDatabaseName(dbPath);
  if (!db.open())
    throw EVantrelError(db.lastError().text());
}

TdmMaster::~TdmMaster()
{
  QSqlDatabase::database(FConnectionName, false).close();
  QSqlDatabase::removeDatabase(FConnectionName);
}

void TdmMaster::CheckTableName(const QString& tbName)
{
  // "Label_01" passes; "1abc" and "a-b" throw before any SQL is built.
  static const QRegularExpression KIdentifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!KIdentifier.match(tbName).hasMatch())
    throw EVantrelError(LangMsg(&TGLang::sMsgSaveTableNameInvalid) + tbName);
}

QString TdmMaster::QuotedTableName(const QString& tbName)
{
  CheckTableName(tbName);
  return u'"' + tbName + u'"';
}

const QStringList& TdmMaster::TextColumns()
{
  // Built once on first call; the name is the text before the first space, e.g. "SN_200
  // varchar(200)" gives "SN_200".
  static const QStringList columns = [] {
    QStringList names;
    for (const QString& def : TextColumnDefs())
      names << def.section(u' ', 0, 0);
    return names;
  }();
  return columns;
}

const QStringList& TdmMaster::InsertColumns()
{
  // The 28 text columns plus five more, 33 in all; the order here fixes the order of the VALUES
  // placeholders.
  static const QStringList columns = [] {
    QStringList names = TextColumns();
    names << QStringLiteral("USER_NAME") << QStringLiteral("LABEL_DATE") << QStringLiteral("LABEL_SN")
          << QStringLiteral("PRINT_TIME") << QStringLiteral("TRIGGER_CNT");
    return names;
  }();
  return columns;
}

bool TdmMaster::IsTableExist(const QString& tbName)
{
  QSqlQuery query(QSqlDatabase::database(FConnectionName));
  // The name is bound as a parameter, so no quoting is needed for this lookup.
  query.prepare(QStringLiteral("SELECT count(*) cnt FROM sqlite_master WHERE type = 'table' AND name = :TB_NAME"));
  query.bindValue(QStringLiteral(":TB_NAME"), tbName);
  if (!query.exec() || !query.next())
    ThrowSqlError(query);
  return query.value(0).toInt() > 0;
}

void TdmMaster::CreateTable(const QString& tbName)
{
  // ID is left out of every insert: as the single Integer primary key it is an alias of SQLite's
  // rowid and is filled automatically.
  const QString statement = QStringLiteral("CREATE TABLE %1 (ID Integer NOT NULL, %2, USER_NAME Varchar(50), "
                                           "LABEL_SN Bigint, LABEL_DATE varchar(20), PRINT_TIME varchar(20), "
                                           "TRIGGER_CNT Smallint, PRIMARY KEY (ID), UNIQUE (SN_200))")
                              .arg(QuotedTableName(tbName), TextColumnDefs().join(QStringLiteral(", ")));
  QSqlQuery query(QSqlDatabase::database(FConnectionName));
  if (!query.exec(statement))
    ThrowSqlError(query);
}

void TdmMaster::SaveData(const QString& tbName, const std::vector<std::unique_ptr<TLabelSaveItem>>& listSaveItems,
                         const QDate& label_date, int nTriggerCnt, int64_t label_sn)
{
  const QStringList& columns = InsertColumns();
  QSqlQuery query(QSqlDatabase::database(FConnectionName));
  // The placeholders come from joining with ", :" after a leading ":", giving "(:SN_200,
  // :FIELD_50_01, …)".
  query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                  .arg(QuotedTableName(tbName), columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
  // Unset parameters insert NULL, so rows without an SN_200 never collide.
  for (const QString& column : columns)
    query.bindValue(u':' + column, QVariant(QMetaType::fromType<QString>()));
  // Items match columns case-insensitively and are bound by the column's own spelling; a later
  // item of the same name overwrites an earlier one.
  for (const auto& item : listSaveItems) {
    const auto column = std::find_if(columns.begin(), columns.end(), [&item](const QString& c) {
      return c.compare(item->FieldName, Qt::CaseInsensitive) == 0;
    });
    if (column == columns.end())
      throw EVantrelError(QStringLiteral("Parameter [%1] not found").arg(item->FieldName));
    query.bindValue(u':' + *column, item->Value);
  }
  // Bound after the items, so these four columns always take the arguments' values even when an
  // item names them.
  query.bindValue(QStringLiteral(":LABEL_SN"), static_cast<qlonglong>(label_sn));
  query.bindValue(QStringLiteral(":LABEL_DATE"), label_date.toString(QStringLiteral("yyyy-MM-dd")));
  query.bindValue(QStringLiteral(":PRINT_TIME"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  // Cut to 16 bits for the Smallint column: 40000 is stored as -25536.
  query.bindValue(QStringLiteral(":TRIGGER_CNT"), static_cast<int>(static_cast<int16_t>(nTriggerCnt)));
  if (!query.exec())
    ThrowSqlError(query);
}

int64_t TdmMaster::GetDataCount(const QString& tbName, const QString& sDate)
{
  if (tbName.isEmpty())
    return 0;
  if (!IsTableExist(tbName))
    CreateTable(tbName);
  // The date text is compared as it is stored; a CAST to date would compare the year alone in SQLite.
  QSqlQuery query(QSqlDatabase::database(FConnectionName));
  query.prepare(QStringLiteral("SELECT MAX(LABEL_SN) LABEL_SN FROM %1 WHERE LABEL_DATE = :P_T").arg(QuotedTableName(tbName)));
  query.bindValue(QStringLiteral(":P_T"), sDate);
  if (!query.exec() || !query.next())
    ThrowSqlError(query);
  // MAX over no rows yields NULL, which toLongLong turns into 0.
  return query.value(0).toLongLong();
}

// The owned instance is made once, on the first call while no master is set, and lives until the
// process ends.
TdmMaster& ProcessMaster()
{
  static std::unique_ptr<TdmMaster> own;
  if (gMaster)
    return *gMaster;
  if (!own)
    own = std::make_unique<TdmMaster>(ProgramFile(QStringLiteral("data.db3")));
  return *own;
}

void SetProcessMaster(TdmMaster* master)
{
  gMaster = master;
}
