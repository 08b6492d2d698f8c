#include "formats/UXmlShape.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Longer names than this are no reference a reader would expand here.
constexpr qsizetype KMaxReferenceName = 256;

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes that may continue a reference's name: ASCII name characters and anything beyond ASCII.
bool IsNameByte(char c)
{
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.' || c == '#';
}

qint64 SaturatedAdd(qint64 a, qint64 b)
{
  return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// An entity or attribute default as declared: its own characters and the entities it refers to.
struct TDeclared {
  qint64 Chars{0};
  std::vector<QByteArray> Uses;
};

// The attribute defaults declared for one element name: how many, and their values together.
struct TDeclaredDefaults {
  qint64 Attributes{0};
  TDeclared Values;
};

struct TSubset {
  QHash<QByteArray, TDeclared> Entities;
  QHash<QByteArray, TDeclaredDefaults> Defaults;
};

// Reads the internal subset of a document type declaration; false for anything whose cost cannot be
// told from the text.
class TSubsetReader {
public:
  explicit TSubsetReader(QByteArrayView text) : FText(text) {}

  bool Read(TSubset& subset)
  {
    if (!SkipTo('['))
      return true;  // no internal subset: nothing is declared
    ++FPos;
    for (;;) {
      SkipBlanks();
      if (FPos >= FText.size())
        return false;
      const QByteArrayView rest = FText.sliced(FPos);
      if (rest.startsWith(']'))
        return true;
      if (rest.startsWith("<!--")) {
        if (!SkipPast("-->"))
          return false;
      } else if (rest.startsWith("<?")) {
        if (!SkipPast("?>"))
          return false;
      } else if (rest.startsWith("<!ENTITY")) {
        FPos += 8;
        if (!ReadEntity(subset.Entities))
          return false;
      } else if (rest.startsWith("<!ATTLIST")) {
        FPos += 9;
        if (!ReadAttributeList(subset.Defaults))
          return false;
      } else if (rest.startsWith("<!ELEMENT") || rest.startsWith("<!NOTATION")) {
        if (!SkipTo('>'))
          return false;
        ++FPos;
      } else {
        return false;  // parameter entities
      }
    }
  }

private:
  void SkipBlanks()
  {
    while (FPos < FText.size() && IsBlank(FText[FPos]))
      ++FPos;
  }

  // Moves to the next c outside quoted literals; false when there is none.
  bool SkipTo(char c)
  {
    char quote = 0;
    for (; FPos < FText.size(); ++FPos) {
      const char here = FText[FPos];
      if (quote) {
        if (here == quote)
          quote = 0;
      } else if (here == '"' || here == '\'') {
        quote = here;
      } else if (here == c) {
        return true;
      }
    }
    return false;
  }

  bool SkipPast(QByteArrayView mark)
  {
    const qsizetype at = FText.indexOf(mark, FPos);
    if (at < 0)
      return false;
    FPos = at + mark.size();
    return true;
  }

  QByteArrayView Name()
  {
    const qsizetype start = FPos;
    while (FPos < FText.size() && !IsBlank(FText[FPos]) && FText[FPos] != '>' && FText[FPos] != '"' &&
           FText[FPos] != '\'')
      ++FPos;
    return FText.sliced(start, FPos - start);
  }

  // A quoted literal at the position; false when there is none.
  bool Literal(QByteArrayView& literal)
  {
    if (FPos >= FText.size() || (FText[FPos] != '"' && FText[FPos] != '\''))
      return false;
    const qsizetype end = FText.indexOf(FText[FPos], FPos + 1);
    if (end < 0)
      return false;
    literal = FText.sliced(FPos + 1, end - FPos - 1);
    FPos = end + 1;
    return true;
  }

  bool SkipWord(QByteArrayView word)
  {
    if (!FText.sliced(FPos).startsWith(word))
      return false;
    FPos += word.size();
    return true;
  }

  // After "<!ENTITY": a general entity whose replacement is a literal of plain text and references.
  bool ReadEntity(QHash<QByteArray, TDeclared>& entities)
  {
    SkipBlanks();
    const QByteArray name = Name().toByteArray();
    SkipBlanks();
    QByteArrayView literal;
    // A parameter entity, or an external one (no literal)
    if (name.isEmpty() || name.startsWith('%') || !Literal(literal))
      return false;
    SkipBlanks();
    if (FPos >= FText.size() || FText[FPos] != '>')
      return false;
    ++FPos;
    TDeclared declared;
    if (!ReadLiteral(literal, declared, true))
      return false;
    if (!entities.contains(name))  // the first declaration binds
      entities.insert(name, std::move(declared));
    return true;
  }

  // After "<!ATTLIST": an element's attributes, each of a type, then #REQUIRED, #IMPLIED or a default
  // value that is added to every element of the name without it.
  bool ReadAttributeList(QHash<QByteArray, TDeclaredDefaults>& defaults)
  {
    SkipBlanks();
    const QByteArray element = Name().toByteArray();
    if (element.isEmpty())
      return false;
    for (;;) {
      SkipBlanks();
      if (FPos >= FText.size())
        return false;
      if (FText[FPos] == '>') {
        ++FPos;
        return true;
      }
      if (Name().isEmpty())
        return false;
      SkipBlanks();
      if (SkipWord("NOTATION"))
        SkipBlanks();
      if (FPos < FText.size() && FText[FPos] == '(') {
        if (!SkipTo(')'))
          return false;
        ++FPos;
      } else if (Name().isEmpty()) {
        return false;
      }
      SkipBlanks();
      if (SkipWord("#REQUIRED") || SkipWord("#IMPLIED"))
        continue;
      if (SkipWord("#FIXED"))
        SkipBlanks();
      QByteArrayView literal;
      TDeclaredDefaults& declared = defaults[element];
      if (!Literal(literal) || !ReadLiteral(literal, declared.Values, false))
        return false;
      ++declared.Attributes;
    }
  }

  // Plain text, character references and entity references; in an entity's literal, no character
  // reference may make markup or a reference of the replacement text ("<" or "&"), and no parameter
  // entity may be used.
  static bool ReadLiteral(QByteArrayView literal, TDeclared& declared, bool entity)
  {
    if (literal.contains('<') || (entity && literal.contains('%')))
      return false;
    qsizetype pos = 0;
    while (pos < literal.size()) {
      const qsizetype amp = literal.indexOf('&', pos);
      if (amp < 0) {
        declared.Chars += literal.size() - pos;
        break;
      }
      declared.Chars += amp - pos;
      const qsizetype semicolon = literal.indexOf(';', amp);
      if (semicolon < 0)
        return false;
      const QByteArrayView name = literal.sliced(amp + 1, semicolon - amp - 1);
      if (name.startsWith('#')) {
        const char32_t code = CharacterReference(name.sliced(1));
        if (code == 0 || (entity && (code == '<' || code == '&')))
          return false;
        ++declared.Chars;
      } else {
        declared.Uses.push_back(name.toByteArray());
      }
      pos = semicolon + 1;
    }
    return true;
  }

  // The character of "60" or "x3C"; 0 for no character.
  static char32_t CharacterReference(QByteArrayView digits)
  {
    const bool hex = digits.startsWith('x');
    bool ok = false;
    const uint code = (hex ? digits.sliced(1) : digits).toByteArray().toUInt(&ok, hex ? 16 : 10);
    return ok && code <= 0x10FFFF ? char32_t(code) : 0;
  }

  QByteArrayView FText;
  qsizetype FPos{0};
};

qint64 ExpandedSize(const TDeclared& declared, const QHash<QByteArray, qint64>& sizes)
{
  qint64 size = declared.Chars;
  for (const QByteArray& use : declared.Uses)
    size = SaturatedAdd(size, sizes.value(use, 1));
  return size;
}

// The characters each entity expands to, nested entities included; false for an entity that refers to
// itself. The predefined entities and undeclared names count one character (a reader refuses or keeps
// an undeclared reference as it stands).
bool ExpandedSizes(const QHash<QByteArray, TDeclared>& declared, QHash<QByteArray, qint64>& sizes)
{
  QSet<QByteArray> inProgress;
  for (auto it = declared.cbegin(); it != declared.cend(); ++it) {
    if (sizes.contains(it.key()))
      continue;
    // Depth first without recursion: a chain of entities may be as long as the declaration allows.
    std::vector<std::pair<QByteArray, size_t>> stack{{it.key(), 0}};
    inProgress.insert(it.key());
    while (!stack.empty()) {
      const QByteArray name = stack.back().first;
      const TDeclared& entity = *declared.constFind(name);
      size_t& next = stack.back().second;
      if (next < entity.Uses.size()) {
        const QByteArray& use = entity.Uses[next++];
        if (!declared.contains(use) || sizes.contains(use))
          continue;
        if (inProgress.contains(use))
          return false;
        inProgress.insert(use);
        stack.emplace_back(use, 0);
        continue;
      }
      sizes.insert(name, ExpandedSize(entity, sizes));
      inProgress.remove(name);
      stack.pop_back();
    }
  }
  return true;
}

} // namespace

