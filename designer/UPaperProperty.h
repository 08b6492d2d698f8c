#pragma once

#include <QString>
#include <vector>

#include "model/UGPaper.h"
#include "ui/UKoloForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TLabelPrint;

// The paper and label setup of a label: printer and resolution, a preset of the user's or of the
// built-in tables, paper and label sizes, the sheet's rows and columns with their gaps, the print
// orientation and the layout flags, with a scaled preview of the sheet. OK writes it into the label.
class TFmPaperProperty : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmPaperProperty(QWidget* parent = nullptr);

  // The printer whose built-in presets are the tape table.
  static const QString KTapePrinter;
  // A built-in preset table: the general one, or the tape printer's.
  static std::vector<TPaperItem> BuiltInPapers(bool tape, bool chinese);
  // The first entry of the printer lists.
  static QString DefaultPrinterText();

  void SetLabel(TLabelPrint* label);
  // The preset list for a printer: the user's presets, then the built-in table.
  void FillPapers(const QString& printerName);
  // The stored index when that entry matches the label exactly, else the last entry.
  int GetPaperIndex(int stored) const;
  TPaperItem PaperAt(int index) const;
  void ComboPaperChange();
  void ComboPrinterChange();
  void btSyncDPIClick();
  void ActionPrinterPropertyExecute();
  void ActionAdd2UserPaperExecute();
  void ActionDeleteUserPaperExecute();
  void ActionOKExecute();
  void DrawPaper();
  void UpdateMsg();
  // Where a preset's name comes from; tests put their own in its place.
  std::function<bool(QString&)> AskPaperName;

  TLabelPrint* aLabel{nullptr};
  QString OldPrinterName;
  QString Msg_mm;
  QString sMsgNotAvailable;
  QString sMsgNoOptions;

  QTabWidget* PageControl{nullptr};
  QLabel* Image1{nullptr};
  QLabel* Edit_PaperSize{nullptr};
  QLabel* Edit_LabelSize{nullptr};
  QComboBox* ComboPrinter{nullptr};
  QLabel* Label_PrinterState{nullptr};
  QLineEdit* Edit_DPI{nullptr};
  QComboBox* ComboPaper{nullptr};
  QLineEdit* Edit_PaperWidth{nullptr};
  QLineEdit* Edit_PaperHeight{nullptr};
  QLineEdit* Edit_Width{nullptr};
  QLineEdit* Edit_Height{nullptr};
  QLineEdit* Edit_Left{nullptr};
  QLineEdit* Edit_Top{nullptr};
  QLineEdit* Edit_ColumnCount{nullptr};
  QLineEdit* Edit_RowCount{nullptr};
  QLineEdit* Edit_ColumnMargin{nullptr};
  QLineEdit* Edit_RowMargin{nullptr};
  QRadioButton* Radio_RotateAngle[4]{};
  QCheckBox* Check_PrintRect{nullptr};
  QCheckBox* Check_IsLock{nullptr};
  QCheckBox* Check_AutoWidth{nullptr};
  QCheckBox* Check_AutoHeight{nullptr};

private:
  QWidget* BuildPaperPage();
  QWidget* BuildOtherPage();
  QString ChosenPrinter() const;
  void ShowPaper(const TPaperItem& paper);
  TPaperItem PaperFromEdits() const;
  int UserPaperCount() const;

  std::vector<TPaperItem> FBuiltIn;
};

// Opens the setup on a label; true when OK wrote it back.
bool ShowPaperProperty(QWidget* parent, TLabelPrint& label);
