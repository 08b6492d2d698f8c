#pragma once

// Settings of the batch generator that fills the data table without repeats.
class TLabelBatchGenNoRepeat {
public:
  virtual ~TLabelBatchGenNoRepeat() = default;
};
