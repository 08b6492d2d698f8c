#include "model/ULabelPrint.h"

#include <QJsonObject>
#include <QJsonValue>

#include "model/ULabelCheck.h"
#include "model/ULabelExp.h"

namespace {

// A member's value as parameter text; integers go through 64-bit integers, never through double.
QString JsonScalarText(const QJsonValue& value)
{
  if (value.isString())
    return value.toString();
  if (value.isBool())
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  const QVariant number = value.toVariant();
  if (number.typeId() == QMetaType::LongLong)
    return QString::number(number.toLongLong());
  return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace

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
  for (const QString& son : listSons)
    for (const auto& exp : FExpItems)
      if (exp->Name == son)
        for (const QString& name : exp->SonExps.split(u';', Qt::SkipEmptyParts))
          if (!listExp.contains(name))
            listExp << name;
}

void TLabelPrint::ParseParaJson(const QJsonValue& jo)
{
  if (!jo.isObject())
    return;
  const QJsonObject object = jo.toObject();
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it->isString() || it->isDouble() || it->isBool())
      SetParaValue(it.key(), JsonScalarText(*it));
}

bool TLabelPrint::CheckValues(QString& sErr) const
{
  sErr.clear();
  for (const auto& check : FCheckItems)
    if (!check->DoCheck(sErr))
      return false;
  return true;
}
