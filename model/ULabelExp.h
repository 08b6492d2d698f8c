#pragma once

// A named expression computed from up to three templates.
class TLabelExp {
public:
  virtual ~TLabelExp() = default;
};