TXmlShape::TXmlShape(const TLimits& limits) : FLimits(limits) {}

TXmlShape::TExcess TXmlShape::Measure(QByteArrayView xml, const TLimits& limits)
{
  TXmlShape shape(limits);
  shape.Feed(xml);
  return shape.Excess();
}

bool TXmlShape::Feed(QByteArrayView bytes)
{
  const char* const begin = bytes.data();
  const char* p = begin;
  const char* const end = p + bytes.size();
  // Text is most of a file: the next markup is found by memchr and kept until it is passed, and a
  // reference is looked for only up to it, so that no byte past a refusal is looked at.
  const auto next = [](const char* from, const char* to, char c) {
    const void* found = std::memchr(from, c, size_t(to - from));
    return found ? static_cast<const char*>(found) : to;
  };
  const char* nextMarkup = nullptr;
  const char* nextReference = nullptr;
  const char* valueEnd = nullptr;
  const char* valueReference = nullptr;
  const qint64 fed = FOffset;
  while (p < end && FExcess == TExcess::None) {
    if (FState == TState::Value) {
      // An attribute's value may be as long as the text: its end and its references are found the same way.
      if (valueEnd < p)
        valueEnd = next(p, end, FQuote);
      if (valueReference < p)
        valueReference = next(p, valueEnd, '&');
      p = std::min(valueEnd, valueReference);
      if (p == end)
        break;
    } else if (FState == TState::Text) {
      if (nextMarkup < p)
        nextMarkup = next(p, end, '<');
      if (nextReference < p)
        nextReference = next(p, nextMarkup, '&');
      const char* const stop = std::min(nextMarkup, nextReference);
      FTextRun = FTextRun || std::any_of(p, stop, [](char c) { return !IsBlank(c); });
      p = stop;
      if (p == end)
        break;
    }
    FOffset = fed + (p - begin);
    Step(*p++);
  }
  FOffset = fed + (p - begin);
  return FExcess == TExcess::None;
}

