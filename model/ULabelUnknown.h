#pragma once

#include <memory>

#include "model/ULabelItem.h"

class TXmlDocument;

// An element of a class that this build cannot read, kept as the node it was read from so that saving
// the label writes it back unchanged, in its place in the list. It is neither drawn nor printed, and
// being locked and never hit, it is not moved, sized or deleted with the selection.
class TLabelUnknown : public TLabelItem {
public:
  TLabelUnknown(TLabelPrint* _Owner, const QString& className);
  ~TLabelUnknown() override;

  QString ClassName() const override { return FClassName; }
  bool IsMatch(TLength, TLength) const override { return false; }
  void Save2Node(TXmlNode node) const override;
  void Load4Node(TXmlNode node) override;
  void UpdateTextValue() override {}

private:
  QString FClassName;
  std::unique_ptr<TXmlDocument> FKept;
};
