#pragma once

#include "designer/UFmPropFrame.h"

class QStackedWidget;
class TLabelBar2D;

// The property panel of two-dimensional barcodes: position and size, symbology, quarter turn and GS1,
// and one page of options for the chosen symbology (PDF417, Data Matrix or QR Code).
class TFmBar2DProp : public TFmPropFrame {
  Q_OBJECT
public:
  explicit TFmBar2DProp(QWidget* parent = nullptr);

  TLabelBar2D* OwnerObj() const;
  void UpdateMsg() override;
  // The code-page buttons: a picked page goes to the selection's PDF417 or Data Matrix code page.
  void bt1Click();
  void bt2Click();
  // Where the picker comes from; tests put their own in its place.
  std::function<bool(QString&)> PickCodePage;

  QGroupBox* grp2{nullptr};
  QComboBox* cb1{nullptr};
  QLabel* lab5{nullptr};
  QComboBox* cbRotate{nullptr};
  QCheckBox* Check_IsGS1{nullptr};
  QStackedWidget* PageControl{nullptr};
  QGroupBox* gP417{nullptr};
  QLabel* cxLabel1{nullptr};
  QComboBox* cmbPDFErrorCorrection{nullptr};
  QLabel* cxLabel2{nullptr};
  QLineEdit* txtPDFCodePage{nullptr};
  QAbstractButton* bt1{nullptr};
  QLabel* cxLabel8{nullptr};
  QComboBox* cmbPDFCompactionMode{nullptr};
  QGroupBox* gpDM{nullptr};
  QLabel* cxLabel5{nullptr};
  QLineEdit* txtDMCodePage{nullptr};
  QAbstractButton* bt2{nullptr};
  QLabel* cxLabel6{nullptr};
  QComboBox* cmbDMSymbolSize{nullptr};
  QLabel* cxLabel7{nullptr};
  QComboBox* cmbDMEncoding{nullptr};
  QGroupBox* GroupBox2{nullptr};
  QLabel* cxLabel3{nullptr};
  QComboBox* cmbQREncoding{nullptr};
  QLabel* cxLabel4{nullptr};
  QComboBox* cmbQRErrorLevels{nullptr};

protected:
  void ShowValues() override;
  void ApplyLock(bool locked) override;

private:
  void BuildBarcodeGroup();
  void BuildPDF417Page();
  void BuildDataMatrixPage();
  void BuildQRPage();
  QGroupBox* AddPage(const char* name, const char* caption);
  QLineEdit* AddCodePage(QGridLayout* grid, int row, const char* name, QAbstractButton*& button, const char* buttonName);
  void ApplyCodePage(const std::function<void(TLabelPrint&, int)>& set);
};