void TXmlShape::Step(char c)
{
  switch (FState) {
  case TState::Text:
    if (c == '<') {
      AddText();
      FMarkupStart = FOffset;
      FState = TState::Open;
    } else if (c == '&') {
      FTextRun = true;
      FPending.clear();
      FAfterReference = TState::Text;
      FState = TState::Reference;
    }
    break;
  case TState::Reference:
    EndReference(c);
    break;
  case TState::Open:
    if (c == '/') {
      FState = TState::EndTag;
    } else if (c == '?') {
      FTextRun = true;
      AddText();
      FMarks = 0;
      FState = TState::Instruction;
    } else if (c == '!') {
      FPending.clear();
      FState = TState::Bang;
    } else {
      StartElement();
      FState = TState::StartTag;
      FSlash = false;
      FName.clear();
      FInName = !FDefaults.isEmpty();
      StepTag(c);
    }
    break;
  case TState::Bang:
    StepBang(c);
    break;
  case TState::Comment:
  case TState::CData:
    // "-->" and "]]>": two marks and the closing bracket.
    if (c == (FState == TState::Comment ? '-' : ']')) {
      ++FMarks;
    } else if (c == '>' && FMarks >= 2) {
      if (FState == TState::Comment)
        AddUnkept();
      FState = TState::Text;
    } else {
      FMarks = 0;
    }
    break;
  case TState::Instruction:
    if (c == '>' && FMarks == 1) {
      AddUnkept();
      FState = TState::Text;
    } else {
      FMarks = c == '?' ? 1 : 0;
    }
    break;
  case TState::Doctype:
    StepDoctype(c);
    break;
  case TState::EndTag:
    if (c == '>') {
      EndElement();
      FState = TState::Text;
    }
    break;
  case TState::StartTag:
    StepTag(c);
    break;
  case TState::Value:
    if (c == FQuote) {
      FState = TState::StartTag;
      FSlash = false;
    } else if (c == '&') {
      FPending.clear();
      FAfterReference = TState::Value;
      FState = TState::Reference;
    }
    break;
  }
}

void TXmlShape::AddText()
{
  if (!FTextRun)
    return;
  FTextRun = false;
  if (++FTexts > FLimits.Texts)
    Refuse(TExcess::Texts);
}

void TXmlShape::AddUnkept()
{
  if (FRecordUnkept)
    FUnkept.push_back({FMarkupStart, FOffset + 1});
}

