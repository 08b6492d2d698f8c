#pragma once

// The label's delimited text-file data source.
class TLabelTxtData {
public:
  virtual ~TLabelTxtData() = default;
};
