#pragma once

// Search-print settings of the label.
class TLabelSearchSet {
public:
  virtual ~TLabelSearchSet() = default;
};
