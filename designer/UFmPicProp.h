#pragma once

#include "designer/UFmPropFrame.h"

class QPushButton;
class TLabelPicBase;

// The property panel of pictures: position and size, background only, left and right quarter turns,
// black and white, keep ratio, and the path template that names the picture file, edited in the
// content editor. The PDF page panel builds on it.
class TFmPicProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmPicProp(QWidget* parent = nullptr);

  TLabelPicBase* OwnerObj() const;
  void UpdateMsg() override;

  QGroupBox* grp2{nullptr};
  QCheckBox* ckIsJustShow{nullptr};
  QPushButton* bt4{nullptr};
  QPushButton* bt3{nullptr};
  QCheckBox* ckIsBlack{nullptr};
  QCheckBox* Check_KeepRatio{nullptr};
  QGroupBox* GroupBoxPathPara{nullptr};
  QLineEdit* txtPathPara{nullptr};
  QPushButton* ButtonSelectPara{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildOtherGroup();
  void BuildPathGroup();
};
