#pragma once

#include "designer/UFmPropFrame.h"

// The property panel of inverted blocks, which have nothing beyond their rectangle and lock: the
// position group alone.
class TFmConvertProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmConvertProp(QWidget* parent = nullptr);

  void UpdateMsg() override;

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;
};
