#pragma once

#include "designer/UFmPropFrame.h"

class TLabelLine;

// The property panel of lines: the start point as Left and Top and the distances to the end point as
// Width and Height, the pen width, the dash style and the caps at the start, the end and the dashes.
class TFmLineProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmLineProp(QWidget* parent = nullptr);

  TLabelLine* OwnerObj() const;
  void UpdateMsg() override;

  QGroupBox* grp2{nullptr};
  QLabel* lab5{nullptr};
  TVecCurrenceEdit* txtLineWidth{nullptr};
  QLabel* cxLabel1{nullptr};
  QComboBox* cmbPenStyle{nullptr};
  QLabel* cxLabel2{nullptr};
  QComboBox* cmbCapStart{nullptr};
  QLabel* cxLabel3{nullptr};
  QComboBox* cmbCapEnd{nullptr};
  QLabel* cxLabel4{nullptr};
  QComboBox* cmbCapDash{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;
};
