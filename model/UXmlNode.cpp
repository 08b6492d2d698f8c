/*
 * Reads and writes the values of TXmlNode as child elements keyed by name, found
 * case-insensitively by FindChild, where the first match wins. Single-value setters reuse that
 * child or create one. List setters append one child per item, so writing the same list twice
 * leaves both copies. Lengths and date-times are written with the user's decimal point and read
 * with either separator through ParseDecimal, so files move between locales. SetSonExact pairs a
 * readable key with a Base64 companion that GetSonExact prefers.
 */
#include "model/UXmlNode.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "model/UHelperPub.h"

namespace {

const QString& Marker()
{
  // Built once on first use; EncodeSpaces and DecodeSpaces must share this exact text, or a stored
  // edge blank would not read back.
  static const QString m = QString::fromUtf16(KEdgeBlankMarker);
  return m;
}

QChar LocaleDecimalPoint()
{
  const QString p = QLocale().decimalPoint(); // the user's locale unless a test sets another
  return p.isEmpty() ? QChar('.') : p.at(0);
}

// Reads a decimal number written with either separator; false for anything else.
bool ParseDecimal(const QString& text, double& value)
{
  QString t = text.trimmed();
  // Either separator becomes '.', so "12,5" reads as 12.5. A text with group separators such as
  // "1,234.5" becomes "1.234.5" and is refused.
  t.replace(',', '.');
  bool ok = false;
  // The C locale makes parsing independent of the user's locale once the separator is unified.
  value = QLocale::c().toDouble(t, &ok);
  return ok;
}

const QString KExactSuffix = QStringLiteral("Utf16");

// Whether the text reads back as written: pugixml ends a text at a NUL and drops one of only blanks
// and line breaks, and UTF-8 has no form for a lone surrogate.
bool XmlHoldsText(const QString& text)
{
  // An empty text is not counted as blank, so it is taken as held and gets no companion key.
  const bool blank = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
  });
  return !blank && !text.contains(QChar(0)) && QStringView(text).isValidUtf16();
}

} // namespace

QString EncodeSpaces(const QString& S)
{
  QString result = S;
  // Only one blank at each end is marked: " a  " becomes marker + "a " + marker. A single " "
  // becomes the marker once, since its last character is then no blank.
  if (!result.isEmpty() && result.front() == ' ')
    result = Marker() + result.mid(1);
  if (!result.isEmpty() && result.back() == ' ')
    result = result.left(result.size() - 1) + Marker();
  return result;
}

QString DecodeSpaces(const QString& S)
{
  QString result = S;
  return result.replace(Marker(), QStringLiteral(" "));
}

QByteArray WideToUtf8(const QString& W)
{
  return W.toUtf8();
}

QString Utf8ToWide(const QByteArray& S)
{
  return QString::fromUtf8(S);
}

QString LengthToStr(TLength value)
{
  const int64_t raw = value.Raw();
  // Magnitude without negating raw directly, so the most negative value does not overflow: raw -5
  // gives -(-4) + 1 = 5.
  const uint64_t mag = raw < 0 ? static_cast<uint64_t>(-(raw + 1)) + 1 : static_cast<uint64_t>(raw);
  QString text = QString::number(mag / TLength::Scale);
  uint64_t frac = mag % TLength::Scale;
  if (frac != 0) {
    // The fraction is padded to four digits, then trailing zeros are dropped: a remainder of 500
    // gives "0500", then "05".
    QString digits = QString::number(frac).rightJustified(4, '0');
    while (digits.endsWith('0'))
      digits.chop(1);
    text += LocaleDecimalPoint() + digits;
  }
  return raw < 0 ? "-" + text : text;
}

bool TryStrToLength(const QString& text, TLength& value)
{
  // Beyond a kilometre no label length is meant, and the fixed-point form would overflow.
  constexpr double KMaxMM = 1e6;
  double mm = 0;
  // The negated comparison also refuses NaN and infinities, which no ordinary comparison against
  // KMaxMM would catch.
  if (!ParseDecimal(text, mm) || !(std::fabs(mm) <= KMaxMM))
    return false;
  value = TLength::FromMM(mm);
  return true;
}

TLength StrToLength(const QString& text)
{
  TLength value;
  // Texts up to 1e6 mm parse, then are clamped: "20000" yields 10000 mm, and "abc" yields a
  // default TLength.
  return TryStrToLength(text, value) ? std::clamp(value, -KMaxReadLength, KMaxReadLength) : TLength();
}

