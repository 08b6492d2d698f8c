#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "model/UXmlNode.h"

// An XML document with one root element, written indented as UTF-8 with a declaration.
class TXmlDocument {
public:
  TXmlDocument();
  explicit TXmlDocument(const QString& rootName);
  ~TXmlDocument();

  // Parsing replaces the content; false when the text is not well-formed XML.
  bool LoadFromBytes(const QByteArray& utf8);
  bool LoadFromString(const QString& text);
  // A plain file of at most maxBytes (ReadRegularFile); false for any other, as for bad XML.
  bool LoadFromFile(const QString& fileName, qsizetype maxBytes);

  QByteArray SaveToBytes() const;
  QString SaveToString() const;
  // Written whole or not at all; a failure raises EVantrelError with the system's reason and leaves
  // the old file as it was.
  void SaveToFile(const QString& fileName) const;

  TXmlNode Root() const;
  TXmlNode SetRoot(const QString& rootName);
  // The root becomes a deep copy of a node of another document.
  TXmlNode SetRootCopy(const TXmlNode& node);

private:
  std::unique_ptr<pugi::xml_document> FDoc;
};
