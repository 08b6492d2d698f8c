#pragma once

#include "designer/UFmPropFrame.h"

class TVecIntegerEdit;

// The panel shown while nothing is selected: the document's paper and label cell sizes and position,
// sheet layout, printer and resolution, written into the document directly; its button opens the full
// paper setup.
class TFmPaperProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmPaperProp(QWidget* parent = nullptr);

  TLabelPrint* OwnerObj() const { return Doc(); }
  void UpdateMsg() override;
  // The printers offered: the default printer first, then the installed queues.
  void FillPrinters();
  // Opens the paper setup on the label; true when it was confirmed (tests answer in its place).
  std::function<bool(TLabelPrint&)> OnPaperSetup;

  // Counts below one and resolutions below the floor never reach the document.
  static constexpr int KMinDPI = 48;
  static constexpr int KDefaultDPI = 200;

  QGroupBox* grp1{nullptr};
  QLabel* lab1{nullptr};
  TVecCurrenceEdit* txtPaperWidth{nullptr};
  QLabel* lab2{nullptr};
  TVecCurrenceEdit* txtPaperHeight{nullptr};
  QAbstractButton* bt1{nullptr};
  QGroupBox* grp2{nullptr};
  QLabel* lab3{nullptr};
  QLabel* lab4{nullptr};
  QLabel* lab7{nullptr};
  QLabel* lab8{nullptr};
  QGroupBox* grp3{nullptr};
  QLabel* lab5{nullptr};
  TVecCurrenceEdit* txtRowCount{nullptr};
  QLabel* lab6{nullptr};
  TVecCurrenceEdit* txtColumnCount{nullptr};
  QLabel* lab10{nullptr};
  TVecCurrenceEdit* txtRowMargin{nullptr};
  QLabel* lab9{nullptr};
  TVecCurrenceEdit* txtColumnMargin{nullptr};
  QGroupBox* grp5{nullptr};
  QComboBox* cbPrinter{nullptr};
  QLabel* cxLabel1{nullptr};
  TVecIntegerEdit* txtDPI{nullptr};
  QAbstractButton* btSyncDPI{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildPaperGroup();
  void BuildLabelGroup();
  void BuildLayoutGroup();
  void BuildPrinterGroup();
  // Applies an edit's text to the document when the user changed it.
  void OnEdit(QLineEdit* edit, const std::function<void(TLabelPrint&, const QString&)>& apply);
  // Paper and label lengths below the floor are refused with a message.
  bool AcceptsLength(TLength value);
  void ApplyCellSize(TLabelPrint& d, TLength TLabelPrint::*field, TLength value);
  void ApplyDPI(TLabelPrint& d, const QString& text);
  void cbPrinterChange(int index);
  void btSyncDPIClick();
  void bt1Click();
  void ZoomFit();
  void ShowTips();
};
