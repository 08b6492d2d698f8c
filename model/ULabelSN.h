#pragma once

// A named serial number that advances as labels print.
class TLabelSN {
public:
  virtual ~TLabelSN() = default;
};