void TXmlShape::StartElement()
{
  if (++FElements > FLimits.Elements)
    Refuse(TExcess::Elements);
  else if (++FDepth > FLimits.Depth)
    Refuse(TExcess::Depth);
}

void TXmlShape::EndElement()
{
  if (FDepth > 0)
    --FDepth;
}

void TXmlShape::EndReference(char c)
{
  if (c == ';') {
    if (const auto size = FEntities.constFind(FPending); size != FEntities.cend()) {
      FExpanded = SaturatedAdd(FExpanded, *size);
      if (FExpanded > FLimits.Expanded)
        Refuse(TExcess::Expansion);
    }
    FState = FAfterReference;
    return;
  }
  if (IsNameByte(c) && FPending.size() < KMaxReferenceName) {
    FPending += c;
    return;
  }
  // No reference after all: the byte belongs to the text or value around it.
  FState = FAfterReference;
  Step(c);
}

void TXmlShape::StepBang(char c)
{
  FPending += c;
  const struct {
    QByteArrayView Mark;
    TState Next;
  } kinds[] = {{"--", TState::Comment}, {"[CDATA[", TState::CData}, {"DOCTYPE", TState::Doctype}};
  for (const auto& kind : kinds) {
    if (FPending == kind.Mark) {
      FMarks = 0;
      FState = kind.Next;
      if (kind.Next != TState::Doctype) {
        FTextRun = true;
        AddText();
      }
      if (kind.Next == TState::Doctype) {
        FPending = "<!DOCTYPE";
        FQuote = 0;
        FInSubset = FInComment = FInInstruction = false;
      }
      return;
    }
    if (kind.Mark.startsWith(FPending))
      return;
  }
  Refuse(TExcess::Declaration);
}

void TXmlShape::StepDoctype(char c)
{
  FPending += c;
  if (FPending.size() > KMaxDeclaration) {
    Refuse(TExcess::Declaration);
    return;
  }
  if (FInComment || FInInstruction) {
    const char mark = FInComment ? '-' : '?';
    if (c == '>' && FMarks >= (FInComment ? 2 : 1))
      FInComment = FInInstruction = false;
    else
      FMarks = c == mark ? FMarks + 1 : 0;
  } else if (FQuote) {
    if (c == FQuote)
      FQuote = 0;
  } else if (c == '"' || c == '\'') {
    FQuote = c;
  } else if (c == '[') {
    FInSubset = true;
  } else if (c == ']') {
    FInSubset = false;
  } else if (FInSubset && (FPending.endsWith("<!--") || FPending.endsWith("<?"))) {
    FInComment = FPending.endsWith("<!--");
    FInInstruction = !FInComment;
    FMarks = 0;
  } else if (c == '>' && !FInSubset) {
    ReadDeclaration();
    FPending.clear();
    FState = TState::Text;
  }
}

void TXmlShape::StepTag(char c)
{
  if (FInName) {
    StepElementName(c);
    return;
  }
  if (c == '"' || c == '\'') {
    FQuote = c;
    FState = TState::Value;
  } else if (c == '=') {
    if (++FAttributes > FLimits.Attributes)
      Refuse(TExcess::Attributes);
  } else if (c == '>') {
    if (FSlash)
      EndElement();
    FState = TState::Text;
  }
  FSlash = c == '/';
}

void TXmlShape::StepElementName(char c)
{
  if (!IsBlank(c) && c != '/' && c != '>') {
    // A name longer than every name with defaults has none.
    if (FName.size() <= FLongestDefaulted)
      FName += c;
    return;
  }
  FInName = false;
  if (const auto defaults = FDefaults.constFind(FName); defaults != FDefaults.cend()) {
    FAttributes = SaturatedAdd(FAttributes, defaults->Attributes);
    FExpanded = SaturatedAdd(FExpanded, defaults->Chars);
    if (FAttributes > FLimits.Attributes)
      Refuse(TExcess::Attributes);
    else if (FExpanded > FLimits.Expanded)
      Refuse(TExcess::Expansion);
  }
  StepTag(c);
}

void TXmlShape::ReadDeclaration()
{
  TSubset subset;
  if (!TSubsetReader(FPending).Read(subset) || !ExpandedSizes(subset.Entities, FEntities)) {
    Refuse(TExcess::Declaration);
    return;
  }
  for (auto it = subset.Defaults.cbegin(); it != subset.Defaults.cend(); ++it) {
    FDefaults.insert(it.key(), {it->Attributes, ExpandedSize(it->Values, FEntities)});
    FLongestDefaulted = std::max(FLongestDefaulted, it.key().size());
  }
}
