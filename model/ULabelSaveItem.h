#pragma once

// One column of the print record kept for every printed label.
class TLabelSaveItem {
public:
  virtual ~TLabelSaveItem() = default;
};
