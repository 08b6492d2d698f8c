#pragma once

#include "designer/UFmPropFrame.h"

class QPushButton;
class TLabelGrid;
class TVecIntegerEdit;

// The property panel of simple tables: position and size, the border and inner line widths, the row
// and column counts with their "+" and "-" buttons, the size lists, the four border lines and even
// distribution of rows and columns.
class TFmGridProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmGridProp(QWidget* parent = nullptr);

  TLabelGrid* OwnerObj() const;
  void UpdateMsg() override;

  QGroupBox* grp2{nullptr};
  QLabel* lab5{nullptr};
  TVecCurrenceEdit* txtLineWidthBorder{nullptr};
  QLabel* cxLabel1{nullptr};
  TVecCurrenceEdit* txtLineWidthInner{nullptr};
  QLabel* cxLabel2{nullptr};
  TVecIntegerEdit* txtRowCnt{nullptr};
  QPushButton* btRowInc{nullptr};
  QPushButton* btRowDec{nullptr};
  QLabel* cxLabel3{nullptr};
  TVecIntegerEdit* txtColumnCnt{nullptr};
  QPushButton* btColInc{nullptr};
  QPushButton* btColDec{nullptr};
  QLabel* cxLabel4{nullptr};
  QLineEdit* txtRowHeights{nullptr};
  QLabel* cxLabel5{nullptr};
  QLineEdit* txtColumnWidths{nullptr};
  QCheckBox* ckHasTop{nullptr};
  QCheckBox* ckHasBottom{nullptr};
  QCheckBox* ckHasLeft{nullptr};
  QCheckBox* ckHasRight{nullptr};
  QPushButton* btRowEqual{nullptr};
  QPushButton* btColumnEqual{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  using TCountSetter = void (TLabelPrint::*)(int);
  // A count row: the integer edit and its "+" and "-" buttons.
  TVecIntegerEdit* AddCountRow(QGridLayout* grid, int row, const char* name, const char* inc, const char* dec,
                               QPushButton*& incButton, QPushButton*& decButton, TCountSetter set,
                               int (TLabelGrid::*count)() const);
  // A line width: a text that is no number applies 0.1 mm.
  void ApplyLineWidthOn(QLineEdit* edit, void (TLabelPrint::*set)(TLength));
  void ApplyListOn(QLineEdit* edit, void (TLabelPrint::*set)(const QString&), const TPropRefreshes& steps);
  QPushButton* AddWideButton(const char* name, const char* caption, void (TLabelPrint::*apply)());
};
