/*
 * Keeps the settings database "kolo.db3" from the program folder open under a connection name
 * unique to each object, through which connLite, the grid-layout queries and the inserts into
 * "tb1" all run. The constructor opens that connection, hooks record moves of the data table to a
 * refresh that runs on the application's thread, reopens the data table, re-reads the shared rows
 * and picks the current cursor. The destructor undoes the hookups before it closes and unregisters
 * the connection. UpdateMsg rebuilds the field and layout labels from the language texts, with
 * built-in texts as fallback.
 */
#include "model/UdmBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QThread>

#include "model/UGLang.h"
#include "model/UKnownErrors.h"
#include "platform/UBoundedRead.h"
#include "platform/UProgramDir.h"

TdmBar* gDmBar = nullptr;

namespace {

// Paired by index with KLayoutKeys; UpdateMsg walks both together, so the two lists must keep the
// same length and order.
const QStringList KLayoutKeys{"COL_NAME2", "COL_CAPTION", "IS_VISIBLE", "SHOW_WIDTH"};
const QStringList KLayoutBuiltIn{"列名", "标题", "显示", "显示宽度"};

// Prepares, binds each map entry as ":" plus its key (e.g. {"GRID_NAME", "Main"} binds
// ":GRID_NAME") and runs; a failure at either step throws EDatabaseError with the driver's error.
QSqlQuery Exec(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {})
{
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) throw EDatabaseError(q.lastError());
  for (auto it = params.begin(); it != params.end(); ++it)
    q.bindValue(":" + it.key(), it.value());
  if (!q.exec()) throw EDatabaseError(q.lastError());
  return q;
}

// The owner's address makes the name unique per live object, e.g. "kolo" at address 4096 gives
// "vantrel_kolo_4096"; qrData_A gets the same name as FLiteName.
QString ConnectionName(const QString& what, const void* owner)
{
  return QStringLiteral("vantrel_%1_%2").arg(what).arg(quintptr(owner));
}

} // namespace

TdmBar::TdmBar(bool shareData)
  : qrData(ProcessDataTable()), qrData_A(ConnectionName("kolo", this)), FLiteName(ConnectionName("kolo", this))
{
  const QString file = ProgramFile("kolo.db3");
  QSqlDatabase lite = QSqlDatabase::addDatabase("QSQLITE", FLiteName);
  lite.setDatabaseName(file);
  // Checked before open because SQLite would otherwise create an empty file in its place.
  if (!QFile::exists(file)) throw EDatabaseError(QSqlError("", "unable to open database file: " + file));
  if (!lite.open()) throw EDatabaseError(lite.lastError());
  // The lambda captures this, which is why the destructor clears it before the object goes away.
  qrData.SetOnAfterScroll([this] { qrDataAfterScroll(); });
  qrData.Reopen();
  OpenSharedRows();
  // With shareData the shared rows of "tb1" become the current cursor, else the data table itself.
  qrS = shareData ? static_cast<TRecordCursor*>(&qrData_A) : &qrData;
  SetProcessDataSet(qrS);
  UpdateMsg();
}

TdmBar::~TdmBar()
{
  // Both hookups are undone before the connection is closed, so no callback or data-set user
  // reaches a closed or freed object.
  SetProcessDataSet(nullptr);
  qrData.SetOnAfterScroll(nullptr);
  // Passing false looks the connection up without reopening it.
  QSqlDatabase::database(FLiteName, false).close();
  QSqlDatabase::removeDatabase(FLiteName);
}

QSqlDatabase TdmBar::connLite() const
{
  return QSqlDatabase::database(FLiteName, false);
}

void TdmBar::OpenSharedRows()
{
  qrData_A.Refresh();
}

QSqlQuery TdmBar::qrShow(const QString& gridName) const
{
  QSqlQuery q(connLite());
  q.prepare("select * from ShowSetting where GRID_NAME = :GRID_NAME order by SHOW_IDX ASC");
  q.bindValue(":GRID_NAME", gridName);
  if (!q.exec()) throw EDatabaseError(q.lastError());
  return q;
}

void TdmBar::cmdShowDef(const QString& gridName) const
{
  Exec(connLite(), "delete from ShowSetting where GRID_NAME = :GRID_NAME;", {{"GRID_NAME", gridName}});
}

void TdmBar::cmdGenData(const QString& tableName, const QString& fieldName, const QString& value) const
{
  QSqlQuery q = cmdGenDataQuery(tableName, fieldName);
  q.bindValue(QStringLiteral(":v1"), value);
  if (!q.exec()) throw EDatabaseError(q.lastError());
}

QSqlQuery TdmBar::cmdGenDataQuery(const QString& tableName, const QString& fieldName) const
{
  // Names come from label files: only the data table's own are spliced, and then quoted.
  if (tableName.compare("tb1", Qt::CaseInsensitive) != 0 || TDataTable::FieldIndex(fieldName) < 0)
    throw EVantrelError(QStringLiteral("Unknown table or field: %1.%2").arg(tableName, fieldName));
  // The name spliced is the table's own defined spelling, not the caller's text.
  const QString field = TDataTable::FieldDefs()[size_t(TDataTable::FieldIndex(fieldName))].Name;
  QSqlQuery q(connLite());
  if (!q.prepare(QStringLiteral("insert into \"tb1\"(\"%1\") values(:v1)").arg(field))) throw EDatabaseError(q.lastError());
  return q;
}

void TdmBar::UpdateMsg()
{
  // Without a language object, every label is its built-in text.
  auto text = [](const QString& key, const QString& builtIn) {
    return gLang ? gLang->Text("DmBar", key, builtIn) : builtIn;
  };
  FieldLabels.clear();
  FieldLabels << text("ID", "序号");
  // FieldLabels ends up with 23 entries: ID, Field1 to Field20 (e.g. "字段" plus "3"), PrintCnt and
  // PrintTime.
  for (int i = 1; i <= 20; ++i)
    FieldLabels << text("Field", "字段") + QString::number(i);
  FieldLabels << text("PrintCnt", "打印次数") << text("PrintTime", "打印时间");
  LayoutLabels.clear();
  for (int i = 0; i < KLayoutKeys.size(); ++i)
    LayoutLabels << text(KLayoutKeys[i], KLayoutBuiltIn[i]);
}

void TdmBar::qrDataAfterScroll() const
{
  if (!OnRefreshValues) return;
  QCoreApplication* app = QCoreApplication::instance();
  // Already on the application's thread, or with no application, the handler is called directly; a
  // blocking queued call from that same thread would wait on itself.
  if (!app || QThread::currentThread() == app->thread())
    OnRefreshValues();
  else
    QMetaObject::invokeMethod(app, OnRefreshValues, Qt::BlockingQueuedConnection);
}

QStringList TdmBar::SVGIconImageList(int n)
{
  if (n < 1 || n > 22)
    return {};
  // n is zero-padded to two digits, so 7 reads "ImageStore/07".
  const QDir folder(ProgramFile(QStringLiteral("ImageStore/%1").arg(n, 2, 10, QChar('0'))));
  QStringList texts;
  for (const QString& name : folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
    // The shipped drawings are a few kilobytes each.
    constexpr qsizetype KMaxIcon = qsizetype(4) << 20;
    // A file that is missing, not a plain file or over 4 MiB is left out without any error.
    const TFileRead file = ReadRegularFile(folder.filePath(name), KMaxIcon);
    if (file.Ok())
      texts << QString::fromUtf8(file.Bytes);
  }
  return texts;
}
