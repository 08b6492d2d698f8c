#pragma once

#include "designer/UFmPropFrame.h"

class TLabelText;

// The property panel of texts: position and size, font (name, type size, height in millimetres and
// dots, width, spacing), direction, alignment, styles, wrapping and automatic sizes, GS1 form and
// inversion. The font name reaches the current text alone; everything else the whole selection.
class TFmTextProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmTextProp(QWidget* parent = nullptr);

  TLabelText* OwnerObj() const;
  void UpdateMsg() override;

  QGroupBox* grp2{nullptr};
  QComboBox* txtFontName{nullptr};
  QLabel* cxLabel1{nullptr};
  QComboBox* ckFontSize{nullptr};
  QLabel* lab7{nullptr};
  TVecCurrenceEdit* txtFontHeight{nullptr};
  TVecCurrenceEdit* txtFontHeight1{nullptr};
  QLabel* lab8{nullptr};
  TVecCurrenceEdit* txtFontWidth{nullptr};
  QLabel* cxLabel4{nullptr};
  TVecCurrenceEdit* txtCharSpace{nullptr};
  QLabel* cxLabel5{nullptr};
  TVecCurrenceEdit* txtLineSpace{nullptr};
  QLabel* lab10{nullptr};
  QAbstractButton* btFontD[4]{};
  QLabel* cxLabel2{nullptr};
  QAbstractButton* btHAlign[3]{};
  QLabel* cxLabel3{nullptr};
  QAbstractButton* btVAlign[3]{};
  QLabel* cxLabel6{nullptr};
  QAbstractButton* btBold{nullptr};
  QAbstractButton* btItalic{nullptr};
  QAbstractButton* btUnderLine{nullptr};
  QCheckBox* ckWordWrap{nullptr};
  QCheckBox* cbAutoWidth{nullptr};
  QCheckBox* cbAutoHeight{nullptr};
  QCheckBox* cbAutoSmall{nullptr};
  QCheckBox* cbIsConvert{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildFontGroup();
  void BuildButtonRows(QGridLayout* grid, int row);
  void BuildChecks(QGridLayout* grid, int row);
  void txtFontNameChange(const QString& name);
};
