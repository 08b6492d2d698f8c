/*
 * Collects the names of expressions referred to inside texts, directly or through other
 * expressions, fills parameters from a name and value record, and runs the label's check items.
 */
#include "model/ULabelPrint.h"

#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"

// Works inner-first: it finds the first close marker, takes the nearest open marker before it,
// records the name between them and removes that span, repeating until none is left. For
// "[#?a[#?b?#]?#]" it takes b, then a. Blank names and names already listed are skipped.
void TLabelPrint::GetSonExps(const QString& sTxt, QStringList& listExp) const
{
  QString s = sTxt;
  for (;;) {
    const qsizetype close = s.indexOf(QStringLiteral("?#]"));
    if (close < 0)
      return;
    const qsizetype open = s.lastIndexOf(QStringLiteral("[#?"), close);
    if (open < 0)
      return;
    const QString name = s.mid(open + 3, std::max<qsizetype>(0, close - open - 3));
    if (!name.trimmed().isEmpty() && !listExp.contains(name))
      listExp << name;
    s.remove(open, close + 3 - open);
  }
}

void TLabelPrint::GetSonExpsFromExp(const QString& sExp, QStringList& listExp) const
{
  for (const auto& exp : FExpItems)
    if (exp->Name == sExp) {
      GetSonExps(exp->ParaA, listExp);
      GetSonExps(exp->ParaB, listExp);
      GetSonExps(exp->ParaC, listExp);
    }
}

void TLabelPrint::GetSonExpsFromSon(const QStringList& listSons, QStringList& listExp) const
{
  // Adds the stored semicolon-separated SonExps of each named expression, without repeats; empty
  // parts are dropped.
  for (const QString& son : listSons)
    for (const auto& exp : FExpItems)
      if (exp->Name == son)
        for (const QString& name : exp->SonExps.split(u';', Qt::SkipEmptyParts))
          if (!listExp.contains(name))
            listExp << name;
}

void TLabelPrint::ParseParaJson(const TParaRecord& jo)
{
  for (const auto& [name, value] : jo)
    SetParaValue(name, value);
}

bool TLabelPrint::CheckValues(QString& sErr) const
{
  // Stops at the first failing check; sErr holds what that check wrote, and stays empty when all
  // pass.
  sErr.clear();
  for (const auto& check : FCheckItems)
    if (!check->DoCheck(sErr))
      return false;
  return true;
}
