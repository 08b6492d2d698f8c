#pragma once

#include "designer/UFmPropFrame.h"

class TLabelRect;

// The property panel of shapes (rectangles, rounded rectangles and ellipses): position and size, the
// shape, the outline's width and dash style, the corner size and the fill.
class TFmRectProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmRectProp(QWidget* parent = nullptr);

  TLabelRect* OwnerObj() const;
  void UpdateMsg() override;

  QGroupBox* grp2{nullptr};
  QLabel* cxLabel2{nullptr};
  QComboBox* cmbShape{nullptr};
  QLabel* lab5{nullptr};
  TVecCurrenceEdit* txtLineWidth{nullptr};
  QLabel* cxLabel1{nullptr};
  QComboBox* cmbPenStyle{nullptr};
  QLabel* cxLabel3{nullptr};
  TVecCurrenceEdit* txtRadius{nullptr};
  QCheckBox* cbIsFill{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;
};
