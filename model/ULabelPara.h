#pragma once

// A named value that labels insert with parameter tags.
class TLabelPara {
public:
  virtual ~TLabelPara() = default;
};
