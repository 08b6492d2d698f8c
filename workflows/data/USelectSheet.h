#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

// The sheet picker of the Excel import: a list of the workbook's sheets with OK and Cancel.
class TFmSelectSheet : public QDialog {
  Q_OBJECT
public:
  explicit TFmSelectSheet(QWidget* parent = nullptr);

  // Fills the list and selects the first sheet.
  void SetSheets(const QStringList& sheetNames);
  QComboBox* ComboBox1() const { return FComboBox1; }

private:
  QComboBox* FComboBox1{nullptr};
  QPushButton* FButton1{nullptr};
  QPushButton* FButton3{nullptr};
};

// Shows the picker modally: the 1-based position of the chosen sheet, 0 when cancelled.
int ShowSelectSheet(const QStringList& sheetNames);
