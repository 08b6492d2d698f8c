#pragma once

// How scanned codes are batched into print jobs.
class TLabelScanStrategy {
public:
  virtual ~TLabelScanStrategy() = default;
};