QString DateTimeToStr(double days)
{
  // Printed with '.' first, then swapped for the locale's point so it matches LengthToStr.
  QString text = QString::asprintf("%.16f", days);
  return text.replace('.', LocaleDecimalPoint());
}

double StrToDateTimeNum(const QString& text)
{
  double days = 0;
  return ParseDecimal(text, days) ? days : 0.0;
}

QString TXmlNode::Name() const
{
  return QString::fromUtf8(FNode.name());
}

QString TXmlNode::Value() const
{
  return QString::fromUtf8(FNode.text().get());
}

void TXmlNode::SetValue(const QString& value)
{
  FNode.text().set(value.toUtf8().constData());
}

int TXmlNode::NodeCount() const
{
  int n = 0;
  // Only element children count; text, comments and other node kinds are skipped, as in Nodes and
  // Children.
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element)
      ++n;
  return n;
}

TXmlNode TXmlNode::Nodes(int index) const
{
  int n = 0;
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && n++ == index)
      return TXmlNode(c);
  return TXmlNode();
}

QList<TXmlNode> TXmlNode::Children() const
{
  QList<TXmlNode> list;
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element)
      list << TXmlNode(c);
  return list;
}

TXmlNode TXmlNode::NodeNew(const QString& name)
{
  return TXmlNode(FNode.append_child(name.toUtf8().constData()));
}

TXmlNode TXmlNode::AppendCopy(const TXmlNode& source)
{
  return TXmlNode(FNode.append_copy(source.FNode));
}

TXmlNode TXmlNode::InsertCopyAfter(const TXmlNode& source, const TXmlNode& after)
{
  // A null after prepends the copy, making it the first child.
  return TXmlNode(after ? FNode.insert_copy_after(source.FNode, after.FNode) : FNode.prepend_copy(source.FNode));
}

void TXmlNode::CopyChildrenOf(const TXmlNode& source)
{
  // Attributes and children are appended after any this node already has.
  for (pugi::xml_attribute a = source.FNode.first_attribute(); a; a = a.next_attribute())
    FNode.append_copy(a);
  for (pugi::xml_node c = source.FNode.first_child(); c; c = c.next_sibling())
    FNode.append_copy(c);
}

QByteArray TXmlNode::RawXml() const
{
  struct TWriter : pugi::xml_writer {
    void write(const void* data, size_t size) override { Out.append(static_cast<const char*>(data), qsizetype(size)); }
    QByteArray Out;
  } writer;
  // Raw format adds no indentation or line breaks, so the printed text holds only what the node
  // holds.
  FNode.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.Out;
}

TXmlNode TXmlNode::FindNode(const QString& name) const
{
  const QByteArray key = name.toUtf8();
  // The match ignores ASCII case, as strcasecmp does; the search covers descendants only.
  pugi::xml_node found = FNode.find_node([&key](pugi::xml_node n) {
    return n.type() == pugi::node_element && strcasecmp(n.name(), key.constData()) == 0;
  });
  return TXmlNode(found);
}

pugi::xml_node TXmlNode::FindChild(const QByteArray& name) const
{
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && strcasecmp(c.name(), name.constData()) == 0)
      return c;
  return pugi::xml_node();
}

QString TXmlNode::vecGetSonValue(const QString& AName, const QString& Default) const
{
  const pugi::xml_node child = FindChild(AName.toUtf8());
  // A missing child gives Default; a present but empty child gives an empty text, not Default.
  return child ? QString::fromUtf8(child.text().get()) : Default;
}

void TXmlNode::vecSetSonValue(const QString& AName, const QString& AValue)
{
  const QByteArray key = AName.toUtf8();
  pugi::xml_node child = FindChild(key);
  // Only the first matching child is overwritten; further children of the same name stay as they
  // are.
  if (!child)
    child = FNode.append_child(key.constData());
  child.text().set(AValue.toUtf8().constData());
}

void TXmlNode::vecGetSonStrList(const QString& AName, QStringList& alist) const
{
  const QByteArray key = AName.toUtf8();
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && strcasecmp(c.name(), key.constData()) == 0)
      alist << DecodeSpaces(QString::fromUtf8(c.text().get()));
}

void TXmlNode::vecSetSonStrList(const QString& AName, const QStringList& alist, int cnt)
{
  // A positive count limits how many lines are written; every caller writes all.
  const qsizetype n = cnt > 0 ? std::min<qsizetype>(cnt, alist.size()) : alist.size();
  const QByteArray key = AName.toUtf8();
  for (qsizetype i = 0; i < n; ++i)
    FNode.append_child(key.constData()).text().set(EncodeSpaces(alist.at(i)).toUtf8().constData());
}

