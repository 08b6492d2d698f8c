#pragma once

#include <functional>

#include "ui/UKoloForm.h"
#include "model/ULabelSql.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TRecordCursor;
class TSqlSource;

// Edits the label's SQL data source and works on the process's connection: tests it, shows the read
// query's rows, tests the write-back command on the current row and copies the rows into a data set.
class TFmDataSql : public TKoloForm {
  Q_OBJECT
public:
  explicit TFmDataSql(QWidget* parent = nullptr);

  void SetData(TLabelSql* aLabelSql);
  // The data set that "转存" appends to.
  void SetTarget(TRecordCursor* target) { FTarget = target; }
  void UpdateMsg();
  void ReadSetting();
  void SaveSetting();

  void ActionTestExecute();
  void ActionGetDataExecute();
  void ActionTestWriteExecute();
  void ActionSaveAs1Execute();
  void ActionSaveExecute();
  // Cancel keeps the label's settings; a connection opened from the typed values is closed, so the
  // label's tags open it again from its own settings.
  void reject() override;

  QComboBox* cmbDriverID{nullptr};
  QLineEdit* txtServer{nullptr};
  QLineEdit* txtUser{nullptr};
  QLineEdit* txtPass{nullptr};
  QLineEdit* txtDBName{nullptr};
  QComboBox* cmbBeginPos{nullptr};
  QComboBox* cmbRecStep{nullptr};
  QCheckBox* ckEnabeWrite{nullptr};
  QPlainTextEdit* txtSqlRead{nullptr};
  QPlainTextEdit* txtSqlWrite{nullptr};
  QTableWidget* viewS{nullptr};
  QPushButton* btSaveAs1{nullptr};

  // Message boxes go through here; tests answer in their place.
  std::function<void(const QString& text, const QString& caption)> FShowMessage;
  // Runs after a grid click moved the read query's record.
  std::function<void()> OnRefreshValues;

private:
  // The settings as the controls show them, for connecting before they are saved.
  TLabelSql ControlSettings() const;
  void ConnectFromControls();
  void OpenReadFromControls();
  void FillGrid();
  void CellClicked(int row);

  TLabelSql* FLabelSql{nullptr};
  TRecordCursor* FTarget{nullptr};
  bool FConnectedFromControls{false};
  TSqlSource& FSource;
  QLabel* FLabels[10]{};
  QPushButton* btTest{nullptr};
  QPushButton* btGetData{nullptr};
  QPushButton* btTestWrite{nullptr};
  QPushButton* btSave{nullptr};
  QPushButton* btCancel{nullptr};
};
