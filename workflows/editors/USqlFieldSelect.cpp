/*
 * Lists the column names of the SQL source's read query so one can be picked. The source is
 * process-wide and is connected and opened only when it is closed. Result returns either the bare
 * name or a "[#$...$#]" tag. The free functions reset the outputs, fill the list when a TLabelSql
 * is given, and run the picker.
 */
#include "workflows/editors/USqlFieldSelect.h"

#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UError.h"
#include "workflows/editors/UListEditor.h"

TFmSqlFieldSelect::TFmSqlFieldSelect(bool nameOnly, QWidget* parent)
  : TFmTagPicker(QStringLiteral("FmSqlFieldSelect"), parent), FNameOnly(nameOnly)
{
  Model()->SetColumns({{"NAME", QString()}});
  resize(360, 420);
  UpdateMsg();
}

void TFmSqlFieldSelect::SetSql(TLabelSql& aSql)
{
  // When the source is already open, aSql is not used, and the columns of the open query are
  // listed.
  TSqlSource& source = ProcessSqlConnection();
  try {
    if (!source.IsOpen()) {
      source.Connect(aSql);
      source.OpenRead(aSql.SqlRead);
    }
  } catch (const std::exception& e) {
    throw EVantrelError(GLangMsg(&TGLang::sMsgConnectToSqlError, QStringLiteral("无法和数据库建立连接")) +
                        QStringLiteral("\n") + QString::fromUtf8(e.what()));
  }
  Model()->Clear();
  for (const QString& name : source.FieldNames())
    Model()->Append({{"NAME", name.left(50)}});
}

QString TFmSqlFieldSelect::Result() const
{
  const QString name = Chosen("NAME");
  // Field "Qty" gives "Qty" in name-only mode and "[#$Qty$#]" otherwise.
  return FNameOnly ? name : QStringLiteral("[#$") + name + QStringLiteral("$#]");
}

void TFmSqlFieldSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("内容"), "Caption", "ActionOK", "ActionCancel");
  Model()->SetCaption("NAME", Text("FieldName", QStringLiteral("字段名称")));
}

namespace {

void SelectSqlField(TLabelSql* sql, bool nameOnly, bool& Cancelled, QString& Result, QWidget* parent)
{
  // Set before anything can throw, so a failing SetSql leaves Cancelled true and Result empty.
  Result.clear();
  Cancelled = true;
  TFmSqlFieldSelect picker(nameOnly, parent);
  if (sql)
    picker.SetSql(*sql);
  TFmTagPicker::Run(picker, Cancelled, Result);
}

} // namespace

void SelectSqlFieldName(TLabelSql* sql, bool& Cancelled, QString& Result, QWidget* parent)
{
  SelectSqlField(sql, true, Cancelled, Result, parent);
}

void SelectSqlFieldTag(TLabelSql* sql, bool& Cancelled, QString& Result, QWidget* parent)
{
  SelectSqlField(sql, false, Cancelled, Result, parent);
}
