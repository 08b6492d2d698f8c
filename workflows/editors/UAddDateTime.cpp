/*
 * Offers the date and time format codes for a date tag, each shown with its value for the current
 * time, and turns the chosen code into "[#@code@#]".
 */
#include "workflows/editors/UAddDateTime.h"

#include "model/UDateFormat.h"

const QStringList& TFmAddDateTime::Formats()
{
  // Row order follows this list; it is built once and shared.
  static const QStringList formats{
    "yyyymmdd", "mmddyyyy",  "ddmmyyyy", "yymmdd", "mmddyy",    "ddmmyy",    "mmdd",
    "ddmm",     "hhnnss",    "hhnn",     "yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd", "hh:nn:ss",
    "hh:nn",    "week",      "y",        "ma",     "da",        "da_34",     "dayofweek",
    "dayofyear", "date_cnt_20170101_36", "yy", "hex_year", "hex_day", "m_AL"};
  return formats;
}

TFmAddDateTime::TFmAddDateTime(QWidget* parent) : TFmTagPicker(QStringLiteral("FmAddDateTime"), parent)
{
  Model()->SetColumns({{"NAME", QString()}, {"VALUE", QString()}, {"REMARK", QString()}});
  QStringList remarks;
  // One empty remark per format, so remarks[i] below exists for every row.
  for (int i = 0; i < Formats().size(); ++i)
    remarks << QString();
  ReplaceByItems(remarks);
  // Read once, so every row shows the same instant.
  const QDateTime now = NowDateTime();
  for (int i = 0; i < Formats().size(); ++i)
    Model()->Append({{"NAME", Formats()[i]}, {"VALUE", FormatDateCode(Formats()[i], now)}, {"REMARK", remarks[i]}});
  UpdateMsg();
}

QString TFmAddDateTime::Result() const
{
  // Choosing "yymmdd" gives "[#@yymmdd@#]".
  return QStringLiteral("[#@") + Chosen("NAME") + QStringLiteral("@#]");
}

void TFmAddDateTime::UpdateMsg()
{
  // Built-in caption; the column captions follow, each through Text with its built-in fallback.
  UpdateFrameMsg(QStringLiteral("增加日期时间"));
  Model()->SetCaption("NAME", Text("FORMAT", QStringLiteral("格式")));
  Model()->SetCaption("VALUE", Text("VALUE", QStringLiteral("当前值")));
  Model()->SetCaption("REMARK", Text("REMARK", QStringLiteral("说明")));
}

void SelectDateTimeTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmAddDateTime picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
