#pragma once

#include "designer/UMainDesign.h"
#include "ui/UKoloForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// Asks before a user print how many records to print, how many copies of each, and whether to print
// all; the copies row can be hidden for good. Created for one print and freed after it.
class TFmPrintCountData : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPrintCountData(QWidget* parent = nullptr);

  // The dialog on the main window: false when cancelled, else the entered counts.
  static bool Execute(TPrintCount& count, QWidget* owner);
  void UpdateMsg();
  void done(int result) override;

  int FRecordCnt{1};
  int FRepeatCnt{1};
  QSpinBox* txtRecordCount{nullptr};
  QSpinBox* txtRepeatCount{nullptr};
  QCheckBox* cbPrintAll{nullptr};
  QCheckBox* ckHideRepeatCnt{nullptr};

private:
  void ckHideRepeatCntClick(bool checked);

  QLabel* lab1{nullptr};
  QLabel* lab2{nullptr};
  QPushButton* bt1{nullptr};
  QPushButton* bt2{nullptr};
};
