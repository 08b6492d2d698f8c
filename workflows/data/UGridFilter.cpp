/*
 * Holds one condition of a field, an operator and a text, tests records against it, and turns it
 * into and back from a hex text for settings. FromText returns an empty filter for any text it
 * cannot fully accept.
 */
#include "workflows/data/UGridFilter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "formats/UDataTable.h"

bool TGridFilter::Matches(const TDataTable& table, int recIndex) const
{
  const int field = TDataTable::FieldIndex(FField);
  // A filter whose field is not a table field lets every record through.
  if (field < 0) return true;
  const QString text = table.Value(recIndex, field).toString();
  switch (FOperator) {
  // Equals and NotEquals compare the value's text case-sensitively; Contains and BeginsWith ignore
  // case.
  case TOperator::Equals: return text == FValue;
  case TOperator::NotEquals: return text != FValue;
  case TOperator::Contains: return text.contains(FValue, Qt::CaseInsensitive);
  case TOperator::BeginsWith: return text.startsWith(FValue, Qt::CaseInsensitive);
  }
  return true;
}

QString TGridFilter::ToText() const
{
  if (IsEmpty()) return {};
  const QJsonObject o{{"field", FField}, {"operator", int(FOperator)}, {"value", FValue}};
  // The compact JSON is hex-encoded in upper case; an empty filter gives empty text.
  return QString::fromLatin1(QJsonDocument(o).toJson(QJsonDocument::Compact).toHex().toUpper());
}

TGridFilter TGridFilter::FromText(const QString& text)
{
  static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})*$"));
  // Only whole pairs of hex digits are accepted; anything else gives the empty filter.
  if (text.isEmpty() || !hex.match(text).hasMatch()) return {};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromHex(text.toLatin1()));
  const QJsonObject o = doc.object();
  const int op = o.value("operator").toInt(-1);
  // The field must be a table field and the operator within the enum's range, or the empty filter
  // is returned.
  if (!doc.isObject() || TDataTable::FieldIndex(o.value("field").toString()) < 0 || op < 0 || op > int(TOperator::BeginsWith))
    return {};
  TGridFilter filter;
  filter.FField = o.value("field").toString();
  filter.FOperator = TOperator(op);
  filter.FValue = o.value("value").toString();
  return filter;
}
