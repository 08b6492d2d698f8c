/*
 * A recursive-descent JSON parser for service requests that builds TServiceJsonValue trees; Parse
 * returns nullopt on the first syntax error. Each value records its Kind, its exact source slice
 * in Raw, and its string, items or members. Within an object a repeated name keeps its last value,
 * and only the top-level object has its members reordered by MemberHash. ToParaRecords turns an
 * array of objects into parameter records, one per array item.
 */
#include "workflows/service/UPrintServerJson.h"

#include <QHash>
#include <algorithm>

namespace {

// Nesting deeper than this is refused, so that a hostile request cannot exhaust the stack.
constexpr int KMaxDepth = 64;

// Holds a reference to the text rather than a copy, so it must not outlive the string; FPos is its
// only state, and each step leaves it just past what it consumed.
class TParser {
public:
  explicit TParser(const QString& text) : FText(text) {}

  std::optional<TServiceJsonValue> Run()
  {
    TServiceJsonValue value;
    SkipBlanks();
    if (!ParseValue(value, 0))
      return std::nullopt;
    return value;
  }

private:
  // At the end, Peek returns a null QChar, which matches none of the characters the steps test
  // for, so those steps fail at the end without their own bounds check.
  QChar Peek() const { return FPos < FText.size() ? FText.at(FPos) : QChar(); }
  bool AtEnd() const { return FPos >= FText.size(); }

  void SkipBlanks()
  {
    while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\n' || Peek() == u'\r'))
      ++FPos;
  }

  bool Expect(QChar c)
  {
    SkipBlanks();
    if (Peek() != c)
      return false;
    ++FPos;
    return true;
  }

  // The top-level value is at depth 0 and each enclosing array or object adds 1, so a value inside
  // 65 nested containers is refused.
  bool ParseValue(TServiceJsonValue& v, int depth)
  {
    if (depth > KMaxDepth || AtEnd())
      return false;
    const qsizetype start = FPos;
    bool ok = false;
    const QChar c = Peek();
    if (c == u'{')
      ok = ParseObject(v, depth);
    else if (c == u'[')
      ok = ParseArray(v, depth);
    else if (c == u'"') {
      v.Kind = TServiceJsonValue::TKind::String;
      ok = ParseString(v.Str);
    } else if (c == u'-' || c.isDigit()) {
      v.Kind = TServiceJsonValue::TKind::Number;
      ok = ParseNumber();
    } else
      ok = ParseWord(v);
    // Raw is the exact source text of the value, e.g. "1.5e3" for a number. Numbers are not
    // converted here; their text is kept only in Raw.
    if (ok)
      v.Raw = FText.mid(start, FPos - start);
    return ok;
  }

  bool ParseWord(TServiceJsonValue& v)
  {
    static const std::pair<const char*, TServiceJsonValue::TKind> words[] = {
      {"true", TServiceJsonValue::TKind::Bool},
      {"false", TServiceJsonValue::TKind::Bool},
      {"null", TServiceJsonValue::TKind::Null}};
    for (const auto& [word, kind] : words) {
      const QString w = QString::fromLatin1(word);
      // Only a prefix is compared, so the text must hold the full word at FPos; a shorter
      // remainder fails.
      if (QStringView(FText).mid(FPos, w.size()) == w) {
        FPos += w.size();
        v.Kind = kind;
        return true;
      }
    }
    return false;
  }

  bool Digits()
  {
    const qsizetype start = FPos;
    while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9')
      ++FPos;
    return FPos > start;
  }

  // Follows the JSON number grammar: an optional minus, then a single 0 or a run of digits, then
  // an optional fraction and an optional exponent, each requiring at least one digit. For example,
  // "1." and "1e" fail.
  bool ParseNumber()
  {
    if (Peek() == u'-')
      ++FPos;
    if (Peek() == u'0')
      ++FPos;
    else if (!Digits())
      return false;
    if (Peek() == u'.') {
      ++FPos;
      if (!Digits())
        return false;
    }
    if (Peek() == u'e' || Peek() == u'E') {
      ++FPos;
      if (Peek() == u'+' || Peek() == u'-')
        ++FPos;
      if (!Digits())
        return false;
    }
    return true;
  }

  bool Hex4(char16_t& unit)
  {
    // Needs four characters left; the four are then read as hexadecimal.
    if (FPos + 4 > FText.size())
      return false;
    bool ok = false;
    unit = static_cast<char16_t>(FText.mid(FPos, 4).toUShort(&ok, 16));
    FPos += 4;
    return ok;
  }

  bool ParseEscape(QString& out)
  {
    const QChar e = Peek();
    ++FPos;
    static const QString from = QStringLiteral("\"\\/bfnrt");
    static const QString to = QStringLiteral("\"\\/\b\f\n\r\t");
    // A backslash at the end of the text yields a null QChar, which is not found here and is not
    // 'u', so the escape fails.
    const qsizetype k = from.indexOf(e);
    if (k >= 0) {
      out += to.at(k);
      return true;
    }
    char16_t unit = 0;
    if (e != u'u' || !Hex4(unit))
      return false;
    out += QChar(unit);
    return true;
  }

