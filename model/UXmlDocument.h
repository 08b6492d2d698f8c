#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "formats/UXmlShape.h"
#include "model/UXmlNode.h"

// The limit that a measured XML text passed, as part of a sentence in the current language ("more than
// 2000000 XML elements").
QString XmlExcessText(const TXmlShape& shape);

// An XML document with one root element, written indented as UTF-8 with a declaration. A text is
// measured before it is parsed and refused past KLimits, so that reading any document costs memory
// near its size: the files the program writes hold a few hundred thousand elements at most, nest a
// dozen deep and use no attributes, and a parsed element takes about 70 bytes.
class TXmlDocument {
public:
  static constexpr TXmlShape::TLimits KLimits{2'000'000, 2'000'000, 256, qint64(16) << 20, 2'000'000};

  TXmlDocument();
  explicit TXmlDocument(const QString& rootName);
  ~TXmlDocument();

  // Parsing replaces the content; false when the text is not well-formed XML or passes KLimits
  // (Refusal() then says which). The document reads the bytes where they are and keeps them.
  bool LoadFromBytes(QByteArray bytes);
  bool LoadFromString(const QString& text);
  // A plain file of at most maxBytes (ReadRegularFile); false for any other, as for bad XML.
  bool LoadFromFile(const QString& fileName, qsizetype maxBytes);

  QByteArray SaveToBytes() const;
  QString SaveToString() const;
  // Written whole or not at all; a failure raises EVantrelError with the system's reason and leaves
  // the old file as it was.
  void SaveToFile(const QString& fileName) const;

  // The limit the last text loaded passed, as XmlExcessText; empty when it passed none.
  const QString& Refusal() const { return FRefusal; }

  TXmlNode Root() const;
  TXmlNode SetRoot(const QString& rootName);
  // The root becomes a deep copy of a node of another document.
  TXmlNode SetRootCopy(const TXmlNode& node);

private:
  std::unique_ptr<pugi::xml_document> FDoc;
  // The text the parsed document lies in.
  QByteArray FText;
  QString FRefusal;
};
