#pragma once

#include <QPointer>

#include "designer/UFmPropFrame.h"

class QPushButton;
class TFmSplitPara;
class TLabelGridEx;
class TVecIntegerEdit;

// The property panel of cell tables: position and size, the grid's counts and sizes, the current rows
// and columns with their height and width, the lines of the selected cells, and the structure buttons
// (insert, delete, merge, split and distribute), which act on the current table unless it is locked.
class TFmGridExProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmGridExProp(QWidget* parent = nullptr);

  TLabelGridEx* OwnerObj() const;
  void UpdateMsg() override;
  // The split dialog, made on first use and kept.
  TFmSplitPara* SplitDialog();

  QGroupBox* grp2{nullptr};
  QLabel* cxLabel2{nullptr};
  TVecIntegerEdit* txtRowCnt{nullptr};
  QLabel* cxLabel3{nullptr};
  TVecIntegerEdit* txtColumnCnt{nullptr};
  QLabel* cxLabel4{nullptr};
  QLineEdit* txtRowHeights{nullptr};
  QLabel* cxLabel5{nullptr};
  QLineEdit* txtColumnWidths{nullptr};
  QLabel* cxLabel6{nullptr};
  QLineEdit* Edit_CurRow{nullptr};
  QLabel* cxLabel7{nullptr};
  QLineEdit* Edit_CurCol{nullptr};
  QLabel* cxLabel1{nullptr};
  QLineEdit* txtRowHeight{nullptr};
  QLabel* cxLabel8{nullptr};
  QLineEdit* txtColumnWidth{nullptr};
  QCheckBox* ckHasTop{nullptr};
  QCheckBox* ckHasBottom{nullptr};
  QCheckBox* ckHasLeft{nullptr};
  QCheckBox* ckHasRight{nullptr};
  QCheckBox* ckHasLineLT2RB{nullptr};
  QCheckBox* ckHasLineLB2RT{nullptr};
  QPushButton* btDeleteRow{nullptr};
  QPushButton* btDeleteColumn{nullptr};
  QPushButton* btRowEqual{nullptr};
  QPushButton* btInsertRowUP{nullptr};
  QPushButton* btInsertColLeft{nullptr};
  QPushButton* btColumnEqual{nullptr};
  QPushButton* btInsertRowDown{nullptr};
  QPushButton* btInsertColRight{nullptr};
  QPushButton* btMerge{nullptr};
  QPushButton* btMergeRow{nullptr};
  QPushButton* btSplit{nullptr};
  QPushButton* cxButton2{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildInfoGroup();
  void BuildButtons();
  QLineEdit* AddShown(QGridLayout* grid, int row, const char* labelName, const char* caption, const char* name,
                      QLabel*& label);
  void ApplySizeOn(QLineEdit* edit, void (TLabelPrint::*set)(TLength));
  // A structure change of the current, unlocked table, then show, repaint and rulers.
  void Change(const std::function<void(TLabelGridEx&)>& change);
  void SplitSelected(TLabelGridEx& table);

  QPointer<TFmSplitPara> FSplit;
};
