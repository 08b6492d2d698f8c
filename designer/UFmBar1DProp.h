#pragma once

#include "designer/UFmPropFrame.h"

class TLabelBar1D;

// The property panel of linear barcodes: position and size with the symbol's X dimension, symbology,
// quarter turn and dot fitting, and the human-readable line's font, alignment and GS1 form.
class TFmBar1DProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmBar1DProp(QWidget* parent = nullptr);

  TLabelBar1D* OwnerObj() const;
  void UpdateMsg() override;
  // "X: 0.200mm 7.9mil": the module width of a symbol of a width, module count and resolution, cut to
  // whole dots when fitted; empty without modules.
  static QString XDimensionText(TLength width, int barWidth, int dpi, bool printBetter);

  QLabel* Label_mil{nullptr};
  QGroupBox* grp2{nullptr};
  QComboBox* cb1{nullptr};
  QLabel* lab5{nullptr};
  QComboBox* cbRotate{nullptr};
  QCheckBox* ckPrintBetter{nullptr};
  QGroupBox* GroupBox2{nullptr};
  QCheckBox* ckShowText{nullptr};
  QComboBox* txtFontName{nullptr};
  QLabel* cxLabel1{nullptr};
  QComboBox* ckFontSize{nullptr};
  QLabel* lab7{nullptr};
  TVecCurrenceEdit* txtFontHeight{nullptr};
  QLabel* lab8{nullptr};
  TVecCurrenceEdit* txtFontWidth{nullptr};
  QLabel* cxLabel4{nullptr};
  TVecCurrenceEdit* txtCharSpace{nullptr};
  QLabel* cxLabel2{nullptr};
  QAbstractButton* btHAlign_left{nullptr};
  QAbstractButton* btHAlign_center{nullptr};
  QAbstractButton* btHAlign_right{nullptr};
  QLabel* cxLabel6{nullptr};
  QAbstractButton* btBold{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildBarcodeGroup();
  void BuildTextGroup();
};
