#pragma once

// A data check that may reject a label before it prints.
class TLabelCheck {
public:
  virtual ~TLabelCheck() = default;
};
