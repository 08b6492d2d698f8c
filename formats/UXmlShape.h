#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <vector>

// What an XML text costs a reader beyond its own bytes, measured in one pass over the bytes as they come
// and without building anything: its elements, attributes and nesting depth, the other nodes a reader
// makes (text runs that hold more than blanks, CDATA sections, comments and instructions, each of which
// splits the text around it), and the characters that its entity references and attribute defaults add.
// A reader holds the text to its own limits before it parses it, so that a text of millions of tiny or
// nested nodes, or of an entity used millions of times, is refused before it takes memory or time.
//
// A document type declaration is read only as far as its cost can be told from the text: it may declare
// entities whose replacement is plain text (their uses are counted), attribute defaults (counted in
// every element they are added to), elements and notations. Parameter entities, external entities,
// entities that hold markup or refer to themselves are refused, as is a declaration larger than
// KMaxDeclaration.
//
// The text is read as UTF-8 or any encoding that keeps ASCII as it is.
class TXmlShape {
public:
  enum class TExcess { None, Elements, Attributes, Depth, Expansion, Declaration, Texts };
  struct TLimits {
    qint64 Elements;
    qint64 Attributes;
    int Depth;
    // Characters that all references to declared entities and all attribute defaults together add.
    qint64 Expanded;
    // Nodes other than elements: text runs that hold more than blanks, CDATA sections, comments and
    // instructions.
    qint64 Texts;
  };
  // Bytes [Begin, End) of the text.
  struct TSpan {
    qint64 Begin;
    qint64 End;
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
  qint64 Texts() const { return FTexts; }
  // Where the comments and instructions outside the document type declaration lie, the XML declaration
  // included, for a reader that leaves them out; recorded only once asked for, before the first Feed.
  void RecordUnkept() { FRecordUnkept = true; }
  const std::vector<TSpan>& Unkept() const { return FUnkept; }

  // The whole text at once.
  static TExcess Measure(QByteArrayView xml, const TLimits& limits);

private:
  enum class TState { Text, Reference, Open, Bang, Comment, CData, Instruction, Doctype, EndTag, StartTag, Value };

  void Step(char c);
  void Refuse(TExcess excess) { FExcess = excess; }
  void StartElement();
  void EndElement();
  // The element's name is read (from its first byte on) only when attribute defaults are declared.
  void StepElementName(char c);
  void AddText();
  void AddUnkept();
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
  qint64 FTexts{0};
  int FDepth{0};
  // Bytes fed before the one being read; where the markup being read starts.
  qint64 FOffset{0};
  qint64 FMarkupStart{0};
  // The text run being read holds more than blanks.
  bool FTextRun{false};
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
  // Attribute defaults by element name: how many attributes each element of the name gains and the
  // characters their values expand to.
  struct TDefaults {
    qint64 Attributes{0};
    qint64 Chars{0};
  };
  QHash<QByteArray, TDefaults> FDefaults;
  qsizetype FLongestDefaulted{0};
  // The name of the start tag being read, while FInName.
  QByteArray FName;
  bool FInName{false};
  bool FRecordUnkept{false};
  std::vector<TSpan> FUnkept;
};
