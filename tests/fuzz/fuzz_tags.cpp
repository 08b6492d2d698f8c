// Tag expansion with parameters, expressions, serials and data-table fields. The input is the text
// to expand, then after a NUL byte one definition per line:
//   P<name>=<value>                              a parameter
//   E<name>=<action>,<para A>,<para B>,<para C>  an expression
//   S<name>=<style>,<step>,<first>,<last>,<length>,<current>   a serial
//   F<n>=<value>                                 data-table field n of the one record
#include <QStringList>
#include <exception>
#include <memory>

#include "FuzzSupport.h"
#include "formats/UDataTable.h"
#include "model/ULabelExp.h"
#include "model/ULabelPara.h"
#include "model/ULabelPrint.h"
#include "model/ULabelSN.h"

namespace {

void Define(TLabelPrint& doc, TDataTable& table, const QString& line)
{
  const qsizetype eq = line.indexOf(u'=');
  // Lines without '=' or starting with it are skipped; "P=x" still passes, with an empty name.
  if (line.size() < 2 || eq < 1)
    return;
  const QString name = line.mid(1, eq - 1);
  const QString value = line.mid(eq + 1);
  // "Ee=CheckSum_Mod10,[#%p%#]" gives name e, action CheckSum_Mod10 and para A [#%p%#]; value()
  // returns empty strings for missing parts, so short lines work.
  const QStringList parts = value.split(u',');
  switch (line.at(0).unicode()) {
  case 'P':
    // A parameter takes the whole value, commas included.
    doc.Paras().push_back(std::make_unique<TLabelPara>(name, value, 0));
    break;
  case 'E': {
    auto exp = std::make_unique<TLabelExp>();
    exp->Name = name;
    exp->CacuAction = parts.value(0);
    exp->ParaA = parts.value(1);
    exp->ParaB = parts.value(2);
    exp->ParaC = parts.value(3);
    doc.ExpItems().push_back(std::move(exp));
    break;
  }
  case 'S': {
    auto sn = std::make_unique<TLabelSN>(name);
    sn->Style = parts.value(0).toInt();
    sn->ValueStep = parts.value(1).toInt();
    sn->ValueFirst = parts.value(2);
    sn->ValueLast = parts.value(3);
    // The length is held within 0 to KMaxSNLen, so a huge length from the input never reaches the
    // serial.
    sn->SNLen = std::clamp(parts.value(4).toInt(), 0, KMaxSNLen);
    sn->ValueCur = parts.value(5);
    doc.SNs().push_back(std::move(sn));
    break;
  }
  case 'F':
    // Field numbers are pinned to 1..20: F0 sets field1, F99 field20. Any other leading letter
    // matches no case and the line is ignored.
    table.SetFieldValue(QStringLiteral("field%1").arg(std::clamp(name.toInt(), 1, 20)), value);
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzInit();
  const QString input = QString::fromUtf8(FuzzBytes(data, size));
  const qsizetype nul = input.indexOf(QChar(0));
  TDataTable table;
  TLabelPrint doc;
  doc.SetDataTable(&table);
  try {
    // The one record is opened before the definitions so F lines fill it, and posted after them.
    table.Append();
    if (nul >= 0)
      for (const QString& line : input.mid(nul + 1).split(u'\n'))
        Define(doc, table, line);
    table.Post();
    // The text is what comes before the NUL, or the whole input when there is none.
    const QString text = input.left(nul < 0 ? input.size() : nul);
    doc.GetTextValue(text, false);
    doc.GetTextValue(text, true, 2);
    // Each serial is read and advanced by one after tag expansion.
    for (const auto& sn : doc.SNs()) {
      doc.GetSNValue(sn->Name);
      sn->NextValue(1);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
