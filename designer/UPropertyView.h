#pragma once

class TLabelItem;
class TLabelPrint;

// What the design surface asks of the property panels it holds, knowing no panel class: to show an
// element or the document (or nothing), to fill their controls again, and to take the language's
// texts.
class TPropertyView {
public:
  virtual void SetOwnerObj(TLabelItem* item) = 0;
  virtual void SetOwnerDoc(TLabelPrint* doc) = 0;
  virtual void UpdateShow() = 0;
  virtual void UpdateMsg() = 0;

protected:
  ~TPropertyView() = default;
};
