#pragma once

#include <functional>

#include "formats/UDataTable.h"
#include "ui/UKoloForm.h"
#include "model/ULabelTxtData.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// Edits the label's text-file data source and previews the file's first twenty columns.
class TFmDataTxt : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmDataTxt(QWidget* parent = nullptr);

  // Shows the settings and previews the file; a file that cannot be read is reported, the dialog still opens.
  void SetData(TLabelTxtData* aLabelTxtData);
  void UpdateMsg();
  void ReadSetting();
  void SaveSetting();

  // A chosen file resets the position to the first line; the preview waits for "获取数据".
  void ActionOpenExecute();
  void ActionGetDataExecute();
  void ActionSaveExecute();
  // Cancel puts back the settings the dialog was opened with, also what "获取数据" stored since.
  void reject() override;

  QLineEdit* txtFileName{nullptr};
  QComboBox* cmbDelimeter{nullptr};
  QComboBox* cmbBeginPos{nullptr};
  QComboBox* cmbRecStep{nullptr};
  QSpinBox* txtCurPos{nullptr};
  QTableWidget* grid{nullptr};
  // The preview rows, "field1" .. "field20", each cut to what the preview shows.
  static constexpr int KPreviewChars = 200;
  TDataTable memData{KPreviewChars};

  // The file dialog; tests answer in its place.
  std::function<QString()> FChooseFile;
  std::function<void(const QString& text, const QString& caption)> FShowMessage;
  // Runs after a grid click.
  std::function<void()> OnRefreshValues;

private:
  void FillGrid();
  void PreviewLines(const QString& fileName, QChar separator);

  TLabelTxtData* FLabelTxtData{nullptr};
  TLabelTxtData FOpened;
  QLabel* FLabels[5]{};
  QPushButton* btOpen{nullptr};
  QPushButton* btGetData{nullptr};
  QPushButton* btSave{nullptr};
  QPushButton* btCancel{nullptr};
};
