/*
 * Fills a tag picker with the 33 control characters, codes 0 to 31 and then 127, each shown as a
 * decimal code, a two-digit uppercase hex code and a name. The chosen row comes back as a
 * control-character tag built from its decimal code. SelectControlCharTag builds the picker on the
 * stack and runs it through the picker's shared run.
 */
#include "workflows/editors/UControlCharSelect.h"

namespace {

// Indexed by row, not by code: entries 0 to 31 name codes 0 to 31, and entry 32 names code 127.
const char* const KNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT  (TAB)",
                              "LF  (Line Feed)", "VT", "FF", "CR  (Enter)", "SO", "SI", "DLE", "DC1", "DC2",
                              "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS",
                              "US", "DEL"};

} // namespace

TFmControlCharSelect::TFmControlCharSelect(QWidget* parent) : TFmTagPicker(QStringLiteral("FmControlCharSelect"), parent)
{
  Model()->SetColumns({{"VALUE_DEC", QString()}, {"VALUE_HEX", QString()}, {"NAME", QString()}});
  for (int i = 0; i < 33; ++i) {
    // The last row, i = 32, stands for DEL, so its code is 127 and its hex is "7F"; code 9 gives
    // "09" through the zero padding.
    const int code = i < 32 ? i : 127;
    Model()->Append({{"VALUE_DEC", QString::number(code)},
                     {"VALUE_HEX", QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper()},
                     {"NAME", QString::fromLatin1(KNames[i])}});
  }
  UpdateMsg();
}

QString TFmControlCharSelect::Result() const
{
  // The row whose VALUE_DEC is 13 yields [#{13}#].
  return QStringLiteral("[#{") + Chosen("VALUE_DEC") + QStringLiteral("}#]");
}

void TFmControlCharSelect::UpdateMsg()
{
  UpdateFrameMsg(QStringLiteral("选择控制字符"));
  Model()->SetCaption("VALUE_DEC", Text("memDataVALUE_DEC", QStringLiteral("十进制")));
  Model()->SetCaption("VALUE_HEX", Text("memDataVALUE_HEX", QStringLiteral("十六进制")));
  Model()->SetCaption("NAME", Text("memDataNAME", QStringLiteral("说明")));
}

void SelectControlCharTag(bool& Cancelled, QString& Result, QWidget* parent)
{
  TFmControlCharSelect picker(parent);
  TFmTagPicker::Run(picker, Cancelled, Result);
}
