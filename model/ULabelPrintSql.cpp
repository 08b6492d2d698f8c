/*
 * Checks a label's SQL write command against the columns its source reads, and collects the
 * command's parameter names. It uses the label's own source when one is set and the process-wide
 * one otherwise.
 */
#include "model/ULabelPrint.h"

#include "model/UGLang.h"
#include "model/UHelperPub.h"
#include "model/ULabelSql.h"
#include "model/USqlSource.h"
#include "platform/UError.h"

namespace {

QString FieldNotExistText(const QString& name)
{
  const TGLang builtIn;
  const TGLang& lang = gLang ? *gLang : builtIn;
  return lang.sMsgField + name + lang.sMsgNotExist;
}

} // namespace

TSqlSource& TLabelPrint::SqlSource() const
{
  return FSqlSource ? *FSqlSource : ProcessSqlConnection();
}

void TLabelPrint::SetSqlWritePara(QStringList& WriteParas)
{
  TSqlSource& source = SqlSource();
  const QStringList columns = source.FieldNames();
  source.SetWriteCommand(FLabelSql->SqlWrite);
  // Names match the read query's columns exactly, letter case included.
  for (const QString& name : source.WriteCommand().Names) {
    // The first unknown name throws, with earlier names already added to WriteParas.
    if (!StrInArray(name, columns)) throw EVantrelError(FieldNotExistText(name));
    WriteParas << name;
  }
}
