#pragma once

#include <QByteArray>

#include "model/ULabelItem.h"

// An element of a class that this build cannot read, kept as the node it was read from so that saving
// the label writes it back unchanged, in its place in the list. It is neither drawn nor printed, and
// being locked and never hit, it is not moved, sized or deleted with the selection. The node is kept
// as its XML text: a parsed copy of its own would take a page of memory for every such element.
class TLabelUnknown : public TLabelItem {
public:
  TLabelUnknown(TLabelPrint* _Owner, const QString& className);

  QString ClassName() const override { return FClassName; }
  bool IsMatch(TLength, TLength) const override { return false; }
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void UpdateTextValue() override {}

private:
  QString FClassName;
  QByteArray FKept;
};