  bool ParseString(QString& out)
  {
    ++FPos;  // the opening quote
    while (!AtEnd()) {
      const QChar c = Peek();
      ++FPos;
      if (c == u'"')
        return true;
      // Raw control characters such as a literal newline are refused inside a string, as JSON
      // requires; text that ends before the closing quote fails below.
      if (c.unicode() < 0x20)
        return false;
      if (c != u'\\')
        out += c;
      else if (!ParseEscape(out))
        return false;
    }
    return false;
  }

  bool ParseArray(TServiceJsonValue& v, int depth)
  {
    v.Kind = TServiceJsonValue::TKind::Array;
    ++FPos;
    SkipBlanks();
    if (Peek() == u']') {
      ++FPos;
      return true;
    }
    for (;;) {
      TServiceJsonValue item;
      SkipBlanks();
      if (!ParseValue(item, depth + 1))
        return false;
      v.Items.push_back(std::move(item));
      SkipBlanks();
      if (Peek() == u']') {
        ++FPos;
        return true;
      }
      // After an item only ']' or ',' may follow. In "[1,]" the comma is followed by ']', which no
      // value can start with, so the array fails.
      if (!Expect(u','))
        return false;
    }
  }

  bool ParseMember(TServiceJsonValue& v, QHash<QString, size_t>& index, int depth)
  {
    SkipBlanks();
    QString name;
    if (Peek() != u'"' || !ParseString(name) || !Expect(u':'))
      return false;
    TServiceJsonValue value;
    SkipBlanks();
    if (!ParseValue(value, depth + 1))
      return false;
    // A name given twice keeps its last value; the index keeps this linear in the object's size.
    const auto at = index.constFind(name);
    if (at != index.cend()) {
      v.Members[*at].Value = std::move(value);
      return true;
    }
    // index maps each name to its position in Members, so a repeated name overwrites in place and
    // keeps its first position.
    index.insert(name, v.Members.size());
    v.Members.push_back({name, std::move(value)});
    return true;
  }

  bool ParseObject(TServiceJsonValue& v, int depth)
  {
    v.Kind = TServiceJsonValue::TKind::Object;
    ++FPos;
    SkipBlanks();
    if (Peek() == u'}') {
      ++FPos;
      return true;
    }
    // A fresh index for each object, so equal names in different objects never merge.
    QHash<QString, size_t> index;
    for (;;) {
      if (!ParseMember(v, index, depth))
        return false;
      SkipBlanks();
      if (Peek() == u'}') {
        ++FPos;
        // The request's own members go in the service's order; objects inside it keep their written order.
        if (depth == 0)
          SortMembers(v.Members);
        return true;
      }
      if (!Expect(u','))
        return false;
    }
  }

  static void SortMembers(std::vector<TServiceJsonValue::TMember>& members)
  {
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
      const uint32_t ha = TServiceJsonValue::MemberHash(a.Name);
      const uint32_t hb = TServiceJsonValue::MemberHash(b.Name);
      // Sorts by descending hash, and by ascending name when two hashes are equal.
      return ha != hb ? ha > hb : a.Name < b.Name;
    });
  }

  const QString& FText;
  qsizetype FPos{0};
};

} // namespace

std::optional<TServiceJsonValue> TServiceJsonValue::Parse(const QString& text)
{
  return TParser(text).Run();
}

uint32_t TServiceJsonValue::MemberHash(const QString& name)
{
  uint32_t h = 0;
  // Unsigned arithmetic wraps modulo 2^32, and the hash depends on the order of the characters as
  // well as on which characters they are.
  for (QChar c : name)
    h = h * 129u + c.unicode() + 0x9E370001u;
  return h;
}

const TServiceJsonValue* TServiceJsonValue::Member(const QString& name) const
{
  // Returns the first match; Parse has already merged repeated names, so each name occurs at most
  // once.
  for (const auto& [key, value] : Members)
    if (key == name)
      return &value;
  return nullptr;
}

TParaRecords TServiceJsonValue::ToParaRecords() const
{
  TParaRecords records;
  // An array item that has no members, such as a number, still adds a record, which stays empty.
  for (const TServiceJsonValue& item : Items) {
    TParaRecord& record = records.emplace_back();
    // Object and array members are left out of the record.
    for (const auto& [key, value] : item.Members)
      if (value.Kind == TKind::String || value.Kind == TKind::Number || value.Kind == TKind::Bool)
        record.emplace_back(key, value.ValueText());
      else if (value.Kind == TKind::Null)
        // Clears the parameter for its record instead of printing the record before's value.
        record.emplace_back(key, QString());
  }
  return records;
}
