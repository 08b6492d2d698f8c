#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

// What an XML text costs a reader beyond its own bytes, measured in one pass over the bytes as they come
// and without building anything: its elements, attributes and nesting depth, and the characters that its
// entity references expand to. A reader holds the text to its own limits before it parses it, so that a
// text of millions of tiny or nested elements, or of an entity used millions of times, is refused before
// it takes memory or time.
//
// A document type declaration is read only as far as its cost can be told from the text: it may declare
// entities whose replacement is plain text (their uses are counted), elements and notations. Parameter
// entities, external entities, entities that hold markup, character references or themselves, and
// attribute defaults (which a reader copies into every element) are refused, as is a declaration larger
// than KMaxDeclaration.
//
// The text is read as UTF-8 or any encoding that keeps ASCII as it is.
class TXmlShape {
public:
  enum class TExcess { None, Elements, Attributes, Depth, Expansion, Declaration };
  struct TLimits {
    qint64 Elements;
    qint64 Attributes;
    int Depth;
    // Characters that all references to declared entities together expand to.
    qint64 Expanded;
  };
  static constexpr qsizetype KMaxDeclaration = qsizetype(1) << 20;

  explicit TXmlShape(const TLimits& limits);

  // Reads the next bytes of the text; false once it passed a limit, after which nothing more is read.
  bool Feed(QByteArrayView bytes);
  TExcess Excess() const { return FExcess; }
  const TLimits& Limits() const { return FLimits; }
  qint64 Elements() const { return FElements; }
  qint64 Attributes() const { return FAttributes; }
  qint64 Expanded() const { return FExpanded; }

  // The whole text at once.
  static TExcess Measure(QByteArrayView xml, const TLimits& limits);

private:
  enum class TState { Text, Reference, Open, Bang, Comment, CData, Instruction, Doctype, EndTag, StartTag, Value };

  void Step(char c);
  void Refuse(TExcess excess) { FExcess = excess; }
  void StartElement();
  void EndElement();
  void EndReference(char c);
  void StepBang(char c);
  void StepDoctype(char c);
  void StepTag(char c);
  // Reads the declared entities of a whole document type declaration.
  void ReadDeclaration();

  TLimits FLimits;
  TExcess FExcess{TExcess::None};
  TState FState{TState::Text};
  qint64 FElements{0};
  qint64 FAttributes{0};
  qint64 FExpanded{0};
  int FDepth{0};
  // Scratch of the construct being read: a reference's name, the bytes after "<!", a declaration.
  QByteArray FPending;
  // The state a reference returns to (text or an attribute value); the quote of a value or literal.
  TState FAfterReference{TState::Text};
  char FQuote{0};
  // Closing marks already seen: dashes of "-->", brackets of "]]>", "?" of "?>", "/" of "/>".
  int FMarks{0};
  bool FSlash{false};
  // Inside a document type declaration: within its internal subset, a comment or an instruction.
  bool FInSubset{false};
  bool FInComment{false};
  bool FInInstruction{false};
  // Declared general entities and the characters each expands to.
  QHash<QByteArray, qint64> FEntities;
};