void TXmlNode::vecGetSonCurrList(const QString& AName, QList<TLength>& alist) const
{
  const QByteArray key = AName.toUtf8();
  for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && strcasecmp(c.name(), key.constData()) == 0)
      alist << StrToLength(QString::fromUtf8(c.text().get()));
}

void TXmlNode::vecSetSonCurrList(const QString& AName, const QList<TLength>& alist)
{
  const QByteArray key = AName.toUtf8();
  for (TLength v : alist)
    FNode.append_child(key.constData()).text().set(LengthToStr(v).toUtf8().constData());
}

void TXmlNode::vecSetSonStrArray(const QString& AName, const QStringList& aArray)
{
  vecSetSonStrList(AName, aArray);
}

TXmlNode TXmlNode::vecFindNode(const QString& NodeName) const
{
  return TXmlNode(FindChild(NodeName.toUtf8()));
}

QString TXmlNode::GetSonExact(const QString& AName, const QString& Default) const
{
  // A missing companion decodes to nothing, and an odd byte count is no whole UTF-16 text; both
  // fall back to the readable key.
  const QByteArray units = QByteArray::fromBase64(vecGetSonValue(AName + KExactSuffix).toLatin1());
  if (units.isEmpty() || units.size() % 2 != 0)
    return vecGetSonValue(AName, Default);
  QString text(units.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(uchar(units[2 * i]) | uchar(units[2 * i + 1]) << 8));
  return text;
}

void TXmlNode::SetSonExact(const QString& AName, const QString& AValue)
{
  const QString exactKey = AName + KExactSuffix;
  if (XmlHoldsText(AValue)) {
    vecSetSonValue(AName, AValue);
    // Removing a companion left from an earlier value keeps GetSonExact from preferring it over
    // the new text.
    FNode.remove_child(FindChild(exactKey.toUtf8()));
    return;
  }
  // NULs are removed from the readable copy because pugixml ends a text at the first one.
  vecSetSonValue(AName, QString(AValue).remove(QChar(0)));
  QByteArray units;
  units.reserve(AValue.size() * 2);
  for (const QChar c : AValue)
    units.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
  vecSetSonValue(exactKey, QString::fromLatin1(units.toBase64()));
}

bool TXmlNode::GetSonBool(const QString& AName, bool Default) const
{
  // The default goes through its text form, so a missing key parses back to Default.
  return StrToBool01(vecGetSonValue(AName, BoolToStr01(Default)));
}

void TXmlNode::SetSonBool(const QString& AName, bool AValue)
{
  vecSetSonValue(AName, BoolToStr01(AValue));
}

int TXmlNode::GetSonInt(const QString& AName, int Default) const
{
  bool ok = false;
  // Leading and trailing blanks are ignored; a missing key, a non-integer or a value out of int
  // range gives Default.
  const int v = vecGetSonValue(AName).trimmed().toInt(&ok);
  return ok ? v : Default;
}

int TXmlNode::GetSonIntIn(const QString& AName, int Default, int lo, int hi) const
{
  // The default is clamped too, so the result always lies in [lo, hi] when lo <= hi.
  return std::clamp(GetSonInt(AName, Default), lo, hi);
}

void TXmlNode::SetSonInt(const QString& AName, int AValue)
{
  vecSetSonValue(AName, QString::number(AValue));
}

int64_t TXmlNode::GetSonInt64(const QString& AName, int64_t Default) const
{
  bool ok = false;
  const qlonglong v = vecGetSonValue(AName).trimmed().toLongLong(&ok);
  return ok ? v : Default;
}

void TXmlNode::SetSonInt64(const QString& AName, int64_t AValue)
{
  vecSetSonValue(AName, QString::number(AValue));
}

TLength TXmlNode::GetSonLength(const QString& AName) const
{
  return StrToLength(vecGetSonValue(AName));
}

TLength TXmlNode::GetSonLength(const QString& AName, TLength Default) const
{
  double mm = 0;
  // Unlike the one-argument form, this one neither limits nor clamps the parsed length.
  return ParseDecimal(vecGetSonValue(AName), mm) ? TLength::FromMM(mm) : Default;
}

void TXmlNode::SetSonLength(const QString& AName, TLength AValue)
{
  vecSetSonValue(AName, LengthToStr(AValue));
}

double TXmlNode::GetSonDateTime(const QString& AName) const
{
  return StrToDateTimeNum(vecGetSonValue(AName));
}

void TXmlNode::SetSonDateTime(const QString& AName, double AValue)
{
  vecSetSonValue(AName, DateTimeToStr(AValue));
}
