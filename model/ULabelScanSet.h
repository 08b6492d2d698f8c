#pragma once

// Scan-print settings of the label.
class TLabelScanSet {
public:
  virtual ~TLabelScanSet() = default;
};
